/*
 * Builds a loaded game from run options and can step it to its end without a window. Set-up goes
 * in a fixed order: site, game, physics and UI, starting preferences, then content and input
 * script, with any failure printed and returned as null. The headless run then steps frames until
 * the count is reached or the game quits, flushes preferences, and writes the dump and summary.
 * Its exit code is the game's own unless set-up, the flush or the dump fails.
 */
#include "app/RunSetup.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <variant>

#include "ads/AdReport.h"
#include "app/GameRegistry.h"
#include "app/RunSummary.h"
#include "app/ServeCommand.h"
#include "engine/Dump.h"
#include "engine/Game.h"
#include "engine/InputScript.h"
#include "engine/Physics.h"
#include "engine/SceneBuilder.h"
#include "engine/UiSystem.h"

namespace kedai {

std::unique_ptr<PreparedRun> make_run(const RunOptions& run, GameOptions options, const std::string& command, std::ostream& err) {
    auto r = std::make_unique<PreparedRun>();
    if (std::string why; !start_site_for_run(run.file, run.site, run.offline, options, r->site, &why, run.site_folder)) {
        err << command << ": " << why << '\n';
        return nullptr;
    }
    try {
        r->game = std::make_unique<Game>(game_registry(), options);
    } catch (const LoadError& e) {
        err << command << ": " << e.what() << '\n';
        return nullptr;
    }
    Game& game = *r->game;
    install_physics(game);
    install_ui(game);
    // The starting store as a sweep's cell gives it, before anything reads it.
    for (const auto& [key, value] : run.preset_prefs)
        std::visit(
            [&, &key = key](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                // A type added to PrefValue would land in the last branch and be handed to
                // set_string.
                if constexpr (std::is_same_v<V, int>) game.prefs().set_int(key, v);
                else if constexpr (std::is_same_v<V, float>) game.prefs().set_float(key, v);
                else game.prefs().set_string(key, v);
            },
            value);
    try {
        game.load(run.file);
        if (!run.input.empty()) {
            // The parsed events are stored in the PreparedRun, so they live as long as it does.
            r->input_events = read_json_file(run.input);
            game.set_input_script(InputScript::from_json(r->input_events, run.input));
        }
    } catch (const LoadError& e) {
        err << e.what() << '\n';
        return nullptr;
    }
    return r;
}

nlohmann::json end_state_json(Game& game, const std::function<bool(const Object&)>& only, DumpParts parts, bool ads) {
    nlohmann::json d = dump_game(game, only, parts);
    if (ads) d["ads"] = ads_report_json(game);
    return d;
}

int run_headless(const RunOptions& run, const HeadlessRun& how, std::ostream& out, std::ostream& err, nlohmann::json* end_state) {
    std::optional<GameOptions> made = run.game_options("kedai run");
    if (!made) return 2;
    made->trace_path = how.trace;
    std::unique_ptr<PreparedRun> prepared = make_run(run, *made, "kedai run", err);
    if (!prepared) return 2;
    Game& game = *prepared->game;
    const double seconds = how.seconds.value_or(10.0);
    // An explicit frame count wins over seconds. Adding 0.5 rounds to the nearest frame: the float
    // 1/60 is slightly above the true value, so 10 s gives about 599.99997, which would otherwise
    // truncate to 599 instead of 600.
    const long long n = how.frames ? *how.frames : static_cast<long long>(seconds / run.dt + 0.5);
    const auto started = std::chrono::steady_clock::now();
    // Runs shorter than three seconds of wall time print no progress; later reports are at least
    // half a second apart. The first delay also keeps wall well above zero in the speed division.
    auto next_report = started + std::chrono::seconds(3);
    bool reported = false;
    for (long long i = 0; i < n && !game.quit_requested(); ++i) {
        game.frame();
        // The clock is read once in 64 frames, at i = 63, 127 and so on, and not at all without
        // progress.
        if (!how.progress || (i & 63) != 63) continue;
        const auto now = std::chrono::steady_clock::now();
        if (now < next_report) continue;
        next_report = now + std::chrono::milliseconds(500);
        const double wall = std::chrono::duration<double>(now - started).count();
        char line[160];
        std::snprintf(line, sizeof line, "%.1f of %.1f s of game time, %.0fx real time ", game.time().time(),
                      how.frames ? static_cast<double>(n) * run.dt : seconds, game.time().time() / wall);
        err << '\r' << made->run_name << ": " << line << std::flush;
        reported = true;
    }
    if (how.frames_wall_seconds)
        *how.frames_wall_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Erases the progress line, which was rewritten in place with '\r' and has no newline; skipped
    // if none was printed.
    if (reported) err << "\r\033[K" << std::flush;
    int rc = game.exit_code();
    // Preferences that could not be saved replace the game's exit code with 1, but the dump and
    // summary still follow.
    if (const std::string lost = game.flush_prefs_at_exit(); !lost.empty()) {
        err << "kedai run: " << lost << '\n';
        rc = 1;
    }
    if (!how.dump.empty() || end_state) {
        // A dump file gets the full state, and end_state then receives that same full state; the
        // object, part and ads choices apply just when no file is asked for.
        nlohmann::json d = how.dump.empty() ? end_state_json(game, how.end_state_objects, how.end_state_parts, how.end_state_ads)
                                            : end_state_json(game);
        if (!how.dump.empty()) {
            for (const auto& at : invalid_utf8_paths(d))
                err << "kedai run: the dump's " << at << " is not valid UTF-8; its bad bytes read as U+FFFD\n";
            std::string error;
            if (!write_file_atomically(how.dump, json_text(d, 2) + "\n", &error)) {
                err << "kedai run: cannot write the dump file " << how.dump << ": " << error << '\n';
                return 2;
            }
        }
        // Moved last, since the file is written from d above.
        if (end_state) *end_state = std::move(d);
    }
    if (!how.quiet) print_run_summary(game, out);
    return rc;
}

}  // namespace kedai
