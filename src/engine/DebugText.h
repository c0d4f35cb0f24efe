#pragma once
#include <string_view>

namespace kedai {

class Game;

// Appends to the ad manager's debug log text (in the ad record) and to the trace.
void append_debug_text(Game& game, std::string_view text);

}  // namespace kedai
