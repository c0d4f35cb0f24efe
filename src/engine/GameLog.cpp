#include "engine/GameLog.h"

#include <iostream>

#include <nlohmann/json.hpp>

#include "engine/Game.h"

namespace kedai {

void GameLog::info(std::string_view text) {
    if (game_.options().keep_log) lines_.push_back({false, std::string(text), game_.time().frame_count(), game_.time().time()});
    if (game_.trace().enabled()) game_.trace_event({{"event", "log"}, {"level", "info"}, {"text", text}});
}

void GameLog::error(std::string_view text) {
    if (game_.options().keep_log) lines_.push_back({true, std::string(text), game_.time().frame_count(), game_.time().time()});
    if (game_.options().echo_errors) std::cerr << "error: " << text << '\n';
    if (game_.trace().enabled()) game_.trace_event({{"event", "log"}, {"level", "error"}, {"text", text}});
}

bool GameLog::contains(std::string_view text) const {
    for (const auto& l : lines_)
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace kedai
