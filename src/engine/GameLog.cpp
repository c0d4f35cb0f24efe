/*
 * Sends a run's log lines to memory, stderr and the trace, each only when it is switched on.
 * Information, errors and faults take the same path and differ in their label and in which option
 * echoes them. Frame number and scaled time are read from the Game at the moment of the call.
 */
#include "engine/GameLog.h"

#include <cstdio>
#include <iostream>

#include <nlohmann/json.hpp>

#include "engine/Game.h"

namespace kedai {

namespace {
// A run named "demo" at 1.5 seconds prints "demo: 1.50 s: ERROR text"; without a name the line
// starts at the time.
void echo(Game& game, std::string_view level, std::string_view text) {
    char at[32];
    std::snprintf(at, sizeof at, "%.2f s", game.time().time());
    const std::string& name = game.options().run_name;
    std::cerr << (name.empty() ? std::string() : name + ": ") << at << ": " << level << text << '\n';
}
}  // namespace

void GameLog::info(std::string_view text) {
    if (game_.options().keep_log) lines_.push_back({false, std::string(text), game_.time().frame_count(), game_.time().time()});
    if (game_.options().echo_log) echo(game_, "", text);
    if (game_.trace().enabled()) game_.trace_event({{"event", "log"}, {"level", "info"}, {"text", text}});
}

void GameLog::error(std::string_view text) {
    if (game_.options().keep_log) lines_.push_back({true, std::string(text), game_.time().frame_count(), game_.time().time()});
    if (game_.options().echo_log) echo(game_, "ERROR ", text);
    if (game_.trace().enabled()) game_.trace_event({{"event", "log"}, {"level", "error"}, {"text", text}});
}

void GameLog::fault(std::string_view text) {
    if (game_.options().keep_log) lines_.push_back({true, std::string(text), game_.time().frame_count(), game_.time().time()});
    // Either option lets a fault through, while error() needs echo_log.
    if (game_.options().echo_errors || game_.options().echo_log) echo(game_, "error: ", text);
    // The trace gives faults the level "error", so there they look the same as lines from error().
    if (game_.trace().enabled()) game_.trace_event({{"event", "log"}, {"level", "error"}, {"text", text}});
}

bool GameLog::contains(std::string_view text) const {
    for (const auto& l : lines_)
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace kedai
