#pragma once
#include <string_view>

namespace kedai {

// The one rule for every link the game opens, whoever asks (menus, the ad manager's buttons,
// the panels): http(s) with a host, or the store's own "market://details?id=<id>" form; no
// blank or control character anywhere. Anything else is refused.
bool is_openable_link(std::string_view url);

}  // namespace kedai
