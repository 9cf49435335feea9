#pragma once
// AdsScript: what advert buttons call. It holds nothing; each operation goes to the live
// TessaryAdsManager and does nothing when there is none. The operations are also defined by
// name, so a button or a message can reach them.

#include "engine/core/component.h"

namespace game::services {

class AdsScript : public engine::Component {
  public:
    void ShowSmallBanner();
    void HideSmallBanner();
    void ShowMediumBanner();
    void HideMediumBanner();
    void ShowInterstitial();

    void onCreate() override;
};

}  // namespace game::services
