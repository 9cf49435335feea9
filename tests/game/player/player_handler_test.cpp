// Player_Handler: what each tagged volume does to the mission when the hero stands in it or
// leaves it, the permission prompt, the fade's single placement, the pick-up sequences and
// the hands pinned to the carried copy.

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/anim/humanoid_rig.h"
#include "engine/physics/sphere_collider.h"
#include "kits/behaviour/behaviour_manager.h"
#include "kits/vehicle/vehicle_entry.h"
#include "mission_hero_scene.h"

namespace {

using namespace missionhero;

// Puts tagged volumes and pick-up lists into a fresh scene, steps the world, and checks the
// panels, health, static state and hand positions that result. A table of tags covers standing in
// a volume, while separate tests cover leaving one, the timed prompt, the fade, carrying and
// flying. Waits sit just short of or just past a limit, such as 2.9 s and then 3.1 s for the
// three-second pick-up, so a changed duration makes a test fail. Player_Handler::ikActive, the
// Global_Script values and FlyBehaviour::fly are static, so they belong to no single scene object.
const Vec3 kOnHero(0, 1, 0);

// One row of the table: a scene for the given level holds a volume with this tag for the given
// seconds, then check looks at the result. The name also becomes the test's name, so it must be
// unique and contain only letters, digits or underscores.
struct StayCase {
    const char* name;
    const char* tag;
    int level;
    double seconds;  // standing in the volume
    std::function<void(MissionHeroScene&, GameObject& volume)> check;
};

// GoogleTest uses this to print a failing parameter by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const StayCase& c) {
    return os << c.name;
}

class VolumeStay : public testing::TestWithParam<StayCase> {};

TEST_P(VolumeStay, HasItsEffectOnTheMission) {
    MissionHeroScene scene(GetParam().level);
    // The name matters: the "Statement" row reads level 12 from it, and the "Success" row expects
    // this very parent to be switched off.
    GameObject& parent = scene.panel("12");
    // The hero stands at the origin, so the volume overlaps him from the start and no walking is
    // needed.
    GameObject& volume = scene.volume("volume", GetParam().tag, kOnHero, &parent.transform());
    scene.run(GetParam().seconds);
    GetParam().check(scene, volume);
}

INSTANTIATE_TEST_SUITE_P(
    Tags, VolumeStay,
    testing::Values(
        StayCase{"MoneyPaysTensUpToEighty", "Money", 1, 0.2,
                 [](MissionHeroScene& s, GameObject& v) {
                     // The payment varies, so the checks pin its range and its step of ten, then
                     // compare the label with the stored total rather than with a fixed number.
                     const int coins = s.world.prefs().getInt("Coins");
                     EXPECT_GE(coins, 10);
                     EXPECT_LE(coins, 80);
                     EXPECT_EQ(coins % 10, 0);
                     EXPECT_EQ(s.controller->coinText->text(), std::to_string(coins));
                     EXPECT_FALSE(v.activeSelf());
                 }},
        StayCase{"CompletedEndsLevelZeroAfterThreeSeconds", "Completed", 0, 3.2,
                 [](MissionHeroScene& s, GameObject& v) {
                     EXPECT_FALSE(v.activeSelf());
                     EXPECT_TRUE(s.active("successPanel"));
                     // The joystick going away shows that the level has ended for the player,
                     // beyond the panel merely appearing. The next row stops at 2.5 s to prove
                     // that the wait is real.
                     EXPECT_FALSE(s.active("playerJoystick"));
                 }},
        StayCase{"CompletedWaitsItsThreeSeconds", "Completed", 0, 2.5,
                 [](MissionHeroScene& s, GameObject&) { EXPECT_FALSE(s.active("successPanel")); }},
        StayCase{"CompletedEndsLevelFiveAndPutsThePurseAway", "Completed", 5, 3.2,
                 [](MissionHeroScene& s, GameObject&) {
                     EXPECT_TRUE(s.active("successPanel"));
                     EXPECT_FALSE(s.active("purseObject"));
                 }},
        StayCase{"CompletedDoesNothingInOtherLevels", "Completed", 3, 4,
                 [](MissionHeroScene& s, GameObject& v) {
                     // The volume has to stay active as well: outside the levels it ends, the tag
                     // must not use the volume up.
                     EXPECT_TRUE(v.activeSelf());
                     EXPECT_FALSE(s.active("successPanel"));
                 }},
        StayCase{"SuccessInAnyLevelReportsAtOnceAndEndsTheCarry", "Success", 2, 0.2,
                 [](MissionHeroScene& s, GameObject&) {
                     EXPECT_TRUE(s.active("successPanel"));
                     EXPECT_FALSE(s.active("12"));
                     // The static flag starts and ends the hand pinning, so clearing it here is
                     // what makes the hero let go of the person he carries.
                     EXPECT_FALSE(Player_Handler::ikActive);
                 }},
        StayCase{"TheStolenItemShowsThePurseAndTheWayBack", "levelObject", 5, 0.2,
                 [](MissionHeroScene& s, GameObject& v) {
                     EXPECT_FALSE(v.activeSelf());
                     EXPECT_TRUE(s.active("purseObject"));
                     EXPECT_TRUE(s.active("mission2"));
                     EXPECT_EQ(Global_Script::CurrStatement, 6);
                 }},
        StayCase{"DamageDrainsAFifthASecond", "Damage", 1, 2,
                 [](MissionHeroScene& s, GameObject&) {
                     // Two seconds at 0.2 per second take 0.4 from a full bar and leave 0.6. The
                     // tolerance of 0.02 equals 0.1 s of draining, which absorbs the first steps
                     // before the overlap counts.
                     EXPECT_NEAR(s.health(), 0.6f, 0.02f);
                     EXPECT_TRUE(s.active("damageEffect"));
                     EXPECT_FALSE(s.active("failPanel"));
                 }},
        StayCase{"DamageEmptiesAFullBarInFiveSecondsAndFails", "Damage", 1, 5.2,
                 [](MissionHeroScene& s, GameObject&) {
                     // A full bar lasts 1 / 0.2 = 5 s, and the extra 0.2 s covers the start of the
                     // overlap.
                     EXPECT_LE(s.health(), 0.0f);
                     EXPECT_TRUE(s.active("failPanel"));
                     EXPECT_EQ(s.world.time().timeScale, 0);
                 }},
        StayCase{"StatementTakesTheLevelFromItsParentsName", "Statement", 1, 0.2,
                 [](MissionHeroScene& s, GameObject& v) {
                     // The scene was built for level 1, so 12 can only have come from the parent's
                     // name.
                     EXPECT_EQ(Global_Script::CurrLevelPlay, 12);
                     EXPECT_FALSE(v.activeSelf());
                     EXPECT_TRUE(s.handler->fading);
                     EXPECT_FALSE(s.active("playerJoystick"));
                 }},
        StayCase{"PermissionPromptsOnceWithTheControlsAway", "Permission", 1, 0.2,
                 [](MissionHeroScene& s, GameObject&) {
                     EXPECT_TRUE(s.active("permissionPanel"));
                     EXPECT_FALSE(s.active("completeUI"));
                 }},
        StayCase{"FailInsideDoesNothing", "Fail", 1, 1,
                 [](MissionHeroScene& s, GameObject&) { EXPECT_FALSE(s.active("failPanel")); }}),
    [](const testing::TestParamInfo<StayCase>& p) { return std::string(p.param.name); });

TEST(PlayerHandler, AVolumeCountsOncePerStepHoweverManyOfHisCollidersTouchIt) {
    MissionHeroScene scene(1);
    // A second collider of his body inside the same zone.
    GameObject& extra = scene.world.createObject("extra", &scene.hero->transform());
    auto& sphere = extra.addComponent<physics::SphereCollider>();
    sphere.setRadius(0.5f);
    sphere.setCentre(Vec3(0, 1, 0));
    sphere.setTrigger(true);
    scene.volume("damage", "Damage", kOnHero);
    scene.run(1);
    // One second of draining leaves 0.8. Counting both colliders would take 0.4 and leave 0.6, far
    // outside the tolerance.
    EXPECT_NEAR(scene.health(), 0.8f, 0.02f);

    // Switching the second collider off is no way out of the zone.
    sphere.setEnabled(false);
    scene.run(0.2);
    // The body's other collider is still inside, so the hero as a whole has not left and the
    // effect must stay.
    EXPECT_TRUE(scene.active("damageEffect"));
}

TEST(PlayerHandler, LeavingAFailVolumeFailsButPackingItAwayDoesNot) {
    {
        MissionHeroScene scene(2);
        GameObject& area = scene.volume("area", "Fail", kOnHero);
        scene.run(0.2);
        // Moving the volume 30 m away has the same effect as the hero walking out, and needs no
        // steering.
        area.transform().setPosition(Vec3(30, 1, 0));
        scene.run(0.2);
        EXPECT_TRUE(scene.active("failPanel"));
        EXPECT_FALSE(area.activeSelf());
    }
    {
        MissionHeroScene scene(2);
        GameObject& level = scene.panel("level2");
        scene.volume("area", "Fail", kOnHero, &level.transform());
        scene.run(0.2);
        // Switching off the parent takes the volume out of play with the hero still inside, which
        // must not be mistaken for his leaving it.
        level.setActive(false);
        scene.run(0.2);
        EXPECT_FALSE(scene.active("failPanel"));
    }
    {
        // The hero going (a restart tears the scene down) must not fail the next run.
        MissionHeroScene scene(2);
        scene.volume("area", "Fail", kOnHero);
        scene.run(0.2);
        scene.world.destroy(*scene.hero);
        scene.run(0.2);
        EXPECT_FALSE(scene.active("failPanel"));
        // Failing stops the clock, so a time scale of 1 confirms that no failure was triggered on
        // the way.
        EXPECT_EQ(scene.world.time().timeScale, 1);
    }
}

TEST(PlayerHandler, LeavingADamageZoneHidesTheDamageEffect) {
    MissionHeroScene scene(1);
    GameObject& zone = scene.volume("damage", "Damage", kOnHero);
    scene.run(0.5);
    ASSERT_TRUE(scene.active("damageEffect"));
    zone.transform().setPosition(Vec3(30, 1, 0));
    scene.run(0.1);
    EXPECT_FALSE(scene.active("damageEffect"));
    const float left = scene.health();
    scene.run(1);
    // Exact equality is meant: once he is out of the zone, nothing may touch the bar, not even by
    // a rounding step.
    EXPECT_EQ(scene.health(), left);
}

// Builds a trigger capsule that stands on the given point: with height 3 and centre 1.5 its lower
// end is at the object's own position. The tests use it where the handler is expected to switch
// the capsule itself off, which they read back through enabled().
GameObject& capsuleSpot(MissionHeroScene& scene, const std::string& name, const std::string& tag,
                        const Vec3& at, Transform* parent = nullptr) {
    GameObject& o = scene.world.createObject(name, parent);
    o.setTag(tag);
    o.setLayer(game::layers::Trigger);
    o.transform().setPosition(at);
    auto& c = o.addComponent<physics::CapsuleCollider>();
    c.setRadius(1.5f);
    c.setHeight(3);
    c.setCentre(Vec3(0, 1.5f, 0));
    c.setTrigger(true);
    return o;
}

TEST(PlayerHandler, ARescueSpotPlacesTheHeroAndKeepsTheButtonUntilHeWalksAway) {
    MissionHeroScene scene(1);
    // The spot is about 0.71 m from the hero, well within the 1.5 m radius, so he overlaps it yet
    // has a visible distance to be moved.
    GameObject& spot = capsuleSpot(scene, "rescueSpot", "Rescue", Vec3(0.5f, 0, 0.5f));
    // A quarter turn differs from the hero's starting direction, so the later angle check proves
    // that he took over the spot's rotation.
    spot.transform().setEulerAngles(Vec3(0, 90, 0));
    scene.run(0.2);
    EXPECT_TRUE(scene.active("rescueButton"));
    EXPECT_FALSE(scene.active("playerJoystick"));
    EXPECT_FALSE(spot.getComponent<physics::CapsuleCollider>()->enabled());
    EXPECT_NEAR(scene.hero->transform().position().x, 0.5f, 0.05f);
    EXPECT_NEAR(scene.hero->transform().eulerAngles().y, 90, 1);
    // The spot switched itself off: that is no leaving.
    scene.run(1.5);
    EXPECT_TRUE(scene.active("rescueButton"));

    // A rescue box that stays on: walking out of it takes the button away.
    GameObject& box = scene.volume("rescueBox", "Rescue", kOnHero);
    scene.run(0.2);
    ASSERT_TRUE(scene.active("rescueButton"));
    box.transform().setPosition(Vec3(40, 1, 0));
    scene.run(0.1);
    EXPECT_FALSE(scene.active("rescueButton"));
}

TEST(PlayerHandler, DenyingPermissionPromptsAgainOnlyAfterTenSeconds) {
    MissionHeroScene scene(1);
    GameObject& spot = capsuleSpot(scene, "ask", "Permission", Vec3(0, 0, 0));
    scene.run(0.2);
    ASSERT_TRUE(scene.active("permissionPanel"));
    auto* capsule = spot.getComponent<physics::CapsuleCollider>();
    EXPECT_FALSE(capsule->enabled());

    scene.handler->deniedPermission();
    EXPECT_FALSE(scene.active("permissionPanel"));
    EXPECT_TRUE(scene.active("completeUI"));
    // At 9.8 s the ten-second wait is not over; the 0.4 s run further down carries the total to
    // 10.2 s.
    scene.run(9.8);
    EXPECT_FALSE(capsule->enabled());
    EXPECT_FALSE(scene.active("permissionPanel"));
    // Re-armed, with the hero still on the spot: it asks again (and switches off again).
    scene.run(0.4);
    EXPECT_TRUE(scene.active("permissionPanel"));
    EXPECT_FALSE(scene.active("completeUI"));
}

TEST(PlayerHandler, AllowingPermissionOpensTheSpotBehindIt) {
    MissionHeroScene scene(1);
    GameObject& person = capsuleSpot(scene, "person", "Untagged", Vec3(20, 0, 0));
    auto* behind = person.getComponent<physics::CapsuleCollider>();
    // The parent's capsule starts disabled so that allowPermission() has something to open.
    behind->setEnabled(false);
    // capsuleSpot sets the world position, so this child lies at the hero's feet although its
    // parent is 20 m away.
    capsuleSpot(scene, "ask", "Permission", Vec3(0, 0, 0), &person.transform());
    scene.run(0.2);
    scene.handler->allowPermission();
    EXPECT_TRUE(behind->enabled());
    EXPECT_FALSE(scene.active("permissionPanel"));
}

TEST(PlayerHandler, TheFadePlacesTheHeroOnceWhenTheScreenIsBlack) {
    MissionHeroScene scene(1);
    // The volume's parent needs a number for a name, because "Statement" takes the level from it.
    GameObject& giver = scene.panel("7");
    // Placed straight ahead along +z, the giver makes "facing him" easy to test: forward().z is
    // then close to 1.
    giver.transform().setPosition(Vec3(0, 0, 6));
    scene.volume("talk", "Statement", kOnHero, &giver.transform());
    scene.world.frame(kStep);
    scene.world.frame(kStep);
    ASSERT_TRUE(scene.handler->fadeIn);
    auto* image = scene.handler->fadeImage.get();
    EXPECT_TRUE(image->gameObject().activeSelf());

    // Turn him away: only the placement, at black, turns him back to the giver.
    scene.hero->transform().setEulerAngles(Vec3(0, 180, 0));
    // After 0.6 s the image is partly opaque but not yet black, so the hero must still face the
    // way the test turned him.
    scene.run(0.6);
    EXPECT_GT(image->colour().a, 0.4f);
    EXPECT_NEAR(scene.hero->transform().eulerAngles().y, 180, 1) << "placed before black";
    // The fade has now run for 1.2 s, has passed black and is clearing. The placement must have
    // happened exactly in between.
    scene.run(0.6);
    EXPECT_TRUE(scene.handler->fadeOut);
    EXPECT_NEAR(scene.hero->transform().forward().z, 1, 0.02f);
    EXPECT_TRUE(scene.active("playerJoystick"));

    // Turned away again while it clears: no second placement.
    scene.hero->transform().setEulerAngles(Vec3(0, 180, 0));
    scene.run(1.2);
    EXPECT_FALSE(scene.handler->fading);
    EXPECT_FALSE(image->gameObject().activeSelf());
    EXPECT_NEAR(scene.hero->transform().eulerAngles().y, 180, 1);
}

TEST(PlayerHandler, ANewFadeTurnsARunningOneBackTowardsBlack) {
    MissionHeroScene scene(1);
    scene.handler->startFade();
    // Long enough to pass black, so the second startFade() call arrives while the image is
    // clearing.
    scene.run(1.2);
    ASSERT_TRUE(scene.handler->fadeOut);
    const float alpha = scene.handler->fadeImage->colour().a;
    scene.handler->startFade();
    scene.world.frame(kStep);
    EXPECT_TRUE(scene.handler->fadeIn);
    // A single frame is enough to show the direction: the alpha must rise from its current value.
    EXPECT_GT(scene.handler->fadeImage->colour().a, alpha);
}

// ---- carrying ----

struct Carried {
    // The person before the pick-up, then the copy carried on foot, then the copy carried in
    // flight. The pointers do not own the objects and must not be used after the world has
    // destroyed them.
    GameObject* waiting;
    GameObject* ground;
    GameObject* flight;
};

// Fills a handler list in the order the handler relies on: waiting person first, ground copy
// second, flight copy third. Only the first starts active, so a later change of the active flags
// shows which pose the handler chose.
Carried rescueList(MissionHeroScene& scene, std::vector<Ref<GameObject>>& list) {
    Carried c{&scene.panel("waiting"), &scene.panel("carried", false),
              &scene.panel("flying", false)};
    list = {Ref<GameObject>(c.waiting), Ref<GameObject>(c.ground), Ref<GameObject>(c.flight)};
    return c;
}

TEST(PlayerHandler, ThePickUpRunsInOrderOnRealTime) {
    MissionHeroScene scene(1);
    Carried c = rescueList(scene, scene.handler->Rescue);
    scene.controller->ClearUI(true);
    scene.handler->rescueButton->setActive(true);
    auto* button = scene.handler->rescueButton->getComponent<ui::Button>();
    auto* anim = scene.hero->getComponent<anim::Animator>();

    scene.handler->GetCharacter();
    EXPECT_TRUE(anim->getBool("PickUp"));
    // The button is locked during the pick-up and must be usable again at its end.
    EXPECT_FALSE(button->interactable());
    // Real time: a paused game still picks up.
    scene.world.setTimeScale(0);
    // 2.9 s is just before the hand-over at 3 s, so the person must still be waiting and the hands
    // must be free.
    scene.run(2.9);
    EXPECT_FALSE(Player_Handler::ikActive);
    EXPECT_TRUE(c.waiting->activeSelf());

    scene.run(0.2);
    EXPECT_TRUE(Player_Handler::ikActive);
    EXPECT_FALSE(anim->getBool("PickUp"));
    EXPECT_TRUE(button->interactable());
    EXPECT_FALSE(c.waiting->activeSelf());
    EXPECT_TRUE(scene.active("completeUI"));
    EXPECT_TRUE(scene.active("playerJoystick"));
    EXPECT_FALSE(scene.active("rescueButton"));
    // The next mission object follows later than the hand-over: it is still off at 3.1 s and on at
    // 4.1 s.
    EXPECT_FALSE(scene.active("mission0"));

    scene.run(1);
    EXPECT_TRUE(scene.active("mission0"));
    EXPECT_EQ(Global_Script::CurrStatement, 1);
}

TEST(PlayerHandler, TwoPressesWithinThePickUpBothFinish) {
    MissionHeroScene scene(3);
    rescueList(scene, scene.handler->RescuePET);
    auto* anim = scene.hero->getComponent<anim::Animator>();
    scene.handler->GetCharacter();
    scene.run(1);
    scene.handler->GetCharacter();
    EXPECT_TRUE(anim->getBool("PickUp"));
    // This is 3.1 s after the first press but only 2.1 s after the second. The first sequence
    // therefore finishes by itself and clears "PickUp" while the second is still waiting.
    scene.run(2.1);
    EXPECT_TRUE(Player_Handler::ikActive);
    EXPECT_FALSE(anim->getBool("PickUp"));
    Global_Script::CurrStatement = 0;
    scene.run(2);
    // The second one handed on the pet's statement too.
    EXPECT_EQ(Global_Script::CurrStatement, 2);
}

TEST(PlayerHandler, APickUpOutsideTheRescueLevelsDoesNothing) {
    MissionHeroScene scene(2);
    rescueList(scene, scene.handler->Rescue);
    scene.handler->GetCharacter();
    EXPECT_FALSE(scene.hero->getComponent<anim::Animator>()->getBool("PickUp"));
    // The whole sequence takes less than 4.5 s in a rescue level, so a late effect would have
    // shown by now.
    scene.run(4.5);
    EXPECT_FALSE(Player_Handler::ikActive);
    EXPECT_TRUE(scene.active("waiting"));
}

class CarryIk : public testing::TestWithParam<bool> {};

TEST_P(CarryIk, PinsBothHandsWithinTwoCentimetresOfThePoseTargets) {
    const bool flying = GetParam();
    MissionHeroScene scene(6);
    Carried c = rescueList(scene, scene.handler->shockChar);
    auto& entry = scene.hero->addComponent<kits::vehicle::VehicleEntry>();
    // Parents the target to the hero with a local offset, so it travels and turns with him, also
    // when he lies flat in flight.
    auto target = [&](const char* name, const Vec3& local) -> Ref<GameObject> {
        GameObject& t = scene.world.createObject(name, &scene.hero->transform());
        t.transform().setLocalPosition(local);
        return t;
    };
    // In front of his chest, as a held person's shoulders and knees are.
    scene.handler->rightHandObj = target("right", Vec3(0.25f, 1.15f, 0.4f));
    scene.handler->leftHandObj = target("left", Vec3(-0.25f, 1.15f, 0.4f));
    scene.handler->FrightHandObj = target("fright", Vec3(0.3f, 1.3f, 0.35f));
    scene.handler->FleftHandObj = target("fleft", Vec3(-0.3f, 1.3f, 0.35f));
    // Setting the flag directly skips the pick-up sequence and starts the carry at once.
    Player_Handler::ikActive = true;
    if (flying) {
        // Take off and push the stick: he flies lying along his way.
        scene.hero->getComponent<game::player::FlyBehaviour>()->checkFly();
        scene.hero->getComponent<kits::behaviour::BehaviourManager>()->setAxes(0, 1);
    }
    scene.run(0.3);
    // Makes sure the hero really is in the intended pose; otherwise the hand checks would compare
    // against the wrong pair of targets.
    ASSERT_EQ(game::player::FlyBehaviour::fly && game::player::FlyBehaviour::checkFlyPosition,
              flying);

    EXPECT_EQ(c.ground->activeSelf(), !flying);
    EXPECT_EQ(c.flight->activeSelf(), flying);
    const auto* rig = scene.hero->getComponent<anim::HumanoidRig>();
    const Vec3 right = (flying ? scene.handler->FrightHandObj : scene.handler->rightHandObj)
                           ->transform()
                           .position();
    const Vec3 left =
        (flying ? scene.handler->FleftHandObj : scene.handler->leftHandObj)->transform().position();
    // Both positions are read in world space after the same frames, so the distance is the error
    // that remains after the pose was solved.
    EXPECT_LT(glm::distance(rig->bone(anim::Bone::RightHand).position, right), 0.02f);
    EXPECT_LT(glm::distance(rig->bone(anim::Bone::LeftHand).position, left), 0.02f);
    EXPECT_FALSE(entry.enabled());
}

INSTANTIATE_TEST_SUITE_P(Poses, CarryIk, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& i) {
                             return std::string(i.param ? "InFlight" : "OnTheGround");
                         });

TEST(PlayerHandler, VehicleEntryComesBackTheFrameAfterTheCarryEnds) {
    MissionHeroScene scene(1);
    auto& entry = scene.hero->addComponent<kits::vehicle::VehicleEntry>();
    Player_Handler::ikActive = true;
    scene.run(0.1);
    EXPECT_FALSE(entry.enabled());
    // Ending the carry is only a change of the flag. The handler has to notice it on the next
    // frame and hand vehicle entry back, otherwise the hero could no longer enter a vehicle.
    Player_Handler::ikActive = false;
    scene.world.frame(kStep);
    EXPECT_TRUE(entry.enabled());
}

}  // namespace

namespace {

TEST(PlayerHandler, ACarriedCopyOrHandTargetDestroyedMidCarryIsLetGo) {
    MissionHeroScene scene(1);
    Carried c = rescueList(scene, scene.handler->Rescue);
    GameObject& right = scene.world.createObject("right", &scene.hero->transform());
    right.transform().setLocalPosition(Vec3(0.25f, 1.15f, 0.4f));
    scene.handler->rightHandObj = right;
    Player_Handler::ikActive = true;
    scene.run(0.1);
    scene.world.destroy(*c.ground);
    // Both objects are still referenced by the handler when they go, so the following frames must
    // cope with references whose objects no longer exist.
    scene.world.destroy(right);
    scene.run(0.2);
    // With its target gone the hand must return to the animation; a weight left above zero would
    // hold it at a stale position.
    EXPECT_EQ(scene.hero->getComponent<anim::Animator>()->ikPositionWeight(anim::IkGoal::RightHand),
              0);
    // The "Success" volume still ends the carry.
    GameObject& goal = scene.panel("goal");
    scene.volume("success", "Success", kOnHero, &goal.transform());
    scene.run(0.2);
    EXPECT_FALSE(Player_Handler::ikActive);
    EXPECT_TRUE(scene.active("successPanel"));
}

}  // namespace

namespace {

TEST(PlayerHandler, ADisableFlyingVolumeEndsTheFlight) {
    MissionHeroScene scene(1);
    scene.hero->getComponent<game::player::FlyBehaviour>()->checkFly();
    scene.run(0.2);
    ASSERT_TRUE(game::player::FlyBehaviour::fly);
    // He has been airborne for 0.2 s, so the volume is placed relative to his current position
    // rather than at kOnHero.
    scene.volume("noFlying", "DisableFlying", scene.hero->transform().position() + Vec3(0, 1, 0));
    scene.run(0.2);
    EXPECT_FALSE(game::player::FlyBehaviour::fly);
}

TEST(PlayerHandler, OutsideTheCareerTheCareerControllerIsNotTold) {
    MissionHeroScene scene(1);
    // Free mode without its controller: the calls are skipped, not sent to the career one.
    scene.world.prefs().setInt("CareerMode", 0);
    scene.volume("damage", "Damage", kOnHero);
    GameObject& goal = scene.panel("goal");
    scene.volume("success", "Success", kOnHero + Vec3(0, 0, 0.5f), &goal.transform());
    scene.run(1);
    // The damage volume has covered him for a full second, which would have cost a fifth of the
    // bar in career mode.
    EXPECT_EQ(scene.health(), 1.0f);
    EXPECT_FALSE(scene.active("damageEffect"));
    EXPECT_FALSE(scene.active("successPanel"));
}

}  // namespace

namespace {

TEST(PlayerHandler, TrailsShowWhileHeIsOffTheGround) {
    MissionHeroScene scene(2);
    // Counts the trails that exist and are switched on; an empty reference counts as not shown.
    const auto trailsShown = [&] {
        int shown = 0;
        for (const auto& t : scene.handler->Trails)
            shown += t && t->activeSelf() ? 1 : 0;
        return shown;
    };
    ASSERT_EQ(scene.handler->Trails.size(), 4u);
    scene.run(0.2);
    EXPECT_EQ(trailsShown(), 0);

    scene.hero->transform().setPosition(Vec3(0, 15, 0));
    scene.hero->getComponent<game::player::FlyBehaviour>()->checkFly();
    scene.run(0.3);
    EXPECT_EQ(trailsShown(), 4);

    // checkFly() toggles: the first call took off, and this one ends the flight. The 4 s that
    // follow let him come down, because the trails depend on his being off the ground.
    scene.hero->getComponent<game::player::FlyBehaviour>()->checkFly();
    scene.run(4);
    EXPECT_FALSE(game::player::FlyBehaviour::fly);
    EXPECT_EQ(trailsShown(), 0) << "landed";
}

}  // namespace
