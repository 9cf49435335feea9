// Scene loads: immediate, background with held activation, persistent objects, reloads.
#include <gtest/gtest.h>

#include "engine/core/sequence.h"
#include "engine/core/world.h"

using namespace engine;

namespace {
constexpr double kSceneFrame = 1.0 / 60.0;

class ScenesTest : public ::testing::Test {
  protected:
    // Scenes are numbered in the order they are added, so Menu is 0 and Career is 1. buildNow
    // needs no frame: each test starts with menuPanel already in the world.
    void SetUp() override {
        world.scenes().addScene("Menu", [](World& w) { w.createObject("menuPanel"); });
        world.scenes().addScene("Career", [](World& w) { w.createObject("careerCamera"); });
        world.scenes().buildNow(0);
    }
    World world;
};
}  // namespace

TEST_F(ScenesTest, ImmediateLoadLetsTheCallerFinishItsStep) {
    struct Loader : Component {
        bool afterRequest = false;
        void onFrame() override {
            // The flag keeps the component from asking for the load again once the request has
            // been made and the old panel was still found.
            if (afterRequest) return;
            world().scenes().loadScene("Career");
            // The old scene is still whole for the rest of this step.
            afterRequest = world().find("menuPanel") != nullptr;
        }
    };
    auto& loader = world.find("menuPanel")->addComponent<Loader>();
    world.frame(kSceneFrame);
    // loader sits on menuPanel, so it has to be read here, before the next frame carries out the
    // load and destroys the panel with it.
    EXPECT_TRUE(loader.afterRequest);
    EXPECT_EQ(world.scenes().currentName(), "Menu");
    world.frame(kSceneFrame);
    EXPECT_EQ(world.scenes().currentName(), "Career");
    EXPECT_EQ(world.scenes().currentIndex(), 1);
    EXPECT_EQ(world.find("menuPanel"), nullptr);
    EXPECT_NE(world.find("careerCamera"), nullptr);
}

TEST_F(ScenesTest, BackgroundLoadHoldsAtNineTenthsUntilActivationIsAllowed) {
    auto load = world.scenes().loadSceneAsync("Career");
    ASSERT_TRUE(load);
    // Activation is held back before the first frame runs; otherwise the load could complete
    // before the test sees it waiting.
    load->allowSceneActivation = false;
    for (int i = 0; i < 50; ++i)
        world.frame(kSceneFrame);
    EXPECT_FLOAT_EQ(load->progress(), 0.9f);
    EXPECT_FALSE(load->isDone());
    EXPECT_EQ(world.scenes().currentName(), "Menu");

    load->allowSceneActivation = true;
    world.frame(kSceneFrame);
    EXPECT_TRUE(load->isDone());
    EXPECT_FLOAT_EQ(load->progress(), 1.0f);
    EXPECT_EQ(world.scenes().currentName(), "Career");
}

TEST_F(ScenesTest, PersistentObjectsSurviveEveryLoadAndReloadBuildsAnew) {
    GameObject& ads = world.createObject("adsManager");
    world.createObject("child", &ads.transform());
    // Only the parent is marked; its child survives the loads because it hangs under it.
    world.keepAcrossLoads(ads);
    GameObject* before = world.find("menuPanel");
    // The rebuilt panel has the same name, so only a weak handle to the old one can show that it
    // was replaced.
    Ref<GameObject> oldPanel(before);

    world.scenes().reloadCurrentScene();
    world.frame(kSceneFrame);
    EXPECT_FALSE(oldPanel) << "a reload builds the scene anew";
    EXPECT_NE(world.find("menuPanel"), nullptr);
    world.scenes().loadScene(1);
    world.frame(kSceneFrame);
    EXPECT_NE(world.find("adsManager"), nullptr);
    EXPECT_NE(world.find("adsManager/child"), nullptr);
    // The three are the build in SetUp, the reload and the load of scene 1.
    EXPECT_EQ(world.scenes().loadsCompleted(), 3);
}

TEST_F(ScenesTest, UnknownScenesAreRefusedWithALogLine) {
    EXPECT_FALSE(world.scenes().loadScene("Nowhere"));
    EXPECT_FALSE(world.scenes().loadScene(7));
    EXPECT_EQ(world.scenes().loadSceneAsync("Nowhere"), nullptr);
    EXPECT_TRUE(world.log().contains("Scene 'Nowhere' is not in the build"));
    EXPECT_TRUE(world.log().contains("Scene index 7 is not in the build (2 scenes)"));
    // A frame has to pass before the name is checked, since an accepted load would take effect
    // only there.
    world.frame(kSceneFrame);
    EXPECT_EQ(world.scenes().currentName(), "Menu");
}

TEST_F(ScenesTest, SequencesOfTheOldSceneEndWithIt) {
    struct Forever : Component {
        Sequence run() {
            for (;;)
                co_await wait::frame();
        }
    };
    auto& f = world.find("menuPanel")->addComponent<Forever>();
    f.startSequence(f.run());
    world.scenes().loadScene("Career");
    world.frame(kSceneFrame);
    // The loop in run never ends by itself, so the count can reach zero only because the load
    // destroyed the component that owns the sequence.
    EXPECT_EQ(world.sequences().count(), 0u);
}
