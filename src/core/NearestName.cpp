#include "core/NearestName.h"

#include <algorithm>
#include <cctype>

namespace kedai {

namespace {

// Optimal string alignment distance in half-edits: a case-only difference costs 1, any other
// edit 2, so "rigidbody" is nearer to "Rigidbody" than to "Rigidbodx".
int distance(std::string_view a, std::string_view b) {
    const std::size_t n = a.size(), m = b.size();
    std::vector<std::vector<int>> d(n + 1, std::vector<int>(m + 1));
    for (std::size_t i = 0; i <= n; ++i) d[i][0] = static_cast<int>(2 * i);
    for (std::size_t j = 0; j <= m; ++j) d[0][j] = static_cast<int>(2 * j);
    auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    for (std::size_t i = 1; i <= n; ++i)
        for (std::size_t j = 1; j <= m; ++j) {
            const int sub = a[i - 1] == b[j - 1] ? 0 : lower(a[i - 1]) == lower(b[j - 1]) ? 1 : 2;
            d[i][j] = std::min({d[i - 1][j] + 2, d[i][j - 1] + 2, d[i - 1][j - 1] + sub});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 2);
        }
    return d[n][m];
}

}  // namespace

std::string nearest_name(std::string_view typed, const std::vector<std::string>& candidates) {
    // Names longer than this are not typed by hand; comparing them would only cost time.
    constexpr std::size_t kLongest = 200;
    if (typed.empty() || typed.size() > kLongest) return {};
    const std::string* best = nullptr;
    int best_d = 0;
    for (const std::string& c : candidates) {
        if (c.empty() || c.size() > kLongest || c == typed) continue;
        const int d = distance(typed, c);
        const int allowed = 2 * std::max<int>(1, static_cast<int>(std::max(typed.size(), c.size()) / 3));
        if (d <= allowed && (!best || d < best_d)) best = &c, best_d = d;
    }
    return best ? *best : std::string();
}

std::string did_you_mean(std::string_view typed, const std::vector<std::string>& candidates) {
    const std::string n = nearest_name(typed, candidates);
    return n.empty() ? std::string() : " (did you mean '" + n + "'?)";
}

}  // namespace kedai
