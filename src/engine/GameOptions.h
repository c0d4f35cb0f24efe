#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Calendar.h"
#include "engine/FieldSettings.h"

namespace kedai {

class DocumentCache;

// Physics steps one frame may take (50 covers a one-second frame at the default step).
inline constexpr int kMaxPhysicsStepsPerFrame = 50;

// Everything a run is set up with; the `kedai run` flags map onto it.
struct GameOptions {
    std::uint64_t seed = 1;
    float dt = 1.0f / 60.0f;
    std::string prefs_path = ":memory:";
    std::optional<Date> date;  // today's date override
    std::string trace_path;    // JSON lines; empty = none
    // stderr: faults of the run itself (echo_errors) or every log line as it is made (echo_log).
    // The game's own error lines (an ad that found no fill) are the run's timeline, not faults.
    bool echo_errors = false;
    bool echo_log = false;
    std::string run_name;      // names the run in echoed lines ("kedai run scenes/game.json")
    bool keep_log = true;      // keep log lines in memory (tests read them)
    bool offline = false;      // every HTTP request fails at once
    std::string site_url;      // base address "{site}" stands for in editor-set addresses; empty = none
    std::string site_address;  // where site_url really is (a loopback server); empty = site_url itself
    // Network results at frames fixed by game time (headless) or as they arrive (a window).
    bool deterministic_network = true;
    double http_latency = 0.1;                 // unscaled seconds from request to hand-over when deterministic
    std::string ads_script;                    // --ads FILE: what the simulated ad networks do; empty = defaults
    std::vector<FieldSetting> field_settings;  // set over every scene file's own values as it loads
    // Where load() gets its game and scene files parsed, shared with other Games; null = each
    // file read afresh.
    std::shared_ptr<DocumentCache> documents;
};

}  // namespace kedai
