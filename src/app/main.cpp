#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "ads/AdReport.h"
#include "ads/networks/AdsScript.h"
#include "core/NearestName.h"
#include "app/CheckCommand.h"
#include "app/GameRegistry.h"
#include "app/PagesCommand.h"
#include "app/RunOptions.h"
#include "app/RunSummary.h"
#include "app/ServeCommand.h"
#include "engine/Dump.h"
#include "engine/Game.h"
#include "engine/InputScript.h"
#include "engine/PrefsCommand.h"
#include "engine/SceneBuilder.h"
#include "engine/SqlitePreferences.h"
#include "engine/Physics.h"
#include "engine/UiSystem.h"
#ifdef KEDAI_HAVE_PLAYER
#include "app/window/PlayCommand.h"
#endif

namespace {

// Bounds of the run's length: outside them a run would never end, or convert a value that
// does not fit (NaN, infinities, 1e300 frames).
constexpr double kMaxSeconds = 1e7;          // about 115 days of game time
constexpr long long kMaxFrames = 1'000'000'000;

int run_command(int argc, char** argv) {
    CLI::App app{"Run a game or scene headless", "kedai run"};
    kedai::RunOptions run;
    std::string dump, trace;
    std::optional<double> seconds;
    std::optional<long long> frames;
    bool quiet = false;
    run.add_to(app, "input script (JSON)");
    auto* s = app.add_option("--seconds", seconds, "seconds of game time to run (default 10)");
    auto* f = app.add_option("--frames", frames, "frames to run");
    s->excludes(f);
    s->check(kedai::bounded(0, kMaxSeconds, "--seconds"));
    f->check(kedai::bounded(0, static_cast<double>(kMaxFrames), "--frames"));
    app.add_option("--dump", dump, "write the end-of-run dump here");
    app.add_option("--trace", trace, "write the JSON-lines trace here");
    app.add_flag("--quiet", quiet, "print no summary");
    if (auto rc = kedai::parse_command_line(app, argc, argv)) return *rc;

    std::optional<kedai::GameOptions> made = run.game_options("kedai run");
    if (!made) return 2;
    kedai::GameOptions& opts = *made;
    opts.trace_path = trace;
    const std::string& file = run.file;
    const std::string& input = run.input;
    const float dt = run.dt;
    std::unique_ptr<kedai::SiteServer> site_server;  // outlives the game's requests
    if (std::string why; !kedai::start_site_for_run(file, run.site, run.offline, opts, site_server, &why)) {
        std::cerr << "kedai run: " << why << '\n';
        return 2;
    }
    std::unique_ptr<kedai::Game> owned;
    try {
        owned = std::make_unique<kedai::Game>(kedai::game_registry(), opts);
    } catch (const kedai::LoadError& e) {
        std::cerr << "kedai run: " << e.what() << '\n';
        return 2;
    }
    kedai::Game& game = *owned;
    kedai::install_physics(game);
    kedai::install_ui(game);
    try {
        game.load(file);
        if (!input.empty()) game.set_input_script(kedai::InputScript::from_file(input));
    } catch (const kedai::LoadError& e) {
        std::cerr << e.what() << '\n';
        return 2;
    }
    const double dur = seconds.value_or(10.0);
    const long long n = frames ? *frames : static_cast<long long>(dur / dt + 0.5);
    // A long run shows how far it got on a terminal; piped or redirected output stays clean.
    const bool tty = isatty(STDERR_FILENO) == 1;
    const auto started = std::chrono::steady_clock::now();
    auto next_report = started + std::chrono::seconds(3);
    bool reported = false;
    for (long long i = 0; i < n && !game.quit_requested(); ++i) {
        game.frame();
        if (!tty || (i & 63) != 63) continue;
        const auto now = std::chrono::steady_clock::now();
        if (now < next_report) continue;
        next_report = now + std::chrono::milliseconds(500);
        const double wall = std::chrono::duration<double>(now - started).count();
        std::fprintf(stderr, "\r%s: %.1f of %.1f s of game time, %.0fx real time ", opts.run_name.c_str(),
                     game.time().time(), frames ? static_cast<double>(n) * dt : dur, game.time().time() / wall);
        reported = true;
    }
    if (reported) std::fprintf(stderr, "\r\033[K");
    game.prefs().flush();
    if (!dump.empty()) {
        nlohmann::json d = kedai::dump_game(game);
        d["ads"] = kedai::ads_report_json(game);
        for (const auto& at : kedai::invalid_utf8_paths(d))
            std::cerr << "kedai run: the dump's " << at << " is not valid UTF-8; its bad bytes read as U+FFFD\n";
        std::string error;
        if (!kedai::write_file_atomically(dump, kedai::json_text(d, 2) + "\n", &error)) {
            std::cerr << "kedai run: cannot write the dump file " << dump << ": " << error << '\n';
            return 2;
        }
    }
    if (!quiet) kedai::print_run_summary(game, std::cout);
    return game.exit_code();
}

constexpr const char* kUsage =
    "usage: kedai COMMAND [ARGS] (kedai COMMAND --help for each one's options)\n"
    "  kedai run  GAME_OR_SCENE [--seconds S | --frames N] [--dt S] [--seed N] [--input FILE]\n"
    "             [--prefs FILE | --fresh] [--date YYYY-MM-DD] [--ads FILE] [--offline]\n"
    "             [--site URL] [--dump FILE] [--trace FILE] [--quiet] [--verbose]\n"
    "  kedai play GAME_OR_SCENE [run's options] [--record FILE] [--screenshot FILE [--frames N]]\n"
    "             [--size WxH] [--dump FILE]\n"
    "  kedai serve DIR [--port N]\n"
    "  kedai pages check FILE_OR_URL [--dialog | --app] [--app-id ID] [--json] [--strict]\n"
    "  kedai check FILE... [--as game|scene|input|ads]\n"
    "  kedai prefs STORE list | get KEY | set KEY int|float|string VALUE | delete KEY\n"
    "  kedai --help | --version\n";

std::string g_binary = "kedai";  // main's argv[0], for the replay line of a recorded session

int play(int argc, char** argv) {
#ifdef KEDAI_HAVE_PLAYER
    return kedai::play_command(argc, argv, g_binary);
#else
    std::cerr << "kedai play: this build has no windowed player (it needs SDL2, libepoxy and Dear ImGui)\n";
    return 2;
#endif
}

struct Command {
    const char* name;
    int (*run)(int argc, char** argv);
};
constexpr Command kCommands[] = {
    {"run", run_command},       {"check", kedai::check_command}, {"play", play},
    {"serve", kedai::serve_command}, {"pages", kedai::pages_command}, {"prefs", kedai::prefs_command},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc > 0 && argv[0] && *argv[0]) g_binary = argv[0];
    const std::string cmd = argc < 2 ? "" : argv[1];
    if (cmd == "--help" || cmd == "-h") {
        std::cout << "kedai " << kedai::kedai_version() << ": the game and its headless host\n" << kUsage;
        return 0;
    }
    if (cmd == "--version") {
        std::cout << "kedai " << kedai::kedai_version() << '\n';
        return 0;
    }
    try {
        for (const Command& c : kCommands)
            if (cmd == c.name) return c.run(argc - 1, argv + 1);
    } catch (const std::exception& e) {
        std::cerr << "kedai: internal failure: " << e.what() << '\n';
        return 1;
    }
    if (cmd.empty()) {
        std::cerr << "kedai: no command given\n" << kUsage;
        return 2;
    }
    std::vector<std::string> names;
    for (const Command& c : kCommands) names.push_back(c.name);
    std::cerr << "kedai: unknown command '" << cmd << "'" << kedai::did_you_mean(cmd, names) << '\n' << kUsage;
    return 2;
}
