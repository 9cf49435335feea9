/*
 * Reacts to the tagged trigger volumes the hero stands in and runs what follows: faded placements,
 * the permission panel, rescue pick-ups and carrying. Trigger callbacks pass through a list of
 * touched volumes, so stayIn handles a volume once per physics step and leave runs at the last
 * exit. saveTrigger links the stages: stayIn stores the volume, and the placement and permission
 * methods read it later. onFrame advances the fade, which calls setPosition at full cover.
 * GetCharacter starts a pick-up sequence, and that sets ikActive, which makes onIkPass hold the
 * carried object.
 */
#include "game/player/player_handler.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collider.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/on_screen_joystick.h"
#include "engine/ui/text.h"
#include "game/flow/mission_controller.h"
#include "game/flow/statement.h"
#include "game/player/fly_behaviour.h"
#include "game/player/move_behaviour.h"
#include "game/state/balance.h"
#include "game/state/global_script.h"
#include "game/state/prefs.h"
#include "game/world/floating_point.h"
#include "kits/behaviour/behaviour_manager.h"
#include "kits/markers/screen_marker.h"
#include "kits/vehicle/vehicle_entry.h"

namespace game::player {

using engine::GameObject;
using engine::Ref;
using engine::physics::CapsuleCollider;
using engine::physics::Collider;
using state::Global_Script;

namespace {

// Share of the health bar lost per second in a damage volume: a bar at 1 lasts five seconds.
constexpr float kDamagePerSecond = 0.2f;
constexpr float kPermissionRearm = 10;
constexpr float kResetDelay = 1;
constexpr double kPickUpSeconds = 3;
constexpr double kStatementDelay = 1;

// Empty references are skipped, so callers pass scene objects that may be unassigned or gone.
void show(const Ref<GameObject>& object, bool active) {
    if (GameObject* o = object.get()) o->setActive(active);
}

void showAll(const std::vector<Ref<GameObject>>& objects, bool active) {
    for (const auto& o : objects)
        show(o, active);
}

// Gives null for an index past the end as well as for an empty slot, so a scene may fill these
// arrays only in part.
GameObject* element(const std::vector<Ref<GameObject>>& array, std::size_t i) {
    return i < array.size() ? array[i].get() : nullptr;
}

CapsuleCollider* capsuleOf(GameObject* object) {
    return object ? object->getComponent<CapsuleCollider>() : nullptr;
}

GameObject* parentOf(GameObject& object) {
    engine::Transform* p = object.transform().parent();
    return p ? &p->gameObject() : nullptr;
}

kits::markers::ScreenMarkers& markers(engine::World& world) {
    return world.ensureSystem<kits::markers::ScreenMarkers>();
}

// Called when the stick is hidden, so that a push held at that moment does not carry on.
void releaseJoystick(GameObject* stick) {
    if (!stick) return;
    if (auto* j = stick->getComponentInChildren<engine::ui::OnScreenJoystick>(true)) j->release();
}

// The money pickup's "+N" through the coin popup, when the scene has one.
void showCoinPopup(engine::World& world, int amount) {
    if (auto* popup = world::FloatingPoint::instance.get())
        popup->showFloatingText(static_cast<float>(amount));
    else
        world.log().info("+{}", amount);
}

// Upright turn of `who` towards `target`: characters never tilt to face someone.
void faceFlat(engine::Transform& who, const engine::Vec3& target) {
    engine::Vec3 to = target - who.position();
    to.y = 0;
    // Less than a millimetre apart on the ground there is no usable direction, and the facing
    // stays as it is.
    if (to.x * to.x + to.z * to.z < 1e-6f) return;
    who.setForward(to);
}

}  // namespace

// ---- lifecycle ----

void Player_Handler::onCreate() {
    defineOperation("enablePermissionCol", [this] { enablePermissionCol(); });
    defineOperation("resetPosition", [this] { resetPosition(); });
}

void Player_Handler::onStart() {
    ikActive = false;
    if (!anim) anim = getComponent<engine::anim::Animator>();
    levelindex = world().prefs().getInt(state::prefs::kCareerLevel);
}

void Player_Handler::onFrame() {
    if (fading) fadeStep(world().time().deltaTime);
    if (auto* a = anim.get()) showTrails(!grounded(*a));
}

bool Player_Handler::grounded(const engine::anim::Animator& a) const {
    // "Grounded" belongs to the behaviour rig and goes stale while it sleeps; on foot the
    // ground rig's own flag says where he is.
    const auto* manager = getComponent<kits::behaviour::BehaviourManager>();
    if (manager && !manager->isActiveAndEnabled() && a.hasParameter("OnGround"))
        return a.getBool("OnGround");
    return a.getBool("Grounded");
}

void Player_Handler::onPhysicsStep() {
    // Stamps the entries of mTouching, which is how onTriggerStay knows a volume was already
    // handled in this step.
    ++mStep;
}

void Player_Handler::onDisable() {
    // Contacts are reported again when the hero comes back (out of a car, say).
    mTouching.clear();
}

// ---- trigger volumes ----

Player_Handler::Touch* Player_Handler::touch(const Collider& volume) {
    // The pointer goes into the vector, so it holds only until the next insertion or removal.
    for (auto& t : mTouching)
        if (t.volume.get() == &volume) return &t;
    return nullptr;
}

void Player_Handler::onTriggerEnter(Collider& other) {
    // Volumes destroyed while touched may never report an exit, so their entries are dropped here.
    std::erase_if(mTouching, [](const Touch& t) { return !t.volume; });
    if (Touch* t = touch(other))
        ++t->contacts;
    else
        mTouching.push_back({Ref<Collider>(other), 1, 0});
}

void Player_Handler::onTriggerStay(Collider& other) {
    Touch* t = touch(other);
    // A stay can arrive with no entry, for instance after onDisable has cleared the list, and then
    // counts as the first contact.
    if (!t) {
        mTouching.push_back({Ref<Collider>(other), 1, 0});
        t = &mTouching.back();
    }
    // A new entry carries step 0, so while mStep is still 0 the stamp cannot tell handled from new
    // and is ignored.
    if (t->lastStep == mStep && mStep != 0) return;
    t->lastStep = mStep;
    // Comes last because it can switch the volume off, and the exits that follow may change the
    // list t points into.
    stayIn(other.gameObject());
}

void Player_Handler::onTriggerExit(Collider& other) {
    Touch* t = touch(other);
    // An exit with no entry is treated as the last one and still reaches leave.
    if (t && --t->contacts > 0) return;
    std::erase_if(mTouching, [&](const Touch& e) { return e.volume.get() == &other || !e.volume; });
    // The hero's own colliders going (the scene being packed away) is no walking out either.
    const auto* body = getComponent<CapsuleCollider>();
    const bool heroGone = !isActiveAndEnabled() || !body || !body->isActiveAndEnabled();
    leave(other.gameObject(), heroGone || !other.isActiveAndEnabled());
}

void Player_Handler::stayIn(GameObject& other) {
    // The first matching tag wins. This runs at every step spent inside, so the branches meant to
    // happen once switch off the volume, its capsule or its parent.
    engine::World& w = world();
    flow::MissionController* controller = flow::activeController(w);

    if (other.compareTag("DisableFlying")) {
        // checkFly is a toggle: called for a hero on foot it would start a flight, so fly is
        // tested first.
        if (FlyBehaviour::fly)
            if (auto* fly = getComponent<FlyBehaviour>()) fly->checkFly();
    } else if (other.compareTag("Permission")) {
        saveTrigger = other;
        // With the capsule off the panel does not reopen at the next step. After a refusal
        // enablePermissionCol turns it on again.
        if (auto* c = capsuleOf(&other)) c->setEnabled(false);
        if (controller) {
            show(controller->permissionPanel, true);
            controller->ClearUI(true);
        }
    } else if (other.compareTag("Statement")) {
        if (GameObject* parent = parentOf(other)) {
            const std::string& name = parent->name();
            int level = 0;
            // The level is taken only if the whole name is a number: "12" gives 12, while "12a"
            // parses up to the "a" and is refused.
            const auto [end, error] =
                std::from_chars(name.data(), name.data() + name.size(), level);
            if (error == std::errc() && end == name.data() + name.size()) {
                Global_Script::CurrLevelPlay = level;
                w.log().info("{}", level);
            } else {
                w.log().warn(
                    "Statement volume '{}': its parent '{}' is not a level number; the "
                    "level played stays {}",
                    other.name(), name, Global_Script::CurrLevelPlay);
            }
        }
        if (controller) {
            controller->disbaleAllTargets();
            show(controller->playerJoystick, false);
        }
        startFade();
        if (auto* s = flow::Statement::instance.get()) s->missionStatement();
        // Needed before the screen is fully covered, when setPosition uses its parent as the
        // character to face.
        saveTrigger = other;
        if (GameObject* giver = parentOf(other))
            if (auto* a = giver->getComponent<engine::anim::Animator>()) a->play("Talk", 0, 1);
        // Only the volume goes; its parent, the character who talks, stays in the scene.
        other.setActive(false);
        if (controller) releaseJoystick(controller->playerJoystick.get());
        markers(w).hideCurrent();
    } else if (other.compareTag("Rescue")) {
        saveTrigger = other;
        show(rescueButton, true);
        startFade();
        // The hero is placed below at once and again after this delay, which undoes any drift in
        // between.
        invoke("resetPosition", kResetDelay);
        if (auto* c = capsuleOf(&other)) c->setEnabled(false);
        hideJoystick();
        transform().setPosition(other.transform().position());
        transform().setRotation(other.transform().rotation());
    } else if (other.compareTag("FireRescue")) {
        saveTrigger = other;
        invoke("resetPosition", kResetDelay);
        transform().setPosition(other.transform().position());
        transform().setRotation(other.transform().rotation());
    } else if (other.compareTag("Success")) {
        hideJoystick();
        if (GameObject* parent = parentOf(other)) parent->setActive(false);
        if (controller) controller->successAfter(0);
        ikActive = false;
        // Separate tests, because isLevel can hold for two levels at once.
        if (isLevel(1)) showAll(Rescue, false);
        if (isLevel(3)) showAll(RescuePET, false);
        if (isLevel(6)) showAll(shockChar, false);
    } else if (other.compareTag("Damage")) {
        if (!controller) return;
        show(controller->damageEffect, true);
        if (auto* bar = controller->healthBar.get()) {
            // This branch runs once per physics step, so the loss is scaled by the fixed step: 0.2
            // * 0.02 takes 0.004 off the bar.
            const float step = w.time().fixedDeltaTime;
            bar->setFillAmount(bar->fillAmount() - kDamagePerSecond * step);
            if (bar->fillAmount() <= 0) controller->failFunction();
        }
    } else if (other.compareTag("levelObject")) {
        other.setActive(false);
        if (controller) show(controller->purseObject, true);
        kits::markers::ScreenMarkers::hideMarkerOf(other);
        if (controller && controller->Missions.size() > 2) show(controller->Missions[2], true);
        Global_Script::CurrStatement = 6;
        if (auto* s = flow::Statement::instance.get()) s->newMissionStatement();
    } else if (other.compareTag("Completed")) {
        auto finish = [&] {
            hideJoystick();
            other.setActive(false);
            if (controller) controller->successAfter(3);
            markers(w).hideCurrent();
        };
        if (isLevel(5)) {
            finish();
            if (controller) show(controller->purseObject, false);
        }
        if (Global_Script::CurrLevelPlay == 7 || levelindex == 0) finish();
    } else if (other.compareTag("Money")) {
        other.setActive(false);
        // Pays whole tens: a draw of 4 is worth 40 coins.
        const int amount = 10 * w.random().range(1, 9);
        const int coins = state::addToBalance(w, state::prefs::kCoins, amount);
        if (controller)
            if (auto* t = controller->coinText.get()) t->setText(std::to_string(coins));
        showCoinPopup(w, amount);
    }
}

void Player_Handler::leave(GameObject& other, bool volumeGone) {
    flow::MissionController* controller = flow::activeController(world());
    // A rescue spot switches itself off once handled; the button stays for the pick-up.
    if (other.compareTag("Rescue") && !volumeGone) show(rescueButton, false);
    if (other.compareTag("Damage") && controller) show(controller->damageEffect, false);
    // Only stepping out fails: a mission area switched off (the level packed away) does not.
    if (other.compareTag("Fail") && !volumeGone && controller) {
        // The area is switched off after the failure, so walking out of it again cannot fail the
        // level a second time.
        controller->failFunction();
        other.setActive(false);
    }
}

// ---- the permission panel ----

void Player_Handler::allowPermission() {
    flow::MissionController* controller = flow::activeController(world());
    GameObject* spot = saveTrigger.get();
    CapsuleCollider* parentCapsule = spot ? capsuleOf(parentOf(*spot)) : nullptr;
    // This is the capsule of the spot's parent. The spot's own was switched off by stayIn and
    // stays off, so a granted permission is not asked for again.
    if (parentCapsule) parentCapsule->setEnabled(true);
    if (controller) {
        show(controller->permissionPanel, false);
        // Nothing behind the permission to take over: the controls come back.
        if (!parentCapsule) controller->ClearUI(false);
    }
}

void Player_Handler::deniedPermission() {
    // Re-arming at once would reopen the panel while the hero still stands in the spot; the delay
    // gives him time to walk away.
    invoke("enablePermissionCol", kPermissionRearm);
    if (flow::MissionController* controller = flow::activeController(world())) {
        show(controller->permissionPanel, false);
        controller->ClearUI(false);
    }
}

void Player_Handler::enablePermissionCol() {
    if (auto* c = capsuleOf(saveTrigger.get())) c->setEnabled(true);
}

// ---- placing the hero ----

void Player_Handler::resetPosition() {
    GameObject* spot = saveTrigger.get();
    // The volume may have been destroyed during the delay, in which case the hero stays where he
    // is.
    if (!spot) return;
    transform().setPosition(spot->transform().position());
    transform().setRotation(spot->transform().rotation());
}

void Player_Handler::setPosition() {
    // Class-wide, so the last walking speed would otherwise still be readable after the manager is
    // switched off below.
    MoveBehaviour::speed = 0;
    if (GameObject* spot = saveTrigger.get())
        if (GameObject* giver = parentOf(*spot)) {
            faceFlat(giver->transform(), transform().position());
            faceFlat(transform(), giver->transform().position());
        }
    if (auto* manager = getComponent<kits::behaviour::BehaviourManager>())
        manager->setEnabled(false);
    if (flow::MissionController* controller = flow::activeController(world())) {
        controller->ClearUI(true);
        // Comes after ClearUI, so the stick ends up visible whatever that call did to it.
        show(controller->playerJoystick, true);
    }
}

void Player_Handler::startFade() {
    if (auto* image = fadeImage.get()) image->gameObject().setActive(true);
    // The alpha is not reset: a start during a fade-out turns it round from the cover already
    // reached.
    fadeOut = false;
    fading = fadeIn = true;
}

void Player_Handler::fadeStep(float dt) {
    engine::ui::Image* image = fadeImage.get();
    if (!image) {
        // No image to fade: the placement still happens, once.
        if (fadeIn) setPosition();
        fading = fadeIn = fadeOut = false;
        return;
    }
    engine::ui::Colour c = image->colour();
    // The alpha changes by dt, so covering takes a second from clear and uncovering another. The
    // clamp lets the end be met in the same frame: 0.99 + 0.02 becomes 1, and setPosition runs
    // while the image hides the jump. Clearing fadeIn there makes it run once per fade.
    if (fadeIn) {
        if (c.a < 1) {
            c.a = std::min(1.0f, c.a + dt);
            image->setColour(c);
        }
        if (c.a >= 1) {
            fadeIn = false;
            fadeOut = true;
            setPosition();
        }
    } else if (fadeOut) {
        if (c.a > 0) {
            c.a = std::max(0.0f, c.a - dt);
            image->setColour(c);
        }
        if (c.a <= 0) {
            fadeOut = fading = fadeIn = false;
            image->gameObject().setActive(false);
        }
    }
}

void Player_Handler::showTrails(bool shown) {
    // Runs every frame, so only trails in the wrong state are switched.
    for (const auto& t : Trails)
        if (GameObject* o = t.get(); o && o->activeSelf() != shown) o->setActive(shown);
}

void Player_Handler::hideJoystick() {
    if (flow::MissionController* controller = flow::activeController(world())) {
        show(controller->playerJoystick, false);
        releaseJoystick(controller->playerJoystick.get());
    }
}

// Either the level last set for play or the career level read at start may match. With
// CurrLevelPlay 3 and levelindex 1, both isLevel(1) and isLevel(3) hold.
bool Player_Handler::isLevel(int n) const {
    return Global_Script::CurrLevelPlay == n || levelindex == n;
}

// ---- carrying ----

void Player_Handler::GetCharacter() {
    if (isLevel(1)) startSequence(PickUpObject());
    if (isLevel(3)) startSequence(PickUpPET());
    if (isLevel(6)) startSequence(PickUpShockChar());
}

engine::Sequence Player_Handler::PickUpObject() {
    return pickUp(Rescue, 1, false);
}

engine::Sequence Player_Handler::PickUpPET() {
    return pickUp(RescuePET, 2, false);
}

engine::Sequence Player_Handler::PickUpShockChar() {
    return pickUp(shockChar, 1, true);
}

engine::Sequence Player_Handler::pickUp(std::vector<Ref<GameObject>>& array, int statement,
                                        bool markerOnCharacter) {
    // Looked up afresh at each use, since the button may disappear during the waits between them.
    auto button = [this]() -> engine::ui::Button* {
        GameObject* b = rescueButton.get();
        return b ? b->getComponentInChildren<engine::ui::Button>(true) : nullptr;
    };
    // The button is locked along with the start of the clip, so it cannot be pressed again until
    // unlock runs after the wait.
    if (auto* a = anim.get(); a && !a->getBool("PickUp")) {
        a->setBool("PickUp", true);
        if (auto* b = button()) b->setInteractable(false);
    }
    co_await engine::wait::realSeconds(kPickUpSeconds);

    // From here onIkPass pins the hands and shows the carried object, so the waiting character is
    // hidden in the same stretch, with no wait in between.
    ikActive = true;
    auto unlock = [&] {
        if (auto* a = anim.get()) a->setBool("PickUp", false);
        if (auto* b = button()) b->setInteractable(true);
    };
    if (markerOnCharacter) {
        unlock();
        if (GameObject* waiting = element(array, 0))
            kits::markers::ScreenMarkers::hideMarkerOf(*waiting);
    } else {
        markers(world()).hideCurrent();
        unlock();
    }
    // Slot 0 is the one waiting to be picked up; slots 1 and 2 are the carried forms that onIkPass
    // switches between.
    if (GameObject* waiting = element(array, 0)) waiting->setActive(false);
    if (flow::MissionController* controller = flow::activeController(world())) {
        controller->ClearUI(false);
        show(controller->playerJoystick, true);
    }
    show(rescueButton, false);

    co_await engine::wait::realSeconds(kStatementDelay);
    // The controller is fetched again because the active one may have changed during the wait.
    if (flow::MissionController* controller = flow::activeController(world()))
        if (!controller->Missions.empty()) show(controller->Missions[0], true);
    Global_Script::CurrStatement = statement;
    if (auto* s = flow::Statement::instance.get()) s->newMissionStatement();
}

// onIkPass uses the result without a null test, so each level in its list needs a case here.
std::vector<Ref<GameObject>>* Player_Handler::carriedArray(int level) {
    switch (level) {
        case 1:
            return &Rescue;
        case 3:
            return &RescuePET;
        case 6:
            return &shockChar;
        default:
            return nullptr;
    }
}

void Player_Handler::onIkPass(int) {
    engine::anim::Animator* a = anim.get();
    if (!a || !a->isActiveAndEnabled()) return;
    auto* entry = getComponent<kits::vehicle::VehicleEntry>();
    if (!ikActive) {
        // Entering vehicles is kept off while something is carried and on otherwise. Both are
        // enforced at each pass, so a change made elsewhere lasts only until the next one.
        if (entry && !entry->enabled()) entry->setEnabled(true);
        return;
    }
    if (entry && entry->enabled()) entry->setEnabled(false);

    // Both flags are needed: a hero hovering upright still uses the ground form and the ground
    // hand targets.
    const bool flying = FlyBehaviour::checkFlyPosition && FlyBehaviour::fly;
    for (int level : {1, 3, 6}) {
        if (!isLevel(level)) continue;
        // Slot 1 is shown on foot or hovering and slot 2 in the lying pose, each switched only
        // when its state is wrong.
        const auto& array = *carriedArray(level);
        if (GameObject* ground = element(array, 1); ground && ground->activeSelf() == flying)
            ground->setActive(!flying);
        if (GameObject* flight = element(array, 2); flight && flight->activeSelf() != flying)
            flight->setActive(flying);
    }
    // Weight 1 puts the hand fully on the target. With no target nothing is set, and that hand is
    // left to the animation.
    auto pin = [a](engine::anim::IkGoal goal, GameObject* target) {
        if (!target) return;
        a->setIkPosition(goal, target->transform().position());
        a->setIkRotation(goal, target->transform().rotation());
        a->setIkPositionWeight(goal, 1);
        a->setIkRotationWeight(goal, 1);
    };
    pin(engine::anim::IkGoal::RightHand, (flying ? FrightHandObj : rightHandObj).get());
    pin(engine::anim::IkGoal::LeftHand, (flying ? FleftHandObj : leftHandObj).get());
}

}  // namespace game::player
