#pragma once
#include <functional>
#include <string>

// The secondary ad network's SDK as the game sees it. Calls return at once; listeners are
// called later on the frame thread. A listener that goes away calls RemoveListener first.

namespace kedai {

enum class UnityAdsInitializationError { UNKNOWN, INTERNAL_ERROR, INVALID_ARGUMENT, AD_BLOCKER_DETECTED };
enum class UnityAdsLoadError { UNKNOWN, INITIALIZE_FAILED, INTERNAL_ERROR, INVALID_ARGUMENT, NO_FILL, TIMEOUT };
enum class UnityAdsShowError {
    UNKNOWN,
    NOT_INITIALIZED,
    NOT_READY,
    VIDEO_PLAYER_ERROR,
    INVALID_ARGUMENT,
    NO_CONNECTION,
    ALREADY_SHOWING,
    INTERNAL_ERROR
};
enum class UnityAdsShowCompletionState { SKIPPED, COMPLETED, UNKNOWN };
enum class BannerPosition { TOP_LEFT, TOP_CENTER, TOP_RIGHT, BOTTOM_LEFT, BOTTOM_CENTER, BOTTOM_RIGHT, CENTER };

const char* error_name(UnityAdsInitializationError e);
const char* error_name(UnityAdsLoadError e);
const char* error_name(UnityAdsShowError e);
const char* state_name(UnityAdsShowCompletionState s);
const char* banner_position_name(BannerPosition p);

class IUnityAdsInitializationListener {
public:
    virtual ~IUnityAdsInitializationListener() = default;
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(UnityAdsInitializationError error, const std::string& message) = 0;
};

class IUnityAdsLoadListener {
public:
    virtual ~IUnityAdsLoadListener() = default;
    virtual void OnUnityAdsAdLoaded(const std::string& placement_id) = 0;
    virtual void OnUnityAdsFailedToLoad(const std::string& placement_id, UnityAdsLoadError error, const std::string& message) = 0;
};

class IUnityAdsShowListener {
public:
    virtual ~IUnityAdsShowListener() = default;
    virtual void OnUnityAdsShowFailure(const std::string& placement_id, UnityAdsShowError error, const std::string& message) = 0;
    virtual void OnUnityAdsShowStart(const std::string& placement_id) = 0;
    virtual void OnUnityAdsShowClick(const std::string& placement_id) = 0;
    virtual void OnUnityAdsShowComplete(const std::string& placement_id, UnityAdsShowCompletionState state) = 0;
};

// Banner callbacks of one load / show (the SDK's default options leave them empty).
struct BannerLoadOptions {
    std::function<void()> loadCallback;
    std::function<void(const std::string&)> errorCallback;
};
struct BannerOptions {
    std::function<void()> clickCallback;
    std::function<void()> hideCallback;
    std::function<void()> showCallback;
};

class SecondaryAdSdk {
public:
    virtual ~SecondaryAdSdk() = default;
    virtual void Initialize(const std::string& game_id, bool test_mode, IUnityAdsInitializationListener* listener) = 0;
    virtual bool isInitialized() const = 0;
    virtual void Load(const std::string& placement_id, IUnityAdsLoadListener* listener) = 0;
    virtual void Show(const std::string& placement_id, IUnityAdsShowListener* listener) = 0;
    virtual void BannerSetPosition(BannerPosition position) = 0;
    virtual void BannerLoad(const std::string& placement_id, BannerLoadOptions options = {}) = 0;
    virtual void BannerShow(const std::string& placement_id, BannerOptions options = {}) = 0;
    // Hides the banner; with destroy it is also released.
    virtual void BannerHide(bool destroy = false) = 0;
    // Drops every pending callback to this listener (of any of the three kinds).
    virtual void RemoveListener(const void* listener) = 0;
};

}  // namespace kedai
