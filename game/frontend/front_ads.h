#pragma once
// The ads manager as the front-end screens reach it: through its class-wide Instance, and
// not at all while none is live.

#include "game/services/tessary_ads_manager.h"

namespace game::frontend {

inline services::TessaryAdsManager* ads() {
    return services::TessaryAdsManager::Instance.get();
}

}  // namespace game::frontend
