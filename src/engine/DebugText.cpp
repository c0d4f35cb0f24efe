#include "engine/DebugText.h"

#include <nlohmann/json.hpp>

#include "core/Records.h"
#include "engine/Game.h"

namespace kedai {

void append_debug_text(Game& game, std::string_view text) {
    game.records().ADMOBFULLSETTING.Debugtext += text;
    game.trace_event({{"event", "debugtext"}, {"text", text}});
}

}  // namespace kedai
