#include "engine/HeadlessApp.h"

#include <nlohmann/json.hpp>

#include "core/LinkRule.h"
#include "core/Utf8.h"
#include "engine/Game.h"

namespace kedai {

bool HeadlessApp::open_url(std::string_view url) {
    // Every caller's link passes the one rule here; a link is handed on as it stands.
    if (!is_openable_link(url)) {
        const std::string shown = printable_line(url.substr(0, 200)) + (url.size() > 200 ? "..." : "");
        game_.log().error("open url refused (only http(s) with a host and market://details?id= are opened): " + shown);
        return false;
    }
    opened_.emplace_back(url);
    game_.trace_event({{"event", "open_url"}, {"url", url}});
    return true;
}

void HeadlessApp::quit() { game_.request_quit(0); }

}  // namespace kedai
