#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kedai {

// What an ad SDK reports when a load, a show or a form fails.
struct AdError {
    int code = 0;
    std::string message;
};

// Paid event of an ad: value in micros of the currency.
struct AdValue {
    std::int64_t value_micros = 0;
    std::string currency_code;
};

// The reward a rewarded ad grants once watched.
struct AdReward {
    std::string type;
    double amount = 0;
};

// A primary-network ad request: keywords and extras ("npa" = "1" asks for non-personalised ads).
struct AdRequest {
    std::vector<std::string> keywords;
    std::vector<std::pair<std::string, std::string>> extras;
    const std::string* extra(const std::string& key) const {
        for (const auto& [k, v] : extras)
            if (k == key) return &v;
        return nullptr;
    }
};

// Builds an AdRequest the way the SDK's builder does.
class AdRequestBuilder {
public:
    AdRequestBuilder& AddKeyword(std::string keyword) {
        req_.keywords.push_back(std::move(keyword));
        return *this;
    }
    AdRequestBuilder& AddExtra(std::string key, std::string value) {
        req_.extras.emplace_back(std::move(key), std::move(value));
        return *this;
    }
    AdRequest Build() const { return req_; }

private:
    AdRequest req_;
};

// Banner sizes in density-independent pixels: the standard and IAB sizes, or a custom one.
struct AdSize {
    int width = 320;
    int height = 50;
    bool operator==(const AdSize&) const = default;
    static AdSize Banner() { return {320, 50}; }
    static AdSize LargeBanner() { return {320, 100}; }
    static AdSize MediumRectangle() { return {300, 250}; }
    static AdSize IABBanner() { return {468, 60}; }
    static AdSize Leaderboard() { return {728, 90}; }
};

// Where the primary network's banner view sits on the screen.
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
const char* ad_position_name(AdPosition p);

}  // namespace kedai
