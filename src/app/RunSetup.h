#pragma once
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/RunOptions.h"
#include "engine/Dump.h"
#include "engine/SiteServer.h"

namespace kedai {

class Game;
class Object;

// One run's set-up, shared by `kedai run`, `kedai play` and every run of a sweep: the site
// the run serves, the Game with physics and UI, the content and the input script. On a bad
// file or store the reason is printed to err ("<command>: ..." or the loader's own
// file: path: message) and make_run returns nullptr: the command exits 2.
struct PreparedRun {
    std::unique_ptr<SiteServer> site;  // outlives the game's requests
    std::unique_ptr<Game> game;
    nlohmann::json input_events = nlohmann::json::array();  // the input script as read
};
std::unique_ptr<PreparedRun> make_run(const RunOptions& run, GameOptions options, const std::string& command, std::ostream& err);

// How long a headless run goes and what it writes.
struct HeadlessRun {
    std::optional<double> seconds;  // default 10
    std::optional<long long> frames;
    std::string dump, trace;
    bool quiet = false;  // no summary on out
    // After a few seconds of wall time, how far the run got (game time, times real time) on
    // err, overwritten in place: for a terminal only.
    bool progress = false;
    // Without a dump file, the end state handed back holds only the objects this accepts
    // (all when empty) and the parts below: a sweep's metrics read a few of them.
    std::function<bool(const Object&)> end_state_objects;
    DumpParts end_state_parts;
    bool end_state_ads = true;  // the ad report
    // When set, receives the wall seconds the frames took (the rest of the run is set-up and end).
    double* frames_wall_seconds = nullptr;
};

// `kedai run` from its parsed options to its exit code: set-up, frames, store flush, the
// dump, the summary. With end_state, the dump document is also handed back.
int run_headless(const RunOptions& run, const HeadlessRun& how, std::ostream& out, std::ostream& err,
                 nlohmann::json* end_state = nullptr);

// The dump document of a finished run: dump_game plus the ad report under "ads" (with ads).
nlohmann::json end_state_json(Game& game, const std::function<bool(const Object&)>& only = {}, DumpParts parts = {},
                              bool ads = true);

}  // namespace kedai
