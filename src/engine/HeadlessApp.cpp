#include "engine/HeadlessApp.h"

#include <nlohmann/json.hpp>

#include "engine/Game.h"

namespace kedai {

bool HeadlessApp::open_url(std::string_view url) {
    const auto colon = url.find(':');
    const std::string scheme = colon == std::string_view::npos ? "" : std::string(url.substr(0, colon));
    bool allowed = scheme == "http" || scheme == "https";
    for (const auto& s : extra_schemes) allowed = allowed || scheme == s;
    // No control characters: a link is handed to the platform as it stands.
    for (char ch : url) allowed = allowed && static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7f;
    if (!allowed) {
        game_.log().error("open url refused (scheme not allowed): " + std::string(url));
        return false;
    }
    opened_.emplace_back(url);
    game_.trace_event({{"event", "open_url"}, {"url", url}});
    return true;
}

void HeadlessApp::quit() { game_.request_quit(0); }

}  // namespace kedai
