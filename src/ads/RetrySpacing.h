#pragma once
#include <algorithm>

namespace kedai {

// Spacing of one routine's retries. Where nothing answered (resolver, refused, timeout) the
// waits grow from a short first one, doubling up to a cap; where a server answered with an
// HTTP error the next try may go on soon, but no faster than a few a second.
class RetrySpacing {
public:
    static constexpr float kFirstWait = 0.5f, kMaxWait = 20.0f, kAnsweredWait = 0.25f;
    // The wait before the next attempt, after a failure; answered = the server sent a status.
    float failed(bool answered) {
        if (answered) return kAnsweredWait;
        backoff_ = backoff_ <= 0 ? kFirstWait : std::min(backoff_ * 2, kMaxWait);
        return backoff_;
    }
    void succeeded() { backoff_ = 0; }

private:
    float backoff_ = 0;
};

}  // namespace kedai
