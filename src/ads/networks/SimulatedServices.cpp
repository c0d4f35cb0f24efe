/*
 * Stands in for the ad, consent and review services by playing back a script. Requests and replies
 * go to one shared journal and to the game's trace, and replies arrive later through the game's
 * delivery queue. Full-screen ads are cards in a list held by the shared context: opening one
 * appends it, the overlay query reads the list for drawing, and an overlay action removes the card
 * and hands its outcome to the stored callback. The install function must run before the lookup at
 * the end can find the simulation.
 */
#include <algorithm>

#include <nlohmann/json.hpp>

#include "ads/networks/SimulatedNetworks.h"

namespace kedai {

// The journal line is "network.name" with the detail after a space, so an empty detail gives
// "review.RequestReviewFlow" with nothing trailing.
void SimContext::call(const char* network, const char* name, const std::string& detail, const nlohmann::json& extra) {
    journal.push_back(std::string(network) + "." + name + (detail.empty() ? "" : " " + detail));
    nlohmann::json e = {{"event", "ad_call"}, {"network", network}, {"call", name}};
    // Extra keys are written last, so one called "event", "network" or "call" would replace the
    // fixed value.
    for (auto it = extra.begin(); it != extra.end(); ++it) e[it.key()] = it.value();
    game.trace_event(e);
}

void SimContext::callback(const char* network, const char* name, const std::string& detail, const nlohmann::json& extra) {
    journal.push_back(std::string(network) + "." + name + (detail.empty() ? "" : " " + detail));
    nlohmann::json e = {{"event", "ad_callback"}, {"network", network}, {"callback", name}};
    for (auto it = extra.begin(); it != extra.end(); ++it) e[it.key()] = it.value();
    game.trace_event(e);
}

// The due time is absolute and on the unscaled clock, so changing the game's time scale does not
// stretch a reply. The callbacks queued by the services below capture this, so a service must
// still exist when its reply falls due.
void SimContext::after(double delay, std::function<void()> fn) {
    game.deliveries().at(game.time().unscaled_time() + delay, std::move(fn));
}

// Stores the end of the video as an absolute time: a 5 s card opened at 12.0 ends at 17.0. The
// finish callback must be callable, because the overlay action invokes it without testing it. The
// returned id is how that action finds the card again.
int SimContext::open_card(AdOverlay::Kind kind, const char* network, const std::string& unit, double length,
                          std::function<void(const std::string&)> finish) {
    Card c;
    c.id = next_card_++;
    c.kind = kind;
    c.network = network;
    c.unit = unit;
    c.video_end = game.time().unscaled_time() + length;
    c.finish = std::move(finish);
    call(network, "Card.Open", std::to_string(c.id) + " " + unit, {{"card", c.id}, {"unit", unit}});
    cards.push_back(std::move(c));
    return cards.back().id;
}

std::vector<AdOverlay> SimAdNetworks::ad_overlays() const {
    // Banners come first and cards follow in opening order, so a consumer drawing front to back by
    // index sees the newest card last.
    std::vector<AdOverlay> out = primary_.banner_overlays();
    if (secondary_.banner_visible() && !secondary_.banner_loaded().empty()) {
        AdOverlay b;
        b.kind = AdOverlay::Kind::Banner;
        b.network = "secondary";
        b.unit_id = secondary_.banner_loaded();
        const std::string pos = banner_position_name(secondary_.banner_position());
        // Splits a name such as "TOP_LEFT" into "top" and "left". A name that neither starts with
        // TOP nor equals CENTER counts as bottom, and one without a side suffix is centred.
        b.position = pos.rfind("TOP", 0) == 0 ? "top" : pos == "CENTER" ? "center" : "bottom";
        b.align = pos.ends_with("_LEFT") ? "left" : pos.ends_with("_RIGHT") ? "right" : "center";
        out.push_back(b);
    }
    const double now = ctx_.game.time().unscaled_time();
    for (const auto& c : ctx_.cards) {
        AdOverlay o;
        o.id = c.id;
        o.kind = c.kind;
        o.network = c.network;
        o.unit_id = c.unit;
        // A card stays listed after its video ends until an action removes it, so the remainder is
        // held at zero: an end of 17.0 seen at 20.0 gives 0, not -3.
        o.seconds_left = std::max(0.0, c.video_end - now);
        out.push_back(o);
    }
    return out;
}

// An unknown card id or an action the card does not take is logged as a fault and changes nothing;
// the card stays open.
void SimAdNetworks::ad_overlay_action(int id, std::string_view action) {
    auto it = std::find_if(ctx_.cards.begin(), ctx_.cards.end(), [id](const SimContext::Card& c) { return c.id == id; });
    if (it == ctx_.cards.end()) {
        ctx_.game.log().fault("ads: no ad card " + std::to_string(id) + " is open; '" + std::string(action) + "' ignored");
        return;
    }
    const bool rewarded = it->kind == AdOverlay::Kind::Rewarded;
    // Left empty, this marks an action the card does not take. For a rewarded card, closing
    // compares the clock with the end, and the tiny tolerance absorbs rounding: with an end of
    // 17.0, closing at 16.9 is "skipped" and at 17.0 "completed".
    std::string outcome;
    if (action == "close")  // a video closed before its end was skipped
        outcome = !rewarded ? "closed" : ctx_.game.time().unscaled_time() + 1e-9 >= it->video_end ? "completed" : "skipped";
    else if (rewarded && action == "skip") outcome = "skipped";
    else if (rewarded && action == "complete") outcome = "completed";
    if (outcome.empty()) {
        ctx_.game.log().fault("ads: ad card " + std::to_string(id) + " takes " +
                              (rewarded ? "close, skip or complete" : "close") + ", not '" + std::string(action) + "'");
        return;
    }
    // The card leaves the list before its callback runs. The callback may open another card, which
    // could reallocate the list and invalidate the iterator.
    SimContext::Card card = std::move(*it);
    ctx_.cards.erase(it);
    ctx_.call(card.network.c_str(), "Card.Action", std::to_string(card.id) + " " + std::string(action),
              {{"card", card.id}, {"action", std::string(action)}, {"outcome", outcome}});
    card.finish(outcome);
}

std::string SimAdNetworks::ad_report() const {
    std::string out;
    // Keeps the last 60 entries: with 75 in the journal it starts at index 15. The comparison
    // comes first because the unsigned subtraction would wrap on a shorter journal.
    const std::size_t from = ctx_.journal.size() > 60 ? ctx_.journal.size() - 60 : 0;
    for (std::size_t i = from; i < ctx_.journal.size(); ++i) out += ctx_.journal[i] + "\n";
    return out;
}

SimConsent::SimConsent(SimContext& ctx) : ctx_(ctx), can_request_ads_(ctx.script.consent.can_request_ads) {}

// The scripted step is copied at the call, while the granted answer is read when the reply is
// delivered. A failed step leaves the earlier permission as it was; a successful one may also turn
// it off. The permission is updated before on_done runs, so the caller can query it there.
void SimConsent::GatherConsent(std::function<void(std::optional<std::string>)> on_done) {
    ctx_.call("consent", "GatherConsent", "", nlohmann::json::object());
    const ScriptedStep s = ctx_.script.consent.gather;
    ctx_.after(s.delay, [this, s, on_done] {
        if (s.ok) can_request_ads_ = ctx_.script.consent.grants;
        ctx_.callback("consent", "GatherConsent.done", s.ok ? "" : s.message,
                      {{"error", s.ok ? nlohmann::json(nullptr) : nlohmann::json(s.message)}});
        if (on_done) on_done(s.ok ? std::nullopt : std::optional<std::string>(s.message));
    });
}

// Only reports the scripted result; the permission to request ads is not touched here.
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
    // The id is taken when the request is made, so it follows request order even if replies arrive
    // in another order, and a failed request uses one up too.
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
    // A missing info overrides the script with a failure of zero delay. It still goes through the
    // delivery queue, so the caller gets it by the same path as a scripted reply.
    if (!info) s = {false, 0, "no review info"};
    ctx_.after(s.delay, [this, s, on_done] {
        ctx_.callback("review", "LaunchReviewFlow.done", s.ok ? "" : s.message, {{"ok", s.ok}});
        if (on_done) on_done(s.ok ? std::nullopt : std::optional<std::string>(s.message));
    });
}

SimAdNetworks::SimAdNetworks(Game& game, AdsScript script) : ctx_(game, std::move(script)) {}

SimAdNetworks& install_simulated_ad_networks(Game& game, AdsScript script) {
    // The latency has to be read before the script is moved into the networks object; a script
    // without one keeps the current HTTP latency.
    if (script.http_latency) game.delivered_http().latency = *script.http_latency;
    auto n = std::make_unique<SimAdNetworks>(game, std::move(script));
    // Taken before ownership moves to the context. The object itself does not move, so the
    // reference holds for as long as the context keeps this entry.
    SimAdNetworks& ref = *n;
    Context& ctx = game.context();
    ctx.insert_or_assign<AdNetworks>(std::move(n), Context::Release::Early);
    ctx.bind<AdOverlaySource>(ref);
    return ref;
}

// Gives null when the registered ad networks are of another type, so callers must test the result.
SimAdNetworks* simulated_ad_networks(Game& game) { return dynamic_cast<SimAdNetworks*>(game.context().find<AdNetworks>()); }

}  // namespace kedai
