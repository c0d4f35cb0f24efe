#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kedai {

// What a successful review-flow request hands back; launching consumes it.
struct ReviewInfo {
    int id = 0;
};

// The app store's in-app review service. Results come later on the frame thread.
class ReviewService {
public:
    virtual ~ReviewService() = default;
    // (info, nullopt) on success, (nullptr, error text) otherwise.
    virtual void RequestReviewFlow(std::function<void(std::shared_ptr<ReviewInfo>, std::optional<std::string>)> on_done) = 0;
    // The store decides whether the form shows; the handler only says the flow ended.
    virtual void LaunchReviewFlow(std::shared_ptr<ReviewInfo> info, std::function<void(std::optional<std::string>)> on_done) = 0;
};

}  // namespace kedai
