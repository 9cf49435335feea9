// The rewarded video of TessaryAdsManager: the single request in flight, its events, and
// the reward it grants.
#include <fmt/format.h>

#include "engine/core/world.h"
#include "game/flow/game_controller.h"
#include "game/frontend/levels_manager.h"
#include "game/frontend/main_menu_script.h"
#include "game/frontend/selection_controller.h"
#include "game/services/career_award.h"
#include "game/services/preference_manager.h"
#include "game/services/tessary_ads_manager.h"
#include "game/state/balance.h"
#include "game/state/prefs.h"

namespace game::services {

namespace {
constexpr std::int32_t kStoreCoinsReward = 500;

const char* trueFalse(bool b) {
    return b ? "True" : "False";
}

// Shows an award panel when its screen is live.
template <class Screen>
void activatePanel(const engine::Ref<Screen>& screen,
                   engine::Ref<engine::GameObject> Screen::*panel) {
    // Nothing happens if the screen is gone or its panel reference is empty, so a caller can name
    // several screens without asking which scene is loaded.
    if (Screen* s = screen.get())
        if (engine::GameObject* p = (s->*panel).get()) p->setActive(true);
}
}  // namespace

// ---- rewarded video ----

void TessaryAdsManager::LoadRewardedVideo() {
    // Standard exceptions stop here and go to failed(), so the close handler and ShowPexoRewarded
    // can ask for a load without a handler of their own.
    try {
        loadRewardedVideoOrThrow();
    } catch (const std::exception& e) {
        failed("LoadRewardedVideo", e);
    }
}

// Replaces the held ad in a fixed order: destroy, create, bind, mark as loading, load. A pending
// load or a video on screen ends the call early. An ad that is loaded but not yet shown does not:
// it is destroyed and requested anew.
void TessaryAdsManager::loadRewardedVideoOrThrow() {
    debug(fmt::format("QV >> Pexo:rad:isLoading:{}", trueFalse(isRewardedLoading)));
    if (isRewardedLoading) return;
    // A video on screen keeps its events (the reward among them); its close asks again.
    if (mRewardedShowing) return;
    if (rewardedAd) {
        try {
            rewardedAd->destroy();
        } catch (const std::exception&) {
            // It goes with its last reference anyway.
        }
    }
    // From this assignment on, the load handlers of the former ad no longer match rewardedAd, so a
    // late answer from it cannot change the loading flag.
    rewardedAd = network().createRewarded(RewardedAdKey);
    // Bound before loadAd, because an answer given inside that call would otherwise find no
    // handlers.
    bindRewardedEvents(*rewardedAd);
    debug("QV >> Pexo:rad:Request");
    // Set before the call: a network may answer (a failed load) inside it.
    isRewardedLoading = true;
    try {
        rewardedAd->loadAd(CreateAdRequest());
    } catch (...) {
        // After a throw no load event may come to clear the flag, and a flag left set would turn
        // away every later request. The rethrow lets LoadRewardedVideo report the error.
        isRewardedLoading = false;
        throw;
    }
}

// The two load handlers go through current(), while the show, reward and close handlers need only
// a live manager. Each one tests its Ref when called, since an event can arrive after the manager
// is gone.
void TessaryAdsManager::bindRewardedEvents(kits::ads::RewardedAd& ad) {
    engine::Ref<TessaryAdsManager> self(this);
    const kits::ads::RewardedAd* raw = &ad;
    // Load results of a request that has since been replaced say nothing about the current one.
    auto current = [self, raw]() -> TessaryAdsManager* {
        // raw is only compared and never dereferenced, so it may outlive the ad it points to.
        TessaryAdsManager* m = self.get();
        return m && m->rewardedAd.get() == raw ? m : nullptr;
    };
    ad.onAdLoaded = [current] {
        if (TessaryAdsManager* m = current()) {
            m->debug("QV >> Pexo:rad:Loaded");
            m->isRewardedLoading = false;
        }
    };
    // No retry starts here; a later call, such as ShowPexoRewarded finding nothing ready, makes
    // the next request.
    ad.onAdFailedToLoad = [current](const kits::ads::AdError&) {
        if (TessaryAdsManager* m = current()) {
            m->isRewardedLoading = false;
            m->debug("QV >> Pexo:rad:isLoading:False");
        }
    };
    ad.onAdOpening = [self] {
        if (TessaryAdsManager* m = self.get()) {
            m->isRewardedLoading = false;
            m->debug("QV >> Pexo:rad:Displaying");
        }
    };
    // Clearing mRewardedShowing lets LoadRewardedVideo work again. It is not called here, so the
    // ad stays held until the next load replaces it.
    ad.onAdFailedToShow = [self](const kits::ads::AdError& error) {
        if (TessaryAdsManager* m = self.get()) {
            m->isRewardedLoading = false;
            m->mRewardedShowing = false;
            m->debug(fmt::format("QV >> Pexo:rad:ShowError: {}", error.message));
        }
    };
    // The network's own Reward is ignored: what is granted depends on the kind that
    // ShowPexoRewardedVideo stored before the video began.
    ad.onUserEarnedReward = [self](const kits::ads::Reward&) {
        if (TessaryAdsManager* m = self.get()) {
            m->HandleRewardsGiven();
            m->debug("QV >> Pexo:rad:RewardGiven");
        }
    };
    ad.onAdClosed = [self] {
        if (TessaryAdsManager* m = self.get()) {
            m->isRewardedLoading = false;
            // Both flags must be down before LoadRewardedVideo is called, as either one would make
            // it return without a request.
            m->mRewardedShowing = false;
            m->debug("QV >> Pexo:rad:Closed");
            m->LoadRewardedVideo();
        }
    };
}

bool TessaryAdsManager::IsPexoRewardedAdReady() {
    try {
        return rewardedAd && rewardedAd->isLoaded();
    } catch (const std::exception& e) {
        failed("IsPexoRewardedAdReady", e);
        return false;
    }
}

// When no ad is ready, this call only starts a load. The kind is not stored and onAdLoaded does
// not start the video, so the player has to ask again.
void TessaryAdsManager::ShowPexoRewarded(RewardType _reward) {
    if (IsPexoRewardedAdReady()) {
        ShowPexoRewardedVideo(_reward);
        return;
    }
    debug("QV >> Pexo:rAd:NotLoaded:CheckVexaRad");
    LoadRewardedVideo();
}

void TessaryAdsManager::ShowPexoRewardedVideo(RewardType _reward) {
    // Stored before show() because HandleRewardsGiven reads the kind back from the preferences,
    // and the reward event may come inside that call.
    PreferenceManager::SetRewardStatus(world().prefs(), _reward);
    try {
        if (!rewardedAd) return;
        // Set before the call: a network may answer (failed to show, closed) inside it.
        mRewardedShowing = true;
        rewardedAd->show();
    } catch (const std::exception& e) {
        // No close event is certain after a throw, and a flag left set would block every later
        // load.
        mRewardedShowing = false;
        failed("ShowPexoRewardedVideo", e);
    }
}

void TessaryAdsManager::HandleRewardsGiven() {
    const RewardType kind = PreferenceManager::GetRewardStatus(world().prefs());
    switch (kind) {
        case RewardType::STORE_COINS:
            debug("QV >> STORE_COINS has been rewarded");
            activatePanel(frontend::MainMenu_Script::instance,
                          &frontend::MainMenu_Script::dialogawardPanel);
            activatePanel(frontend::LevelsManager::instance,
                          &frontend::LevelsManager::RewardSuccessPanel);
            activatePanel(flow::Game_Controller::instance,
                          &flow::Game_Controller::dialogawardPanel);
            activateCareerAwardPanel();
            // The sum is clamped, so a balance of 2147483400 ends at 2147483647 instead of
            // wrapping.
            state::addToBalance(world(), state::prefs::kCoins, kStoreCoinsReward);
            break;
        case RewardType::UNLOCK_SKINS: {
            activatePanel(frontend::SelectionController::instance,
                          &frontend::SelectionController::dialogawardPanel);
            debug("QV >> UNLOCK_SKINS has been rewarded");
            // Each outfit's key receives its own number (Players0 = 0, Players1 = 1, Players2 =
            // 2), which is the value isOwned looks for.
            for (int k = 0; k < state::prefs::kOutfitCount; ++k)
                state::prefs::markOwned(world().prefs(), state::prefs::kPlayersPrefix, k);
            // Reloading comes after the writes, so whatever reads ownership while the scene is
            // rebuilt finds the outfits owned.
            world().scenes().reloadCurrentScene();
            break;
        }
        case RewardType::UNLOCK_MASK:
            debug("QV >> UNLOCK_MASK has been rewarded");
            break;
        case RewardType::REVIVE:
            debug("QV >> REVIVE has been rewarded");
            break;
        default:
            debug(fmt::format("QV >> RewardType {} is not a reward; nothing given",
                              static_cast<int>(kind)));
            break;
    }
}

}  // namespace game::services
