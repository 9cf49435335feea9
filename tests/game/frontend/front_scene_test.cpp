// The splash's consent, stored once per installation, and the main menu's coins, links,
// exit dialog, share button and the switch that opens it on the character selection.

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/frontend/ads_loading.h"
#include "game/frontend/load_splash.h"
#include "game/frontend/main_menu_script.h"
#include "game/frontend/native_share_scrript.h"
#include "game/services/ads_manager.h"

namespace game::frontend {
namespace {

using namespace engine;

// Steps a World by hand, a sixtieth of a second per frame, and checks what the frontend scripts
// leave in the prefs, the current scene, the device's records and the objects' active flags.
// Splash registers its scenes and builds the first one in its constructor, while MainMenuTest
// leaves the call to build() to the test, so that prefs and the static switch can be set before
// the menu starts. Timed checks stop just short of a deadline, assert that nothing has changed,
// then step past it.
constexpr double kFrontFrame = 1.0 / 60.0;

void run(World& world, double seconds) {
    // Rounded rather than truncated: 3.9 s is 234 frames, and a quotient that floating point puts
    // just below 234 must not lose one.
    for (long i = std::lround(seconds / kFrontFrame); i > 0; --i)
        world.frame(kFrontFrame);
}

// The splash scene and the scene after it; the store outlives the run, as a device's does.
class Splash {
  public:
    explicit Splash(World& w) : world(w) {
        world.scenes().addScene("Splash", [this](World& sw) {
            GameObject& o = sw.createObject("splash");
            o.setActive(false);
            auto& splash = o.addComponent<LoadSplash>();
            // Runs again at each load of the scene, so the pointer moves on to the newest card.
            consent = &sw.createObject("consent");
            splash.consent = *consent;
            splash.privacyAddress = "https://example.com/privacy";
            o.setActive(true);
        });
        world.scenes().addScene("MainMenu", [](World& sw) { sw.createObject("menu"); });
        world.scenes().buildNow(0);
    }
    // Looked up afresh on each call because a reload makes a new component; call it only while the
    // splash scene is loaded, since the result of find is dereferenced at once.
    LoadSplash& splash() { return *world.find("splash")->getComponent<LoadSplash>(); }

    World& world;
    GameObject* consent = nullptr;
};

TEST(LoadSplashTest, ConsentIsStoredAtOnceAndAskedOnlyOnTheFirstRun) {
    World world;
    Splash s(world);
    world.frame(kFrontFrame);
    EXPECT_EQ(world.prefs().getInt("Consent"), 1) << "written before the player answers";
    EXPECT_TRUE(s.consent->activeSelf());
    run(world, 10);
    EXPECT_EQ(world.scenes().currentName(), "Splash") << "the card waits for an answer";

    s.splash().AcceptConsent();
    s.splash().AcceptConsent();
    EXPECT_FALSE(s.consent->activeSelf());
    EXPECT_EQ(world.prefs().getInt("ConsentValue"), kConsentGiven);
    // 234 frames here and 12 below make 4.1 s, so the load must land between 3.9 and 4.1 s after
    // the answer.
    run(world, 3.9);
    EXPECT_EQ(world.scenes().currentName(), "Splash");
    const int loads = world.scenes().loadsCompleted();
    run(world, 0.2);
    EXPECT_EQ(world.scenes().currentName(), "MainMenu");
    EXPECT_EQ(world.scenes().loadsCompleted(), loads + 1) << "two answers, one load";

    // The next run: no card, the menu after the splash time.
    world.scenes().loadScene("Splash");
    // With consent stored, the wait starts from the scene load itself; two frames let the scene be
    // swapped in before the card is looked for.
    world.frame(kFrontFrame);
    world.frame(kFrontFrame);
    EXPECT_FALSE(world.find("consent"));
    run(world, 4.1);
    EXPECT_EQ(world.scenes().currentName(), "MainMenu");
}

TEST(LoadSplashTest, ARefusalIsStoredAndThePrivacyPageOpensThroughTheSafeOpener) {
    World world;
    Splash s(world);
    world.frame(kFrontFrame);
    s.splash().PrivacyPolicy();
    ASSERT_EQ(world.device().openedAddresses().size(), 1u);
    EXPECT_EQ(world.device().openedAddresses()[0], "https://example.com/privacy");
    // The list still holds one address after this call, so an address with a file scheme is
    // dropped, not opened.
    s.splash().privacyAddress = "file:///etc/passwd";
    s.splash().PrivacyPolicy();
    EXPECT_EQ(world.device().openedAddresses().size(), 1u);

    s.splash().DeclineConsent();
    // Checked apart from the value, so that a stored refusal is told from a key that was never
    // written.
    EXPECT_TRUE(world.prefs().hasKey("ConsentValue"));
    EXPECT_EQ(world.prefs().getInt("ConsentValue"), kConsentRefused);
}

TEST(AdsLoadingTest, HandsOverToTheNextSceneAfterFiveSecondsOfGameTime) {
    World world;
    world.scenes().addScene("Adverts",
                            [](World& w) { w.createObject("ads").addComponent<Ads_Loading>(); });
    world.scenes().addScene("MainMenu", [](World& w) { w.createObject("menu"); });
    world.scenes().buildNow(0);
    // Ten seconds of frames at scale 0 are twice the wait, so a timer on real time would have
    // fired.
    world.setTimeScale(0);
    run(world, 10);
    EXPECT_EQ(world.scenes().currentName(), "Adverts") << "a paused game waits";
    world.setTimeScale(1);
    run(world, 4.9);
    EXPECT_EQ(world.scenes().currentName(), "Adverts");
    run(world, 0.2);
    EXPECT_EQ(world.scenes().currentName(), "MainMenu");
}

class MainMenuTest : public ::testing::Test {
  protected:
    // checkmenu is static and outlives the fixture; left true, it would open the next test's menu
    // on the selection.
    void TearDown() override { MainMenu_Script::checkmenu = false; }

    MainMenu_Script& build() {
        GameObject& o = world.createObject("menu");
        o.setActive(false);
        auto& menu = o.addComponent<MainMenu_Script>();
        menu.links = o.addComponent<services::adsManager>();
        menu.feedbackAddress = "https://example.com/feedback";
        menu.coinsText = world.createObject("coins").addComponent<ui::Text>();
        menu.mainmenu = world.createObject("mainmenu");
        selection = &world.createObject("selection");
        selection->setActive(false);
        menu.playerselection = *selection;
        exitDialog = &world.createObject("exit");
        exitDialog->setActive(false);
        menu.dialogexit = *exitDialog;
        o.setActive(true);
        world.frame(kFrontFrame);
        return menu;
    }

    World world;
    GameObject* selection = nullptr;
    GameObject* exitDialog = nullptr;
};

TEST_F(MainMenuTest, ABalanceBelowZeroIsRepairedAndDailyCoinsReachStoreCounterAndCache) {
    world.prefs().setInt("Coins", -20);
    MainMenu_Script& menu = build();
    EXPECT_EQ(world.prefs().getInt("Coins"), 0);
    EXPECT_EQ(menu.coinsText->text(), "0");

    world.prefs().setInt("Coins", 300);
    // The stored 300 is the base: adding 700 to the 0 still on display would give 700, not 1000.
    menu.dailyRewardAddCoins(700);
    EXPECT_EQ(world.prefs().getInt("Coins"), 1000);
    EXPECT_EQ(menu.coinsText->text(), "1000");
    EXPECT_EQ(MainMenu_Script::coinsMainMenu, 1000);

    // Coins granted elsewhere (the coin video) show within a frame.
    world.prefs().setInt("Coins", 1500);
    world.frame(kFrontFrame);
    EXPECT_EQ(menu.coinsText->text(), "1500");
    EXPECT_EQ(MainMenu_Script::coinsMainMenu, 1500);
}

TEST_F(MainMenuTest, TheSwitchOpensOnTheSelectionAndTheExitDialogComesAndGoes) {
    MainMenu_Script::checkmenu = true;
    MainMenu_Script& menu = build();
    EXPECT_TRUE(selection->activeSelf());
    EXPECT_FALSE(menu.mainmenu->activeSelf());

    menu.Exit();
    EXPECT_TRUE(exitDialog->activeSelf());
    menu.ButtonNo();
    EXPECT_FALSE(exitDialog->activeSelf());
    EXPECT_FALSE(world.device().quitRequested());
    // The dialog is closed by now, so the quit request does not depend on it being shown.
    menu.ButtonYes();
    EXPECT_TRUE(world.device().quitRequested());
}

TEST_F(MainMenuTest, LinksOpenOnlyOnline) {
    MainMenu_Script& menu = build();
    world.device().setOffline(true);
    menu.FeedBack();
    EXPECT_TRUE(world.device().openedAddresses().empty());
    world.device().setOffline(false);
    // Exactly one address afterwards shows that the offline press was dropped, not kept for later.
    menu.FeedBack();
    ASSERT_EQ(world.device().openedAddresses().size(), 1u);
    EXPECT_EQ(world.device().openedAddresses()[0], "https://example.com/feedback");
}

TEST(NativeShareTest, TwoQuickPressesShareOnceAndTheNoteSaysSo) {
    World world;
    GameObject& o = world.createObject("share");
    auto& share = o.addComponent<NativeShareScrript>();
    share.shareText = "Super Hero\n";
    share.gameLink = "Get it: https://example.com/app";
    share.sharedNote = "Copied";
    auto& note = world.createObject("note").addComponent<ui::Text>();
    note.gameObject().setActive(false);
    share.status = note;
    share.shareImage();
    // No frame has run since the first press, so isProcessing is still set and this press is
    // ignored.
    share.shareImage();
    EXPECT_TRUE(share.isProcessing);
    world.frame(kFrontFrame);
    EXPECT_FALSE(share.isProcessing);
    ASSERT_EQ(world.device().sharedTexts().size(), 1u);
    // The two strings are joined as they are; the line break between them is the one ending
    // shareText.
    EXPECT_EQ(world.device().sharedTexts()[0], "Super Hero\nGet it: https://example.com/app");
    EXPECT_TRUE(note.gameObject().activeSelf());
    EXPECT_EQ(note.text(), "Copied");
    run(world, 3.1);
    EXPECT_FALSE(note.gameObject().activeSelf());
}

}  // namespace
}  // namespace game::frontend
