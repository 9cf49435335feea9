// The mission props in play: the power box strikes the shocked person down and turns the
// crash into the phone call, the path opener keeps only near path pieces, the stretcher
// comes out with the level's animal, waypoints hide, the bike keeps its rider.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/anim/animator.h"
#include "engine/anim/controller_loader.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "game/flow/conversation_script.h"
#include "game/flow/cut_scene_statement.h"
#include "game/world/bike_driver.h"
#include "game/world/crash_drive.h"
#include "game/world/electric_shock.h"
#include "game/world/objopener2.h"
#include "game/world/rescue_handler.h"
#include "game/world/waypoint.h"
#include "kits/camera/smooth_follow.h"

using namespace engine;
using game::flow::cutSceneStatement;

namespace {

// Tests here count time in these fixed 60 Hz frames, so a wait of 0.1 s is 6 frames and one of
// 22.4 s is 1344.
constexpr double kPropsFrame = 1.0 / 60.0;

// The environment variable wins. Without it the path of this source is climbed four times: the
// first step drops the file name, giving tests/game/world, and the next three give tests/game,
// tests and the root that holds data/.
std::filesystem::path sourceDir() {
    if (const char* dir = std::getenv("SUPERHERO_SOURCE_DIR")) return dir;
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
}

void runProps(World& w, double seconds) {
    // Rounds to the nearest whole frame, since 1/60 is inexact and plain truncation could lose
    // one. A time under half a frame runs nothing.
    for (long i = std::lround(seconds / kPropsFrame); i > 0; --i)
        w.frame(kPropsFrame);
}

// A body that can set off triggers but isn't pulled down by gravity: there is no floor in these
// worlds, so it has to stay where its transform puts it.
GameObject& kinematicBody(World& w, const std::string& name, const Vec3& at) {
    GameObject& o = w.createObject(name);
    o.transform().setPosition(at);
    o.addComponent<physics::CapsuleCollider>();
    o.addComponent<physics::RigidBody>().setKinematic(true);
    return o;
}

// The accident: the power box at the origin, the cut scene with its camera and views.
class Accident : public ::testing::Test {
  protected:
    // The scene object is switched off before its component is added and switched on only once
    // camera, views and conversation are in place, so the component doesn't start half wired. The
    // closing frame lets everything start before a test body looks at it.
    Accident() {
        GameObject& box = w.createObject("powerBox");
        box.transform().setLocalScale({4, 3, 4});
        box.addComponent<physics::BoxCollider>().setTrigger(true);
        shock = &box.addComponent<game::world::electricShock>();

        GameObject& cam = w.createObject("Main Camera");
        cam.addComponent<render::Camera>();
        follow = &cam.addComponent<kits::camera::SmoothFollow>();
        GameObject& sceneObject = w.createObject("accidentScene");
        sceneObject.setActive(false);
        scene = &sceneObject.addComponent<cutSceneStatement>();
        scene->mainCamera = cam;
        scene->target.emplace_back(w.createObject("roadView"));
        scene->target.emplace_back(w.createObject("crashView"));
        scene->driverCamera = w.createObject("driverCamera");
        scene->driverCamera->setActive(false);
        scene->conversation = 0;
        GameObject& talkObject = w.createObject("conversation");
        auto& talk = talkObject.addComponent<game::flow::Conversation_Script>();
        talk.bottomstatements = {"A car hit the pole!"};
        talk.bottomstatements1 = {"I am coming."};
        sceneObject.setActive(true);
        w.frame(kPropsFrame);
    }
    // The instance is class-wide and outlives the fixture, so it is cleared here for the next
    // test. This body runs before the members are destroyed, so the world still exists at that
    // point.
    ~Accident() override { cutSceneStatement::instance.reset(); }

    // Owns every object of the fixture; the three pointers below only look into it and are valid
    // as long as it lives.
    World w;
    game::world::electricShock* shock = nullptr;
    kits::camera::SmoothFollow* follow = nullptr;
    cutSceneStatement* scene = nullptr;
};

// Two bodies begin 10 units from the box, outside it. Only the person is moved in, so a single log
// line shows that entering is what counts and that the passer-by, left outside, adds none.
TEST_F(Accident, ShockedPersonIsStruckDownWhenHeComesIntoTheBox) {
    GameObject& person = kinematicBody(w, "shockChar", {10, 1, 0});
    auto loaded = anim::loadControllerFile((sourceDir() / "data/anim/civilian.json").string());
    ASSERT_TRUE(loaded) << loaded.error;
    auto& animator = person.addComponent<anim::Animator>();
    animator.setController(loaded.controller);
    kinematicBody(w, "passerBy", {10, 1, 3});
    runProps(w, 0.1);
    EXPECT_FALSE(w.log().contains("shocked"));

    person.transform().setPosition({0, 1, 0});
    runProps(w, 0.1);
    // Six frames have passed with the person in the box, yet the line stands once: the shock comes
    // with the entry, not with each frame spent inside.
    EXPECT_EQ(w.log().count("shocked"), 1u);
    const anim::AnimatorStateInfo state = animator.currentStateInfo(0);
    EXPECT_TRUE(state.isName("Dead"));
    EXPECT_GE(state.normalizedTime, 1.0f) << "straight into the final pose";
}

// The car starts 12 units short of the box's centre and drives at 10 units a second, so it needs
// 1.2 s for the whole way and touches the box's edge before that.
TEST_F(Accident, CrashTurnsTheCameraOpensTheCarAndCallsTwentyThreeSecondsLater) {
    EXPECT_EQ(follow->target.get(), scene->target[0].get());
    GameObject& car = kinematicBody(w, "ShockCar", {0, 1, -12});
    auto& drive = car.addComponent<game::world::CrashDrive>();
    drive.speed = 10;
    drive.distance = 12;
    // Stops on the very frame of the contact, from which the 23 s are counted below. The 2 s limit
    // turns a missed contact into failed expectations instead of an endless loop.
    while (!w.log().contains("shockedCar") && w.time().time < 2)
        w.frame(kPropsFrame);
    EXPECT_EQ(follow->target.get(), scene->target[1].get());
    EXPECT_EQ(shock->shocked.get(), &car);
    // Gives the car time to finish its 12 units after touching the edge: from z = -12 it comes to
    // rest at z = 0.
    runProps(w, 0.5);
    ASSERT_TRUE(drive.crashed());
    EXPECT_NEAR(car.transform().position().z, 0.0f, 0.01f) << "stops where it crashed";
    EXPECT_EQ(w.log().count("shockedCar"), 1u);

    // With the 0.5 s already run this makes 22.9 s since the contact, just short of the call; the
    // next 0.2 s bring it to 23.1 s, just past it.
    runProps(w, 22.4);
    EXPECT_FALSE(scene->driverCamera->activeSelf());
    runProps(w, 0.2);
    EXPECT_TRUE(scene->driverCamera->activeSelf()) << "the call starts 23 s after the crash";
    // The car has stood in the box all this time, and that must not count as a second crash.
    EXPECT_EQ(w.log().count("shockedCar"), 1u);
}

// The pieces lie 5 and 40 units from the opener with a limit of 15, so exactly one is near. After
// the move to x = 35 the distances are 30 and 5 and the two swap.
TEST(PathOpener, KeepsOnlyNearPathPiecesActiveAsItMoves) {
    World w;
    GameObject& opener = w.createObject("opener");
    auto& o = opener.addComponent<game::world::objopener2>();
    GameObject& actor = w.createObject("ai");
    actor.setActive(false);
    o.ai = actor;
    o.checkPathDistance = 15;
    for (float x : {5.0f, 40.0f}) {
        GameObject& piece = w.createObject("piece");
        piece.transform().setPosition({x, 0, 0});
        o.paths.emplace_back(piece);
    }
    // Just past the first check at 2 s, and still before the actor's 3 s.
    runProps(w, 2.1);
    EXPECT_TRUE(o.paths[0]->activeSelf());
    EXPECT_FALSE(o.paths[1]->activeSelf());
    EXPECT_FALSE(actor.activeSelf()) << "the actor wakes after 3 s";
    runProps(w, 1.0);
    EXPECT_TRUE(actor.activeSelf());

    opener.transform().setPosition({35, 0, 0});
    // The clock is now at 3.9 s: the opener has moved, but the check due at 4 s hasn't come, so
    // the old choice still holds. The 0.3 s below carry it to 4.2 s.
    runProps(w, 0.8);
    EXPECT_TRUE(o.paths[0]->activeSelf()) << "checked every 2 s, not every frame";
    runProps(w, 0.3);
    EXPECT_FALSE(o.paths[0]->activeSelf());
    EXPECT_TRUE(o.paths[1]->activeSelf());
    // The distance to the second piece, 40 - 35, is what the last check left here.
    EXPECT_NEAR(o.dist, 5.0f, 1e-3f);
}

// A negative stored level means that nothing is saved under the key, which is not the same as
// saving a level of -1.
struct StretcherCase {
    int storedLevel;
    int animalShown;  // -1: none
};
class Stretcher : public ::testing::TestWithParam<StretcherCase> {};

TEST_P(Stretcher, PutsOutTheStretcherWithTheStoredLevelsAnimal) {
    const auto& tc = GetParam();
    World w;
    // Left unset for the first case, so that the handler's own fallback is what gets tested.
    if (tc.storedLevel >= 0) w.prefs().setInt("Clevels", tc.storedLevel);
    auto& handler = w.createObject("rescue").addComponent<game::world::RescueHandler>();
    handler.stretcher = w.createObject("stretcher");
    handler.stretcher->setActive(false);
    for (int i = 0; i < 2; ++i) {
        handler.animalPickByRobot.emplace_back(w.createObject("animal" + std::to_string(i)));
        handler.animalPickByRobot.back()->setActive(false);
    }
    // The handler has to be started by a frame before it is asked for anything. The instance is
    // class-wide, so each case also shows that it points to the handler of its own world and not
    // to that of the case before.
    w.frame(kPropsFrame);
    EXPECT_EQ(game::world::RescueHandler::instance.get(), &handler);
    handler.PickAnimals();
    EXPECT_TRUE(handler.stretcher->activeSelf());
    // An expected animal of -1 equals no index, so that case demands that both stay hidden.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(handler.animalPickByRobot[static_cast<std::size_t>(i)]->activeSelf(),
                  i == tc.animalShown);
}

// With nothing stored the first animal comes out, and level 1 gives index 1. Level 5 lies beyond
// the list of two: the stretcher still comes out, but empty.
INSTANTIATE_TEST_SUITE_P(Levels, Stretcher,
                         ::testing::Values(StretcherCase{-1, 0}, StretcherCase{1, 1},
                                           StretcherCase{5, -1}));

TEST(Waypoints, HideTheirMarkersAndAreAllCollected) {
    World w;
    std::vector<render::MeshRenderer*> marks;
    for (int i = 0; i < 3; ++i) {
        GameObject& p = w.createObject("wp" + std::to_string(i));
        marks.push_back(&p.addComponent<render::MeshRenderer>(
            render::Mesh::box({1, 1, 1}), render::Material::coloured({1, 0, 0, 1})));
        p.addComponent<game::world::Waypoint>();
        // Switched off before its first frame, so it gets no chance to hide its marker; that is
        // why only the first two markers are checked, while the manager must still count all
        // three.
        if (i == 2) p.setActive(false);
    }
    auto& manager = w.createObject("manager").addComponent<game::world::WaypointManager1>();
    w.frame(kPropsFrame);
    EXPECT_FALSE(marks[0]->enabled());
    EXPECT_FALSE(marks[1]->enabled());
    EXPECT_EQ(manager.Waypoints.size(), 3u);
}

// The rider is an object of its own, not a child of the bike, so nothing but the component can
// carry it along.
TEST(BikeRider, StaysOnTheSeatAsTheBikeMoves) {
    World w;
    GameObject& bike = w.createObject("bike");
    GameObject& seat = w.createObject("seat", &bike.transform());
    seat.transform().setLocalPosition({0, 0.9f, -0.2f});
    auto& d = bike.addComponent<game::world::bikeDriver>();
    d.sitPoint = seat;
    d.driver = w.createObject("rider");
    // Moved and turned only after the rider is assigned. The turn matters: the seat's offset of
    // 0.2 behind must swing round with the bike, putting the seat at about (11.8, 0.9, 3), which a
    // rider following position alone would miss.
    bike.transform().setPosition({12, 0, 3});
    bike.transform().setEulerAngles({0, 90, 0});
    w.frame(kPropsFrame);
    EXPECT_LT(glm::distance(d.driver->transform().position(), seat.transform().position()), 1e-4f);
    // A dot product above 0.9999 allows less than one degree between the two directions.
    EXPECT_GT(glm::dot(d.driver->transform().forward(), seat.transform().forward()), 0.9999f);
}

}  // namespace
