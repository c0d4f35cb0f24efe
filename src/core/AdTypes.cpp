/*
 * Turns the ad enums into short fixed texts, one switch per enum. The three error_name overloads
 * are picked by the argument's enum type, so a caller uses one name for initialization, load and
 * show errors alike. Nothing is allocated or stored: the functions return string literals, which
 * live for the whole run and must not be freed.
 */
#include "core/AdTypes.h"
#include "core/SecondaryAdSdk.h"

namespace kedai {

const char* ad_position_name(AdPosition p) {
    switch (p) {
        case AdPosition::Top: return "Top";
        case AdPosition::Bottom: return "Bottom";
        case AdPosition::TopLeft: return "TopLeft";
        case AdPosition::TopRight: return "TopRight";
        case AdPosition::BottomLeft: return "BottomLeft";
        case AdPosition::BottomRight: return "BottomRight";
        case AdPosition::Center: return "Center";
    }
    // Reached only by a value outside the named enumerators, such as one cast from an integer.
    // With no default in the switch, compilers that check enum switches can report an enumerator
    // added without a case.
    return "?";
}

const char* error_name(UnityAdsInitializationError e) {
    switch (e) {
        case UnityAdsInitializationError::UNKNOWN: return "UNKNOWN";
        case UnityAdsInitializationError::INTERNAL_ERROR: return "INTERNAL_ERROR";
        case UnityAdsInitializationError::INVALID_ARGUMENT: return "INVALID_ARGUMENT";
        case UnityAdsInitializationError::AD_BLOCKER_DETECTED: return "AD_BLOCKER_DETECTED";
    }
    return "?";
}

// UNKNOWN, INTERNAL_ERROR and INVALID_ARGUMENT read the same in all three overloads, so the text
// alone does not tell which stage failed.
const char* error_name(UnityAdsLoadError e) {
    switch (e) {
        case UnityAdsLoadError::UNKNOWN: return "UNKNOWN";
        case UnityAdsLoadError::INITIALIZE_FAILED: return "INITIALIZE_FAILED";
        case UnityAdsLoadError::INTERNAL_ERROR: return "INTERNAL_ERROR";
        case UnityAdsLoadError::INVALID_ARGUMENT: return "INVALID_ARGUMENT";
        case UnityAdsLoadError::NO_FILL: return "NO_FILL";
        case UnityAdsLoadError::TIMEOUT: return "TIMEOUT";
    }
    return "?";
}

const char* error_name(UnityAdsShowError e) {
    switch (e) {
        case UnityAdsShowError::UNKNOWN: return "UNKNOWN";
        case UnityAdsShowError::NOT_INITIALIZED: return "NOT_INITIALIZED";
        case UnityAdsShowError::NOT_READY: return "NOT_READY";
        case UnityAdsShowError::VIDEO_PLAYER_ERROR: return "VIDEO_PLAYER_ERROR";
        case UnityAdsShowError::INVALID_ARGUMENT: return "INVALID_ARGUMENT";
        case UnityAdsShowError::NO_CONNECTION: return "NO_CONNECTION";
        case UnityAdsShowError::ALREADY_SHOWING: return "ALREADY_SHOWING";
        case UnityAdsShowError::INTERNAL_ERROR: return "INTERNAL_ERROR";
    }
    return "?";
}

const char* state_name(UnityAdsShowCompletionState s) {
    switch (s) {
        case UnityAdsShowCompletionState::SKIPPED: return "SKIPPED";
        case UnityAdsShowCompletionState::COMPLETED: return "COMPLETED";
        case UnityAdsShowCompletionState::UNKNOWN: return "UNKNOWN";
    }
    // Differs from "UNKNOWN", which is a real enumerator; "?" means that no enumerator matched.
    return "?";
}

// Its texts differ from those of ad_position_name even for like places, "TOP_LEFT" here and
// "TopLeft" there, so the two cannot be matched as strings.
const char* banner_position_name(BannerPosition p) {
    switch (p) {
        case BannerPosition::TOP_LEFT: return "TOP_LEFT";
        case BannerPosition::TOP_CENTER: return "TOP_CENTER";
        case BannerPosition::TOP_RIGHT: return "TOP_RIGHT";
        case BannerPosition::BOTTOM_LEFT: return "BOTTOM_LEFT";
        case BannerPosition::BOTTOM_CENTER: return "BOTTOM_CENTER";
        case BannerPosition::BOTTOM_RIGHT: return "BOTTOM_RIGHT";
        case BannerPosition::CENTER: return "CENTER";
    }
    return "?";
}

}  // namespace kedai
