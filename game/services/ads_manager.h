#pragma once
// adsManager: opens a web link from a button (the maker's page, the store page). The address
// is the button's setting; nothing opens without a network, and the device refuses anything
// that is not an http or https address.

#include <string_view>

#include "engine/core/component.h"

namespace game::services {

class adsManager : public engine::Component {
  public:
    void gameURL(std::string_view value);
};

}  // namespace game::services
