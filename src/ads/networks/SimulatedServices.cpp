#include <nlohmann/json.hpp>

#include "ads/networks/SimulatedNetworks.h"

namespace kedai {

void SimContext::call(const char* network, const char* name, const std::string& detail, const nlohmann::json& extra) {
    journal.push_back(std::string(network) + "." + name + (detail.empty() ? "" : " " + detail));
    nlohmann::json e = {{"event", "ad_call"}, {"network", network}, {"call", name}};
    for (auto it = extra.begin(); it != extra.end(); ++it) e[it.key()] = it.value();
    game.trace_event(e);
}

void SimContext::callback(const char* network, const char* name, const std::string& detail, const nlohmann::json& extra) {
    journal.push_back(std::string(network) + "." + name + (detail.empty() ? "" : " " + detail));
    nlohmann::json e = {{"event", "ad_callback"}, {"network", network}, {"callback", name}};
    for (auto it = extra.begin(); it != extra.end(); ++it) e[it.key()] = it.value();
    game.trace_event(e);
}

void SimContext::after(double delay, std::function<void()> fn) {
    game.deliveries().at(game.time().unscaled_time() + delay, std::move(fn));
}

SimConsent::SimConsent(SimContext& ctx) : ctx_(ctx), can_request_ads_(ctx.script.consent.can_request_ads) {}

void SimConsent::GatherConsent(std::function<void(std::optional<std::string>)> on_done) {
    ctx_.call("consent", "GatherConsent", "", nlohmann::json::object());
    const ScriptedStep s = ctx_.script.consent.gather;
    ctx_.after(s.delay, [this, s, on_done] {
        if (s.ok) can_request_ads_ = ctx_.script.consent.grants;
        ctx_.callback("consent", "GatherConsent.done", s.ok ? "" : s.message, {{"error", s.ok ? nlohmann::json(nullptr) : nlohmann::json(s.message)}});
        if (on_done) on_done(s.ok ? std::nullopt : std::optional<std::string>(s.message));
    });
}

void SimConsent::ShowPrivacyOptionsForm(std::function<void(std::optional<std::string>)> on_done) {
    ctx_.call("consent", "ShowPrivacyOptionsForm", "", nlohmann::json::object());
    const ScriptedStep s = ctx_.script.consent.privacy_form;
    ctx_.after(s.delay, [this, s, on_done] {
        ctx_.callback("consent", "ShowPrivacyOptionsForm.done", s.ok ? "" : s.message,
                      {{"error", s.ok ? nlohmann::json(nullptr) : nlohmann::json(s.message)}});
        if (on_done) on_done(s.ok ? std::nullopt : std::optional<std::string>(s.message));
    });
}

void SimReview::RequestReviewFlow(std::function<void(std::shared_ptr<ReviewInfo>, std::optional<std::string>)> on_done) {
    ctx_.call("review", "RequestReviewFlow", "", nlohmann::json::object());
    const ScriptedStep s = ctx_.script.review.request;
    const int id = next_id_++;
    ctx_.after(s.delay, [this, s, id, on_done] {
        ctx_.callback("review", "RequestReviewFlow.done", s.ok ? "" : s.message, {{"ok", s.ok}});
        if (!on_done) return;
        if (s.ok) on_done(std::make_shared<ReviewInfo>(ReviewInfo{id}), std::nullopt);
        else on_done(nullptr, s.message);
    });
}

void SimReview::LaunchReviewFlow(std::shared_ptr<ReviewInfo> info, std::function<void(std::optional<std::string>)> on_done) {
    ctx_.call("review", "LaunchReviewFlow", "", nlohmann::json::object());
    ScriptedStep s = ctx_.script.review.launch;
    if (!info) s = {false, 0, "no review info"};
    ctx_.after(s.delay, [this, s, on_done] {
        ctx_.callback("review", "LaunchReviewFlow.done", s.ok ? "" : s.message, {{"ok", s.ok}});
        if (on_done) on_done(s.ok ? std::nullopt : std::optional<std::string>(s.message));
    });
}

SimAdNetworks::SimAdNetworks(Game& game, AdsScript script) : ctx_(game, std::move(script)) {}

SimAdNetworks& install_simulated_ad_networks(Game& game, AdsScript script) {
    if (script.http_latency) game.delivered_http().latency = *script.http_latency;
    auto n = std::make_unique<SimAdNetworks>(game, std::move(script));
    SimAdNetworks& ref = *n;
    game.set_ad_networks(std::move(n));
    return ref;
}

SimAdNetworks* simulated_ad_networks(Game& game) { return dynamic_cast<SimAdNetworks*>(game.ad_networks()); }

}  // namespace kedai
