#include "ads/AdDebugLog.h"

#include <nlohmann/json.hpp>

#include "core/AdRecord.h"
#include "engine/Game.h"

namespace kedai {

AdDebugLog::AdDebugLog(Game& game) : game_(game), record_(game.context().get<AdRecord>()) {}

void AdDebugLog::append(std::string_view text) {
    record_.Debugtext += text;
    // The trace line is built only when a trace is written: appends happen many times a frame.
    if (game_.trace().enabled()) game_.trace_event({{"event", "debugtext"}, {"text", text}});
}

}  // namespace kedai
