#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/Http.h"

// When network results reach the game. In deterministic runs (headless `kedai run`, tests)
// every HTTP result and every simulated SDK callback is handed over at the first frame whose
// unscaled game time reaches its due time (request time + latency); a real request not
// finished by then makes that frame wait for it. So the same files, seed and input give the
// same run with a real server behind the requests. In live runs (a window) HTTP results are
// handed over at the first frame after they arrive. Hand-overs happen at one point, the start
// of the frame, HTTP results first, then callbacks, each in due-time then call order.

namespace kedai {

class HttpClient;
class HttpRequest;

// Callbacks due at a game time (simulated SDKs).
class DeliveryQueue {
public:
    // Runs fn at the first hand-over at or after `due` (unscaled game seconds).
    void at(double due, std::function<void()> fn);
    // Runs every callback that is due by `now`, including ones a callback adds for `now`.
    void run_due(double now);
    std::size_t pending() const { return items_.size(); }
    void clear() { items_.clear(); }

private:
    struct Item {
        double due;
        std::uint64_t seq;
        std::function<void()> fn;
    };
    std::vector<Item> items_;  // a heap on (due, seq)
    std::uint64_t seq_ = 0;
};

// The game's Http: requests go to the HttpClient, results are handed over as above.
class DeliveredHttp final : public Http {
public:
    using TraceFn = std::function<void(const nlohmann::json&)>;
    DeliveredHttp(HttpClient& client, std::function<double()> now, TraceFn trace);
    ~DeliveredHttp() override;

    std::shared_ptr<HttpGet> get(std::string url) override;
    // The hand-over point; blocks in deterministic mode for due requests still in flight.
    void deliver();

    // Requests whose address starts with `from` go to `to` instead (the same path after it);
    // the game, its dumps and the trace keep seeing `from`. The settings site uses it: a fixed
    // name for a loopback server on whatever port was free.
    void route(std::string from, std::string to) {
        route_from_ = std::move(from);
        route_to_ = std::move(to);
    }

    bool deterministic = true;
    double latency = 0.1;  // unscaled game seconds from request to hand-over (deterministic)
    std::size_t pending() const { return pending_.size(); }

private:
    class Get;
    void hand_over(Get& g);
    HttpClient& client_;
    std::function<double()> now_;
    TraceFn trace_;
    std::vector<std::shared_ptr<Get>> pending_;  // in request order
    std::string route_from_, route_to_;
};

}  // namespace kedai
