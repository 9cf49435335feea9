// The two loading procedures: the bar that fills a hundredth a frame and lets the scene in
// only once full, held at 0.9 however fast the load is; and the loading screen by build
// index with its typed caption.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/flow/active_loading.h"
#include "game/flow/load_scene.h"

namespace game::flow {
namespace {

using namespace engine;

// Drives the two loading procedures frame by frame in a small world with two scenes. The fixture
// builds "Start", whose objects hold the bar and the text, and registers "Next" as the scene to
// arrive. Tests start a procedure, step a counted number of frames and ask arrived(), so an early
// or late activation shows up as a wrong count. The pointers to Start's objects are read only
// before "Next" arrives.
constexpr double kFrame = 1.0 / 60.0;

class Loading : public ::testing::Test {
  protected:
    // Scenes get their build index from the order of registration: "Start" is 0 and "Next" is 1,
    // the number load_screen is given below. The bar starts at 0 because activeLoading goes on
    // from the fill it finds.
    void SetUp() override {
        world.scenes().addScene("Start", [this](World& w) {
            owner = &w.createObject("owner").addComponent<Owner>();
            GameObject& bar = w.createObject("bar");
            image = &bar.addComponent<ui::Image>();
            image->setFillAmount(0);
            text = &w.createObject("text").addComponent<ui::Text>();
        });
        world.scenes().addScene("Next", [](World& w) { w.createObject("next"); });
        world.scenes().buildNow(0);
        world.frame(kFrame);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            world.frame(kFrame);
    }
    bool arrived() const { return world.scenes().currentName() == "Next"; }

    // An empty component, there only to have something in the scene that can run the sequence.
    struct Owner : Component {};
    World world;
    Owner* owner = nullptr;
    ui::Image* image = nullptr;
    ui::Text* text = nullptr;
};

// A hundredth has no exact float value, so a hundred additions end just under 1. The caption
// rounds and already reads 100%, yet the scene must wait: frame 101 clamps the fill to 1 and frame
// 102 brings the scene in.
TEST_F(Loading, TheSceneArrivesOnlyAfterTheHundredAndFirstFrameOfTheBar) {
    owner->startSequence(activeLoading(world, *image, *text, "Next"));
    // The first frame after the start fills the first hundredth.
    frames(37);
    EXPECT_EQ(text->text(), "<size=35>37%</size>");
    frames(63);
    ASSERT_FALSE(arrived());
    EXPECT_LT(image->fillAmount(), 1.0f) << "100 single-precision hundredths stay below 1";
    EXPECT_EQ(text->text(), "<size=35>100%</size>");
    frames(1);
    ASSERT_FALSE(arrived());
    EXPECT_EQ(image->fillAmount(), 1.0f) << "the clamp fills it on frame 101";
    frames(1);
    EXPECT_TRUE(arrived());
}

TEST_F(Loading, RunsWhileTheGameIsPausedAndABarSetInTheSceneShortensIt) {
    world.setTimeScale(0);
    image->setFillAmount(0.5f);
    owner->startSequence(activeLoading(world, *image, *text, "Next"));
    frames(51);
    EXPECT_FALSE(arrived());
    frames(2);
    EXPECT_TRUE(arrived());
}

// With no image to hold the fill, the procedure keeps the same count: still waiting after 101
// frames, arrived on the 102nd.
TEST_F(Loading, WithoutABarTheLoadStillEnds) {
    owner->startSequence(activeLoading(world, nullptr, *text, "Next"));
    frames(101);
    EXPECT_FALSE(arrived());
    frames(1);
    EXPECT_TRUE(arrived());
}

// The percentage is rounded, not cut: 0.999 gives 99.9 and shows as 100%.
TEST(LoadingCaption, ShowsWholePercentages) {
    for (const auto& [fill, caption] :
         {std::pair{0.0f, "<size=35>0%</size>"}, std::pair{0.37f, "<size=35>37%</size>"},
          std::pair{0.999f, "<size=35>100%</size>"}, std::pair{1.0f, "<size=35>100%</size>"}})
        EXPECT_EQ(loadingCaption(fill), caption) << fill;
}

TEST_F(Loading, TheLoadingScreenShowsTheLoadsProgressAndIsFullAtNinetyPercent) {
    GameObject& screenObject = world.createObject("screen");
    auto& screen = screenObject.addComponent<Load_Scene>();
    GameObject& panel = world.createObject("panel");
    panel.setActive(false);
    screen.load = panel;
    screen.filling = *image;
    screen.load_screen(1);
    EXPECT_TRUE(panel.activeSelf());
    ASSERT_TRUE(screen.asyn);
    EXPECT_EQ(screen.asyn->sceneName(), "Next");
    // The engine's load is ready at once; held, it stands at 0.9 and the bar jumps to full.
    frames(1);
    EXPECT_EQ(image->fillAmount(), 1.0f);
    frames(2);
    EXPECT_TRUE(arrived());
}

TEST_F(Loading, TheCaptionIsTypedOntoWhatItShowsAtItsSpeed) {
    GameObject& screenObject = world.createObject("screen");
    auto& screen = screenObject.addComponent<Load_Scene>();
    text->setText("> ");
    screen.dailog = *text;
    screen.sentences = "Go\u00e9!";
    // A speed of 0 still puts one character in each frame; the first is typed within the Chating
    // call itself.
    screen.TypingSpeed = 0;
    screen.Chating();
    EXPECT_EQ(text->text(), "> G");
    frames(1);
    EXPECT_EQ(text->text(), "> Go");
    frames(1);
    EXPECT_EQ(text->text(), "> Go\u00e9") << "a character is never cut in two";
    frames(5);
    EXPECT_EQ(text->text(), "> Go\u00e9!");

    text->setText("");
    screen.TypingSpeed = 0.5f;
    screen.sentences = "ab";
    screen.Chating();
    // Half a second is 30 frames, so 29 frames after "a" the second letter is still due, and by
    // frame 31 it is there.
    frames(29);
    EXPECT_EQ(text->text(), "a");
    frames(2);
    EXPECT_EQ(text->text(), "ab");
}

}  // namespace
}  // namespace game::flow
