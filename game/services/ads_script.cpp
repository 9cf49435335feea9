/*
 * Forwards each advert request to the TessaryAdsManager that is live at the moment of the call.
 * The manager is looked up every time and not kept, so one that appears later is still used. The
 * named operations exist only once onCreate has run.
 */
#include "game/services/ads_script.h"

#include "game/services/tessary_ads_manager.h"

namespace game::services {

void AdsScript::onCreate() {
    defineOperation("ShowSmallBanner", [this] { ShowSmallBanner(); });
    defineOperation("HideSmallBanner", [this] { HideSmallBanner(); });
    defineOperation("ShowMediumBanner", [this] { ShowMediumBanner(); });
    defineOperation("HideMediumBanner", [this] { HideMediumBanner(); });
    defineOperation("ShowInterstitial", [this] { ShowInterstitial(); });
}

void AdsScript::ShowSmallBanner() {
    if (auto* m = TessaryAdsManager::Instance.get()) m->ShowSmallPexoBanner();
}

void AdsScript::HideSmallBanner() {
    if (auto* m = TessaryAdsManager::Instance.get()) m->HideSmallPexoBanner();
}

// Medium here is the manager's large banner; HideMediumBanner must stay paired with it.
void AdsScript::ShowMediumBanner() {
    if (auto* m = TessaryAdsManager::Instance.get()) m->ShowLargePexoBanner();
}

void AdsScript::HideMediumBanner() {
    if (auto* m = TessaryAdsManager::Instance.get()) m->HideLargePexoBanner();
}

void AdsScript::ShowInterstitial() {
    if (auto* m = TessaryAdsManager::Instance.get()) m->VexaPexo(true, true, {});
}

}  // namespace game::services
