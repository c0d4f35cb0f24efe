#include "engine/DebugText.h"

#include <nlohmann/json.hpp>

#include "core/Records.h"
#include "engine/Game.h"

namespace kedai {

void append_debug_text(Game& game, std::string_view text) {
    game.records().ADMOBFULLSETTING.Debugtext += text;
    // The trace line is built only when a trace is written: appends happen many times a frame.
    if (game.trace().enabled()) game.trace_event({{"event", "debugtext"}, {"text", text}});
}

}  // namespace kedai
