/*
 * Holds callbacks and HTTP results back and hands them to the game at points its owner chooses.
 * DeliveryQueue keeps callbacks in a heap from which run_due takes those whose time has come.
 * DeliveredHttp::get starts the client's request at once but returns a Get that reads as
 * unfinished. A later deliver polls the client, picks the requests to give and flips delivered_
 * through hand_over; from then on the Get answers from the client's request.
 */
#include "engine/Delivery.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/Http.h"

namespace kedai {

namespace {
// The standard heap functions keep the greatest item in front, so "later" as the order puts the
// earliest there. Equal times fall back to call order: (1.0, seq 4), (1.0, seq 2), (0.5, seq 7)
// come out as 7, 2, 4.
struct Later {
    template <class T> bool operator()(const T& a, const T& b) const { return a.due != b.due ? a.due > b.due : a.seq > b.seq; }
};
}  // namespace

void DeliveryQueue::at(double due, std::function<void()> fn) {
    items_.push_back({due, seq_++, std::move(fn)});
    std::push_heap(items_.begin(), items_.end(), Later{});
}

void DeliveryQueue::run_due(double now) {
    while (!items_.empty() && items_.front().due <= now) {
        std::pop_heap(items_.begin(), items_.end(), Later{});
        // Moved out and popped before the call: fn may call at(), which can reallocate items_ and
        // reorder the heap under a function still running.
        auto fn = std::move(items_.back().fn);
        items_.pop_back();
        fn();  // may add more
    }
}

// What the game holds: the client's request, visible as done only once handed over.
class DeliveredHttp::Get final : public HttpGet {
public:
    Get(std::shared_ptr<HttpRequest> req, double due) : req_(std::move(req)), due_(due) {}
    bool done() const override { return delivered_; }
    bool ok() const override { return delivered_ && req_->ok(); }
    const std::string& error() const override { return delivered_ ? req_->error() : not_done(); }
    long status() const override { return delivered_ ? req_->status() : 0; }
    const std::string& url() const override { return url_; }
    const std::string& text() const override { return delivered_ ? req_->text() : empty(); }
    const DecodedImage* image() override { return delivered_ ? req_->image() : nullptr; }
    const std::string& image_error() const override { return delivered_ ? req_->image_error() : not_done(); }

    // The accessors return references, so these placeholder strings are static to outlive the
    // call.
    static const std::string& empty() {
        static const std::string s;
        return s;
    }
    static const std::string& not_done() {
        static const std::string s = "not done";
        return s;
    }
    std::shared_ptr<HttpRequest> req_;
    std::string url_;  // as the game asked for it
    double due_;
    bool delivered_ = false;
};

DeliveredHttp::DeliveredHttp(HttpClient& client, std::function<double()> now, TraceFn trace)
    : client_(client), now_(std::move(now)), trace_(std::move(trace)) {}

DeliveredHttp::~DeliveredHttp() = default;

std::shared_ptr<HttpGet> DeliveredHttp::get(std::string url) {
    if (trace_) trace_({{"event", "http_request"}, {"url", url}});
    std::string real = url;
    // The prefix must end where the address ends or at a slash. With "abc" as route_from_, "abc/x"
    // becomes route_to_ + "/x", while "abcd/x" goes out unchanged.
    if (!route_from_.empty() && url.compare(0, route_from_.size(), route_from_) == 0 &&
        (url.size() == route_from_.size() || url[route_from_.size()] == '/'))
        real = route_to_ + url.substr(route_from_.size());
    auto g = std::make_shared<Get>(client_.get(std::move(real)), now_() + latency);
    g->url_ = std::move(url);
    pending_.push_back(g);
    return g;
}

void DeliveredHttp::hand_over(Get& g) {
    g.delivered_ = true;
    if (trace_) {
        const HttpRequest& r = *g.req_;
        trace_({{"event", "http_result"},
                {"url", g.url_},
                {"ok", r.ok()},
                {"status", r.status()},
                {"error", r.error()},
                {"bytes", r.text().size()}});
    }
}

void DeliveredHttp::deliver() {
    client_.poll();
    if (pending_.empty()) return;
    const double now = now_();
    // Entries that stay are moved down to index kept, which keeps request order: from A, B, C with
    // B given, C lands at index 1 and the final resize leaves two.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        auto& g = pending_[i];
        bool give = false;
        if (g.use_count() == 1 && !g->req_->done()) {
            give = false;  // nobody waits for it any more: dropped (the client stops the transfer)
            continue;
        }
        if (deterministic) {
            // An early result is still held until its due time: asked for at 2.0 with latency 0.1,
            // it is given at the first call from 2.1 on.
            if (g->due_ <= now) {
                while (!g->req_->done()) {
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                    client_.poll();
                }
                give = true;
            }
        } else {
            give = g->req_->done();
        }
        if (give) hand_over(*g);
        else pending_[kept++] = std::move(g);
    }
    pending_.resize(kept);
}

}  // namespace kedai
