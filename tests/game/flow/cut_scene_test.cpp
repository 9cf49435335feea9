// The cut scenes over game time: the target shot hides the HUD and gives it back, the phone
// call splits the screen and ends with the controls back, and a call with a missing part
// gives control back at once.
#include <gtest/gtest.h>

#include <filesystem>

#include "career_fixture.h"
#include "engine/anim/animator.h"
#include "engine/anim/controller_loader.h"
#include "engine/render/camera.h"
#include "game/flow/conversation_script.h"
#include "game/flow/cut_scene1.h"
#include "game/flow/cut_scene_statement.h"
#include "kits/behaviour/orbit_camera.h"
#include "kits/camera/smooth_follow.h"
#include "kits/vehicle/vehicle_physics.h"

using namespace careertest;
using game::flow::Conversation_Script;
using game::flow::CutScene1;
using game::flow::cutSceneStatement;
using game::state::Global_Script;

namespace {

// The environment variable wins. Otherwise the path is derived from this source file: the first
// parent_path drops the file name and the other three climb out of flow, game and tests to the
// root that holds data.
std::filesystem::path sourceDir() {
    if (const char* dir = std::getenv("SUPERHERO_SOURCE_DIR")) return dir;
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
}

// Counts lines that contain the text, so a message logged twice is noticed. The cast is there to
// reach log() from a const World; nothing is modified.
std::size_t linesWith(const World& w, std::string_view part) {
    std::size_t n = 0;
    for (const auto& l : const_cast<World&>(w).log().lines())
        if (l.find(part) != std::string::npos) ++n;
    return n;
}

// The career fixture plus the camera rig, a hero who can take a call and the conversation.
class CutScenes : public ::testing::Test {
  protected:
    // Called by each test instead of SetUp because the career level differs. It returns void, as
    // ASSERT_TRUE requires.
    void build(int level) {
        f = std::make_unique<CareerFixture>(level);
        World& w = f->world;
        GameObject& rig = w.createObject("PlayerCamera");
        orbit = &rig.addComponent<kits::behaviour::OrbitCamera>();
        GameObject& cam = w.createObject("Main Camera", &rig.transform());
        cam.transform().setLocalPosition({0.5f, 2, -4});
        camera = &cam.addComponent<render::Camera>();
        follow = &cam.addComponent<kits::camera::SmoothFollow>();
        follow->setEnabled(false);

        GameObject& hero = f->object("hero");
        // The hero gets a real controller from the data folder because the phone call sets its
        // "Call" parameter, which the tests read back.
        auto loaded = anim::loadControllerFile((sourceDir() / "data/anim/civilian.json").string());
        ASSERT_TRUE(loaded) << loaded.error;
        animator = &hero.addComponent<anim::Animator>();
        animator->setController(loaded.controller);

        GameObject& talkObject = w.createObject("conversation");
        talk = &talkObject.addComponent<Conversation_Script>();
        talk->statementPanel = panel(w, "conversationPanel", false);
        talk->buttonEnable = panel(w, "continue", false);
        talk->missionbottom = w.createObject("line1").addComponent<ui::Text>();
        talk->missionbottom1 = w.createObject("line2").addComponent<ui::Text>();
        // The two lists run in parallel: entry 0 of both is the accident talk and entry 1 the
        // robbery talk, chosen by Global_Script::CutSceneVar. The two first lines begin with
        // different letters, which ConversationChoice relies on.
        talk->bottomstatements = {"Sparks everywhere!", "Help, robbers!"};
        talk->bottomstatements1 = {"On my way.", "Hold on."};

        // Created inactive so that the component's fields can be filled before enabling it starts
        // the scene.
        GameObject& sceneObject = panel(w, "phoneCallScene", false);
        talk->disableCutScenes = {panel(w, "accidentScene", false), sceneObject};
        call = &sceneObject.addComponent<cutSceneStatement>();
        call->mainCamera = rig;
        call->player = hero;
        call->driverCamera = panel(w, "driverCamera", false);
        // The call and the conversation share this one panel.
        call->statmentPanelObj = talk->statementPanel;
        call->robberobj = panel(w, "robbersWaiting", true);
        call->robberobj1 = panel(w, "robbers", false);
        call->target.emplace_back(panel(w, "callView"));
    }
    // These statics outlive the test. The world itself still exists here, since f is released with
    // the fixture object after TearDown.
    void TearDown() override {
        Global_Script::CutSceneVar = 0;
        Global_Script::CurrLevelPlay = 0;
        Global_Script::CurrStatement = 0;
    }
    bool hudShown() { return f->object("completeUI").activeSelf(); }
    // Compares within a small tolerance because edges such as 0.52 and 0.48 have no exact float
    // value.
    void expectViewport(render::ScreenRect r) {
        const render::ScreenRect v = camera->viewport();
        EXPECT_NEAR(v.x, r.x, 1e-5f);
        EXPECT_NEAR(v.y, r.y, 1e-5f);
        EXPECT_NEAR(v.width, r.width, 1e-5f);
        EXPECT_NEAR(v.height, r.height, 1e-5f);
    }

    // Owns the world that the pointers below refer into; they are valid from build() until the
    // fixture goes.
    std::unique_ptr<CareerFixture> f;
    kits::behaviour::OrbitCamera* orbit = nullptr;
    render::Camera* camera = nullptr;
    kits::camera::SmoothFollow* follow = nullptr;
    anim::Animator* animator = nullptr;
    Conversation_Script* talk = nullptr;
    cutSceneStatement* call = nullptr;
};

// The checks fall at 2.9 s and 3.1 s, on either side of the shot's 3 s.
TEST_F(CutScenes, TargetShotHidesTheHudForThreeSecondsThenGivesControlBack) {
    build(1);
    GameObject& shotObject = panel(f->world, "shot", false);
    auto& shot = shotObject.addComponent<CutScene1>();
    shot.target = panel(f->world, "shotTarget");
    shot.mainCamera = *f->world.find("PlayerCamera");
    shot.player = f->object("hero");
    // Recorded before the shot, because follow takes the camera out of its seat while it runs.
    const Vec3 seated = follow->transform().localPosition();

    shotObject.setActive(true);
    f->run(0.1);
    EXPECT_FALSE(hudShown());
    EXPECT_TRUE(follow->enabled());
    EXPECT_EQ(follow->target.get(), shot.target.get());
    EXPECT_FALSE(orbit->enabled());
    f->run(2.8);
    EXPECT_FALSE(hudShown()) << "the shot lasts 3 s";
    f->run(0.2);
    EXPECT_TRUE(hudShown());
    EXPECT_FALSE(follow->enabled());
    EXPECT_TRUE(orbit->enabled());
    EXPECT_EQ(follow->transform().localPosition(), seated) << "the camera is back in its rig";

    // Enabling it again repeats the shot.
    shotObject.setActive(false);
    // Each enabling must start a fresh 3 s: 1 s in the HUD is hidden again, and at 3.1 s it is
    // back.
    shotObject.setActive(true);
    f->run(1);
    EXPECT_FALSE(hudShown());
    f->run(2.1);
    EXPECT_TRUE(hudShown());
}

// Career level 2 is the driving mission. The vehicle's physics must be off at 2.9 s, so the car
// can't be driven during the shot, and on at 3.1 s.
TEST_F(CutScenes, MissionVehicleIsDrivableOnlyAfterTheShotInTheDrivingMission) {
    build(2);
    GameObject& car = f->object("missionVehicle");
    car.setActive(true);
    auto& physics = car.addComponent<kits::vehicle::VehiclePhysics>();
    GameObject& shotObject = panel(f->world, "shot", false);
    auto& shot = shotObject.addComponent<CutScene1>();
    shot.target = car;
    shot.mainCamera = *f->world.find("PlayerCamera");

    shotObject.setActive(true);
    f->run(2.9);
    EXPECT_FALSE(physics.enabled());
    f->run(0.2);
    EXPECT_TRUE(physics.enabled());
}

// No frame runs between enabling the shot and the checks, so control has to come back inside the
// enabling itself.
TEST_F(CutScenes, TargetShotWithNothingToShowLogsAndGivesControlBackAtOnce) {
    build(1);
    f->controller().ClearUI(true);
    GameObject& shotObject = panel(f->world, "shot", false);
    shotObject.addComponent<CutScene1>().mainCamera = *f->world.find("PlayerCamera");
    shotObject.setActive(true);
    EXPECT_TRUE(hudShown());
    EXPECT_TRUE(orbit->enabled());
    EXPECT_EQ(linesWith(f->world, "no target"), 1u);
}

// The two stored preferences, the scene's own conversation number, and the number that must be
// chosen.
struct ConversationCase {
    int cutScene0, cutScene1, own, expected;
};
class ConversationChoice : public CutScenes,
                           public ::testing::WithParamInterface<ConversationCase> {};

// A preference arms its conversation when it is 1. With both at 1 the second wins, giving 1; with
// {2, 2} neither is armed, so the scene's own number 0 is used.
TEST_P(ConversationChoice, ArmedMissionPicksTheTextsAndTheLaterTestWins) {
    const auto& tc = GetParam();
    build(0);
    f->world.prefs().setInt("CutScene0", tc.cutScene0);
    f->world.prefs().setInt("CutScene1", tc.cutScene1);
    call->conversation = tc.own;
    // Starts from the wrong number on purpose, so the test passes only if the scene sets the value
    // itself.
    Global_Script::CutSceneVar = 1 - tc.expected;  // a value left by an earlier scene
    call->gameObject().setActive(true);
    call->attendCall();
    EXPECT_EQ(Global_Script::CutSceneVar, tc.expected);
    // The panel opens 7 s after answering and the line is then typed out, so at 8.6 s it may be
    // unfinished. That is why one letter is compared: S for the first talk, H for the second.
    f->run(8.6);
    EXPECT_EQ(f->world.find("line1")->getComponent<ui::Text>()->text().substr(0, 1),
              talk->bottomstatements[static_cast<std::size_t>(tc.expected)].substr(0, 1));
}

INSTANTIATE_TEST_SUITE_P(Prefs, ConversationChoice,
                         ::testing::Values(ConversationCase{1, 1, 0, 1},
                                           ConversationCase{1, 0, 1, 0},
                                           ConversationCase{0, 1, 0, 1},
                                           ConversationCase{2, 2, 0, 0},
                                           ConversationCase{0, 0, 1, 1}));

// Follows one call by the clock: the scene's own view at 0.1 s, the split screen by 2.1 s, no
// panel yet at 6.8 s, the panel at 7.3 s and the continue button by 20.3 s.
TEST_F(CutScenes, PhoneCallSplitsTheScreenTypesTheTalkAndEndsWithControlsBack) {
    build(0);
    CareerGamePlayManager& m = f->controller();
    // Level 0 is still hidden, so setting the scene active under it doesn't start it; it starts
    // when answering shows the level.
    call->gameObject().transform().setParent(&m.levels[0]->transform());
    call->gameObject().setActive(true);
    m.ClearUI(true);

    m.attendCall();  // the answer button: arms the level, which enables the scene
    f->run(0.1);
    EXPECT_TRUE(follow->enabled()) << "the scene opens on its first target";
    EXPECT_EQ(follow->target.get(), call->target[0].get());
    f->run(2.0);
    EXPECT_TRUE(f->object("driverCamera").activeSelf());
    // The main camera keeps the right part of the screen: 0.52 + 0.48 reaches the edge.
    expectViewport({0.52f, 0, 0.48f, 1});
    EXPECT_TRUE(animator->getBool("Call"));
    EXPECT_TRUE(orbit->enabled());
    EXPECT_FALSE(follow->enabled());
    f->run(4.7);
    EXPECT_FALSE(f->object("conversationPanel").activeSelf());
    f->run(0.5);
    EXPECT_TRUE(f->object("conversationPanel").activeSelf()) << "shown 7 s after answering";
    f->run(13);
    ASSERT_TRUE(f->object("continue").activeSelf());
    EXPECT_EQ(f->world.find("line2")->getComponent<ui::Text>()->text(), "Hold on.");

    // The hero walked off meanwhile; the end does not care where he is.
    f->object("hero").transform().setPosition({30, 0, 12});
    // Ends the talk directly, with no frame before the checks, so the viewport, the controls and
    // the robbers must all change within this call.
    talk->disableobjects();
    expectViewport({0, 0, 1, 1});
    EXPECT_FALSE(animator->getBool("Call"));
    EXPECT_FALSE(f->object("driverCamera").activeSelf());
    EXPECT_TRUE(hudShown());
    EXPECT_TRUE(f->object("playerJoystick").activeSelf());
    EXPECT_FALSE(f->object("robbersWaiting").activeSelf());
    EXPECT_TRUE(f->object("robbers").activeSelf()) << "the robbers are released";
    EXPECT_FALSE(call->gameObject().activeSelf());
}

// With an empty target list there is no first view to open on, so the scene must leave orbit and
// follow as they were.
TEST_F(CutScenes, CallSceneWithNothingToShowLeavesTheViewWithTheHero) {
    build(0);
    call->target.clear();
    call->gameObject().setActive(true);
    EXPECT_TRUE(orbit->enabled());
    EXPECT_FALSE(follow->enabled());
}

// Which part to take away and the words the log must then contain.
struct MissingCase {
    const char* name;
    bool dropCamera;
    bool dropTexts;
    const char* line;
};
class MissingPart : public CutScenes, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingPart, CallLogsOneLineAndGivesControlBackAtOnce) {
    const auto& tc = GetParam();
    build(0);
    // Parts are removed before the scene is enabled, so they are already absent when it starts.
    if (tc.dropCamera) call->driverCamera.reset();
    if (tc.dropTexts) talk->bottomstatements1.clear();
    f->controller().ClearUI(true);
    call->gameObject().setActive(true);
    f->controller().checkCall();
    EXPECT_EQ(linesWith(f->world, tc.line), 1u);
    EXPECT_TRUE(hudShown());
    EXPECT_TRUE(f->object("playerJoystick").activeSelf());
    expectViewport({0, 0, 1, 1});
    EXPECT_TRUE(orbit->enabled());
    EXPECT_FALSE(follow->enabled());
    EXPECT_TRUE(f->object("robbers").activeSelf());
    // Runs past the 7 s at which the panel would normally open, to show that the abandoned call
    // leaves no delayed step behind.
    f->run(10);
    EXPECT_FALSE(f->object("conversationPanel").activeSelf());
}

// The names become test name suffixes unchanged, so keep them to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Parts, MissingPart,
                         ::testing::Values(MissingCase{"camera", true, false, "no second camera"},
                                           MissingCase{"texts", false, true,
                                                       "no conversation text"}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
