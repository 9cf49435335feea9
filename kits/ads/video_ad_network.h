#pragma once
// The second, video-only ad SDK: initialised once with a game id (and test mode), it keeps a
// video ready and shows it on demand. Any call may throw AdNetworkError.

#include <functional>
#include <string_view>

#include "kits/ads/ad_network.h"

namespace kits::ads {

// An engine System, so the World holds it and components find it by type.
class VideoAdNetwork : public engine::System {
  public:
    virtual void initialize(std::string_view gameId, bool testMode) = 0;
    virtual bool initialized() const = 0;
    virtual bool isReady() const = 0;
    // Shows the ready video; finished runs when it is closed (true) or could not show (false).
    virtual void show(std::function<void(bool shown)> finished = {}) = 0;
};

}  // namespace kits::ads
