// `go` and `face` in a small world built in code: the real hero and his orbit camera on a
// floor, with a wall between him and his goal. The steps only play the input a player has.
#include <gtest/gtest.h>

#include <sstream>

#include "app/scenario_runner.h"
#include "app/scenario_steering.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/virtual_controls.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "game/player/third_person_character.h"
#include "game/player/third_person_user_control.h"
#include "game/state/layers.h"
#include "kits/behaviour/orbit_camera.h"
#include "scenes/hero/hero_template.h"

using namespace engine;
using game::player::ThirdPersonUserControl;
namespace layer = game::state::layer;

namespace {

// One physics step a frame keeps the walk quick to run.
constexpr double kGoFrame = 0.02;

class GoWorld {
  public:
    // The wall stands across the way, 6 m ahead, 12 m wide; the goal is 12 m ahead.
    explicit GoWorld(float cameraYaw = 0, bool wall = true) {
        box("Floor", Vec3(0, -0.5f, 0), Vec3(60, 1, 60));
        if (wall) box("Wall", Vec3(0, 1.5f, 6), Vec3(12, 3, 0.5f));
        hero = &scenes::hero::buildHero(world, Vec3(0));
        control = hero->getComponent<ThirdPersonUserControl>();
        GameObject& rig = scenes::hero::buildPlayerCamera(world, *hero);
        rig.getComponent<kits::behaviour::OrbitCamera>()->setAngles(cameraYaw, -10);
        goal = &world.createObject("goal");
        goal->transform().setPosition(Vec3(0, 0, 12));
        world.frame(kGoFrame);
    }

    GameObject& box(const std::string& name, const Vec3& centre, const Vec3& size) {
        GameObject& o = world.createObject(name);
        o.setLayer(layer::Ground);
        o.transform().setPosition(centre);
        o.addComponent<physics::BoxCollider>().setSize(size);
        return o;
    }

    std::pair<app::ScenarioResult, std::string> play(const std::string& script) {
        auto parsed = app::parseScenario(script);
        EXPECT_TRUE(parsed.ok()) << parsed.error;
        app::ScenarioRunner runner(world, kGoFrame, [this] {
            world.frame(kGoFrame);
            const Vec3 p = hero->transform().position();
            widest = std::max(widest, std::abs(p.x));
        });
        std::ostringstream out;
        auto result = runner.run(parsed, out);
        return {result, out.str()};
    }

    float toGoal() const {
        return glm::distance(hero->transform().position(), goal->transform().position());
    }

    World world;
    GameObject* hero = nullptr;
    GameObject* goal = nullptr;
    ThirdPersonUserControl* control = nullptr;
    float widest = 0;  // how far aside the hero went
};

struct Walk {
    int controlMode;
    float cameraYaw;  // the view turned away from the way to go
};

class GoRoundTheWall : public ::testing::TestWithParam<Walk> {};

TEST_P(GoRoundTheWall, ArrivesWhateverTheModeAndTheView) {
    GoWorld w(GetParam().cameraYaw);
    w.control->controlMode = GetParam().controlMode;
    auto [result, out] = w.play("go goal within 30\n");
    EXPECT_TRUE(result.ok()) << out;
    EXPECT_LE(w.toGoal(), app::kArriveDistance + 0.1f);
    EXPECT_GT(w.widest, 6.0f) << "the way round the wall's end";
    // The stick is let go once he is there (read at the next frame, as a player's would be).
    w.world.frame(kGoFrame);
    const auto& input = w.world.ensureSystem<input::Input>();
    const auto& kit = w.world.ensureSystem<input::VirtualControls>();
    EXPECT_EQ(input.axis("Vertical"), 0.0f);
    EXPECT_EQ(kit.axis("VerticalJoystick"), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, GoRoundTheWall,
                         ::testing::Values(Walk{ThirdPersonUserControl::kKeyboard, 0},
                                           Walk{ThirdPersonUserControl::kTouch, 0},
                                           Walk{ThirdPersonUserControl::kKeyboard, 135},
                                           Walk{ThirdPersonUserControl::kTouch, -80}));

TEST(Go, StepsIntoTheGoalsTriggerVolume) {
    GoWorld w;
    // A wide goal volume: touching its edge is arriving, far from its centre.
    auto& zone = w.goal->addComponent<physics::BoxCollider>();
    zone.setTrigger(true);
    zone.setSize(Vec3(30, 3, 6));
    zone.setCentre(Vec3(0, 1.5f, 0));
    auto [result, out] = w.play("go goal within 30\n");
    EXPECT_TRUE(result.ok()) << out;
    EXPECT_GT(w.toGoal(), 2.5f);
}

TEST(Go, GetsRoundWhatTheMeshDoesNotKnow) {
    // A crate on a body is left out of the walkable ground: the path runs straight into it,
    // and only being stuck shows it is there.
    GoWorld w(0, false);
    GameObject& crate = w.box("Crate", Vec3(0.3f, 0.6f, 5), Vec3(2.5f, 1.2f, 0.8f));
    crate.addComponent<physics::RigidBody>().setKinematic(true);
    auto [result, out] = w.play("go goal within 30\n");
    EXPECT_TRUE(result.ok()) << out;
    EXPECT_LE(w.toGoal(), app::kArriveDistance + 0.1f);
}

TEST(Go, FailsWithWhatItSaw) {
    struct Case {
        const char* script;
        const char* saw;
    };
    for (const Case& c :
         {Case{"go goal within 1\n", "saw: not there within 1 s: the hero stands at ("},
          Case{"go island\n", "saw: no path to island at (100.0, 0.0, 0.0)"},
          Case{"go nowhere\n", "saw: no object nowhere"}}) {
        GoWorld w;
        w.box("Island", Vec3(100, -0.5f, 0), Vec3(6, 1, 6));
        w.world.createObject("island").transform().setPosition(Vec3(100, 0, 0));
        auto [result, out] = w.play(c.script);
        EXPECT_EQ(result.failed, 1) << c.script;
        EXPECT_NE(out.find(c.saw), std::string::npos) << out;
    }
}

TEST(Go, RefusesAHeroOnAWall) {
    GoWorld w;
    w.hero->getComponent<game::player::ThirdPersonCharacter>()->CameraMode =
        game::player::CharacterCameraMode::Crawller;
    auto [result, out] = w.play("go goal\n");
    EXPECT_EQ(result.failed, 1);
    EXPECT_NE(out.find("saw: the hero crawls on a wall"), std::string::npos) << out;
}

TEST(Go, StopsWhenAStopIsAsked) {
    GoWorld w;
    int frames = 0;
    app::ScenarioRunner runner(w.world, kGoFrame, [&] {
        w.world.frame(kGoFrame);
        ++frames;
    });
    runner.setStopCheck([&] { return frames >= 10; });
    std::ostringstream out;
    EXPECT_FALSE(runner.run(app::parseScenario("go goal within 86400\n"), out).ok());
    EXPECT_EQ(frames, 10);
    EXPECT_NE(out.str().find("saw: stopped by an interrupt"), std::string::npos) << out.str();
}

TEST(Go, NeverMovesTheHeroItself) {
    // With his controls switched off the stick moves nothing, so neither does go.
    GoWorld w;
    w.control->setEnabled(false);
    const Vec3 start = w.hero->transform().position();
    auto [result, out] = w.play("go goal within 3\n");
    EXPECT_EQ(result.failed, 1) << out;
    EXPECT_LT(glm::distance(w.hero->transform().position(), start), 0.2f);
}

TEST(Face, TurnsTheViewThroughTheMouse) {
    GoWorld w;
    GameObject& mark = w.world.createObject("mark");
    mark.transform().setPosition(Vec3(-15, 1, -4));  // behind and to the left
    auto [result, out] = w.play("face mark within 5\n");
    EXPECT_TRUE(result.ok()) << out;
    const Transform& view = render::Camera::main(w.world)->gameObject().transform();
    const Vec3 want = glm::normalize(mark.transform().position() - view.position());
    EXPECT_GT(glm::dot(view.forward(), want), std::cos(5.0f * kDegToRad));
    // The mouse is let go.
    w.world.frame(kGoFrame);
    EXPECT_EQ(w.world.ensureSystem<input::Input>().axis("Mouse X"), 0.0f);
}

TEST(Face, FailsWhenTheViewCannotGetThere) {
    // Straight below the camera is beyond the orbit camera's lowest pitch.
    GoWorld w;
    const Vec3 below =
        render::Camera::main(w.world)->gameObject().transform().position() - Vec3(0, 30, 0);
    w.world.createObject("underfoot").transform().setPosition(below);
    auto [result, out] = w.play("face underfoot within 1\n");
    EXPECT_EQ(result.failed, 1);
    EXPECT_NE(out.find("saw: not within 1 s: the view looks"), std::string::npos) << out;
}

}  // namespace
