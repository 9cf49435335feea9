/*
 * Gives the two analytics enums fixed names, returned as views of string literals that stay valid
 * for the whole run.
 */
#include "kits/analytics/analytics_sdk.h"

namespace kits::analytics {

std::string_view nameOf(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    // Reached only by a value that matches no enumerator, such as one cast from an integer.
    // Without a default case, compilers can warn when a new enumerator is not handled above.
    return "Unknown";
}

std::string_view nameOf(AnalyticsResult result) {
    switch (result) {
        case AnalyticsResult::Ok:
            return "Ok";
        case AnalyticsResult::NotInitialized:
            return "NotInitialized";
        case AnalyticsResult::AnalyticsDisabled:
            return "AnalyticsDisabled";
        case AnalyticsResult::InvalidData:
            return "InvalidData";
        case AnalyticsResult::WriteFailed:
            return "WriteFailed";
    }
    return "Unknown";
}

}  // namespace kits::analytics
