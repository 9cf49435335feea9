/*
 * Maps the ad enums to sizes and names; a value outside the listed cases gives 0 x 0 or "Unknown"
 * instead of an error.
 */
#include "kits/ads/ad_network.h"

namespace kits::ads {

AdDimensions dimensionsOf(AdSize size) {
    switch (size) {
        case AdSize::Banner:
            return {320, 50};
        case AdSize::MediumRectangle:
            return {300, 250};
    }
    return {};
}

std::string_view nameOf(AdPosition position) {
    switch (position) {
        case AdPosition::Top:
            return "Top";
        case AdPosition::Bottom:
            return "Bottom";
        case AdPosition::BottomLeft:
            return "BottomLeft";
    }
    return "Unknown";
}

}  // namespace kits::ads
