// The ad manager's cost in a frame: one served request and two SDK callbacks, logging included.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ads/ADMOBFULLSETTING.h"
#include "app/GameRegistry.h"
#include "core/AdNetworks.h"
#include "core/AdRecord.h"
#include "core/ConsentController.h"
#include "core/PrimaryAdSdk.h"
#include "core/Records.h"
#include "core/ReviewService.h"
#include "core/SecondaryAdSdk.h"
#include "engine/Game.h"

namespace kedai {
namespace {

// SDKs that accept every call and answer none: the frame pays only for the ad manager.
class QuietPrimary final : public PrimaryAdSdk {
public:
    // The callback is dropped without being called, here and in the other stubs of this file, so
    // the only SDK answers a benchmark sees are those it queues itself.
    void Initialize(std::function<void(const InitializationStatus*)>) override {}
    void LoadInterstitial(const std::string&, const AdRequest&,
                          std::function<void(std::shared_ptr<InterstitialAd>, std::optional<AdError>)>) override {}
    void LoadRewarded(const std::string&, const AdRequest&,
                      std::function<void(std::shared_ptr<RewardedAd>, std::optional<AdError>)>) override {}
    // There is no banner object to hand out, so a caller gets a null pointer.
    std::shared_ptr<BannerView> CreateBannerView(const std::string&, AdSize, AdPosition) override { return nullptr; }
    void OpenAdInspector(std::function<void(std::optional<AdError>)>) override {}
};
class QuietSecondary final : public SecondaryAdSdk {
public:
    void Initialize(const std::string&, bool, IUnityAdsInitializationListener*) override {}
    // True from the start, although Initialize() never tells its listener so: code that polls this
    // sees a ready network, code that waits for the listener does not.
    bool isInitialized() const override { return true; }
    void Load(const std::string&, IUnityAdsLoadListener*) override {}
    void Show(const std::string&, IUnityAdsShowListener*) override {}
    void BannerSetPosition(BannerPosition) override {}
    void BannerLoad(const std::string&, BannerLoadOptions) override {}
    void BannerShow(const std::string&, BannerOptions) override {}
    void BannerHide(bool) override {}
    void RemoveListener(const void*) override {}
};
class QuietConsent final : public ConsentController {
public:
    // Consent is granted without any form, since GatherConsent() never reports back.
    bool CanRequestAds() const override { return true; }
    void GatherConsent(std::function<void(std::optional<std::string>)>) override {}
    void ShowPrivacyOptionsForm(std::function<void(std::optional<std::string>)>) override {}
};
class QuietReview final : public ReviewService {
public:
    void RequestReviewFlow(std::function<void(std::shared_ptr<ReviewInfo>, std::optional<std::string>)>) override {}
    void LaunchReviewFlow(std::shared_ptr<ReviewInfo>, std::function<void(std::optional<std::string>)>) override {}
};
class QuietNetworks final : public AdNetworks {
public:
    // The four accessors return references to the members below, valid only as long as this object
    // lives; the game's context owns it.
    PrimaryAdSdk& primary() override { return p; }
    SecondaryAdSdk& secondary() override { return s; }
    ConsentController& consent() override { return c; }
    ReviewService& review() override { return r; }
    QuietPrimary p;
    QuietSecondary s;
    QuietConsent c;
    QuietReview r;
};

// Each frame: the secondary network reports the placement in use loaded and a click, and
// the frame loop serves an interstitial request that shows it (and moves to the next slot).
void BM_AdFrameServingOneRequestWithTwoCallbacks(benchmark::State& state) {
    // The process id keeps two benchmark runs at the same time out of each other's directory.
    const auto dir = std::filesystem::temp_directory_path() / ("kedai-ads-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto scene = dir / "ads.json";
    // The stream is a temporary, closed at the end of this statement, so the scene is complete on
    // disk before load() reads it.
    std::ofstream(scene) << R"({"name": "adbench", "objects": [{"name": "Ads", "components": [{"type": "ADMOBFULLSETTING"}]}]})";
    GameOptions o;
    o.offline = true;
    Game game(game_registry(), o);
    // Put in place before load(), so the quiet networks are already there when the scene's ad
    // manager is created.
    game.context().insert_or_assign<AdNetworks>(std::make_unique<QuietNetworks>(), Context::Release::Early);
    game.load(scene.string());
    game.frame();
    auto* m = game.world().find("Ads")->get_component<ADMOBFULLSETTING>();
    AdRecord& ad = game.context().get<Records>().ADMOBFULLSETTING;
    // Set by hand because the quiet SDKs never report anything that could lead to these states.
    ad.INTERNETSUDAHAKTIF = true;
    ad.unityads_instal_complete = true;
    ad.UNITYADSinter = true;
    // The queued lambdas hold this reference, not the raw pointer, and do nothing if get() returns
    // null.
    const Ref<ADMOBFULLSETTING> self(m);
    for (auto _ : state) {
        // Both callbacks get the current time as their due time, the loaded report queued ahead of
        // the click.
        const double now = game.time().unscaled_time();
        game.deliveries().at(now, [self] {
            // The placement id is read when the delivery runs, not when it is queued, so it is the
            // slot in use after the previous frame's show moved on.
            if (auto* a = self.get()) a->OnUnityAdsAdLoaded(a->ctx<AdRecord>().unityadsinterAdUnitId_UTAMA);
        });
        game.deliveries().at(now, [self] {
            if (auto* a = self.get()) a->OnUnityAdsShowClick("Interstitial_Android");
        });
        // Written again on every pass, so each timed frame begins with the same interval value and
        // a pending request.
        ad.detik_interval = 100;
        ad.SHOW_INTER = true;
        game.frame();
        // The log is kept here, so it grows with the iterations; clearing it above 100000 lines
        // bounds the memory, and the rare clear is part of the timed loop.
        if (game.log().lines().size() > 100000) game.log().clear();
    }
    // A total for this run, not a rate: set against the iteration count, it tells whether the
    // frames really showed an ad.
    state.counters["shows"] = m->report.at(AdReport::Format::Interstitial).secondary.shows;
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_AdFrameServingOneRequestWithTwoCallbacks);

// The anchor: the same frame with nothing to serve.
void BM_AdFrameIdle(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / ("kedai-ads-bench-idle-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto scene = dir / "ads.json";
    std::ofstream(scene) << R"({"name": "adbench", "objects": [{"name": "Ads", "components": [{"type": "ADMOBFULLSETTING"}]}]})";
    GameOptions o;
    o.offline = true;
    Game game(game_registry(), o);
    game.context().insert_or_assign<AdNetworks>(std::make_unique<QuietNetworks>(), Context::Release::Early);
    game.load(scene.string());
    game.frame();
    // Only the online flag is set: no request, no placement state and no queued callbacks, so the
    // gap to the benchmark above is the cost of queueing and serving them.
    game.context().get<Records>().ADMOBFULLSETTING.INTERNETSUDAHAKTIF = true;
    for (auto _ : state) game.frame();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_AdFrameIdle);

}  // namespace
}  // namespace kedai
