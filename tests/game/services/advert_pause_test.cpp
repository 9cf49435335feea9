// A full-screen advert holds the game's time and sound while it is up and gives both back
// when it closes; a change made while it was up (a revive) is kept.
#include <gtest/gtest.h>

#include "ads_test_scene.h"
#include "engine/audio/audio_system.h"
#include "game/services/advert_pause.h"

namespace adstest {
namespace {

class AdvertPauseTest : public AdsWorld {
  protected:
    AdvertPauseTest() {
        world.ensureSystem<game::services::AdvertPause>();
        audio = &world.ensureSystem<engine::audio::AudioSystem>();
    }
    // The interstitial, loaded and put on screen.
    kits::ads::AdPanel& showInterstitial() {
        auto& m = start();
        run(kLatency + kDt);
        EXPECT_TRUE(m.ShowInterstitial());
        run(kDt);
        kits::ads::AdPanel* panel = ads->network.showingPanel();
        EXPECT_NE(panel, nullptr);
        return *panel;
    }
    engine::audio::AudioSystem* audio = nullptr;
};

TEST_F(AdvertPauseTest, TimeAndSoundHoldWhileTheAdvertIsUpAndComeBackAfter) {
    kits::ads::AdPanel& panel = showInterstitial();
    EXPECT_EQ(world.time().timeScale, 0.0f);
    EXPECT_TRUE(audio->paused());
    run(settings.simulation.interstitialSeconds + kDt);
    ASSERT_TRUE(panel.close());
    run(2 * kDt);
    EXPECT_EQ(world.time().timeScale, 1.0f);
    EXPECT_FALSE(audio->paused());
}

TEST_F(AdvertPauseTest, APausedGameStaysPausedAfterTheAdvert) {
    world.setTimeScale(0);
    audio->setPaused(true);
    kits::ads::AdPanel& panel = showInterstitial();
    run(settings.simulation.interstitialSeconds + kDt);
    ASSERT_TRUE(panel.close());
    run(2 * kDt);
    EXPECT_EQ(world.time().timeScale, 0.0f);
    EXPECT_TRUE(audio->paused());
}

TEST_F(AdvertPauseTest, TimeResumedWhileTheAdvertWasUpIsKept) {
    world.setTimeScale(0);
    kits::ads::AdPanel& panel = showInterstitial();
    run(settings.simulation.interstitialSeconds + kDt);
    world.setTimeScale(1);  // a revive reward resumes the level as the advert closes
    ASSERT_TRUE(panel.close());
    run(2 * kDt);
    EXPECT_EQ(world.time().timeScale, 1.0f);
}

}  // namespace
}  // namespace adstest
