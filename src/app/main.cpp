/*
 * Entry point of the kedai program: picks a command by the first argument and hands it the rest of
 * the command line. The exit code is the command's own, or 0 for help and version, 1 for an
 * exception that escapes a command, and 2 for a missing or unknown command. The headless run
 * command is also here; it turns its options into a HeadlessRun and leaves the work to
 * run_headless.
 */
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "ads/AdReport.h"
#include "ads/networks/AdsScript.h"
#include "app/CheckCommand.h"
#include "app/GameRegistry.h"
#include "app/PagesCommand.h"
#include "app/PlayerModule.h"
#include "app/RunOptions.h"
#include "app/RunSetup.h"
#include "app/RunSummary.h"
#include "app/ServeCommand.h"
#include "app/sweep/SweepCommand.h"
#include "core/NearestName.h"
#include "engine/Dump.h"
#include "engine/Game.h"
#include "engine/InputScript.h"
#include "engine/Physics.h"
#include "engine/PrefsCommand.h"
#include "engine/SceneBuilder.h"
#include "engine/SqlitePreferences.h"
#include "engine/UiSystem.h"

namespace {

// Bounds of the run's length: outside them a run would never end, or convert a value that
// does not fit (NaN, infinities, 1e300 frames).
constexpr double kMaxSeconds = 1e7;  // about 115 days of game time
// Small enough to be exact as a double, which the --frames check below relies on when it casts the
// bound.
constexpr long long kMaxFrames = 1'000'000'000;

int run_command(int argc, char** argv) {
    CLI::App app{"Run a game or scene headless", "kedai run"};
    kedai::RunOptions run;
    std::string dump, trace;
    // Both lengths stay empty unless given, so run_headless can tell "not given" from 0 and apply
    // its own default.
    std::optional<double> seconds;
    std::optional<long long> frames;
    bool quiet = false;
    run.add_to(app, "input script (JSON)");
    auto* s = app.add_option("--seconds", seconds, "seconds of game time to run (default 10)");
    auto* f = app.add_option("--frames", frames, "frames to run");
    // One exclusion is enough to refuse the pair in either order, so at most one of the two
    // lengths has a value after parsing.
    s->excludes(f);
    s->check(kedai::bounded(0, kMaxSeconds, "--seconds"));
    f->check(kedai::bounded(0, static_cast<double>(kMaxFrames), "--frames"));
    app.add_option("--dump", dump, "write the end-of-run dump here");
    app.add_option("--trace", trace, "write the JSON-lines trace here");
    app.add_flag("--quiet", quiet, "print no summary");
    if (auto rc = kedai::parse_command_line(app, argc, argv)) return *rc;

    kedai::HeadlessRun how;
    how.seconds = seconds;
    how.frames = frames;
    how.dump = dump;
    how.trace = trace;
    how.quiet = quiet;
    // Progress is rewritten in place on the error stream, so that stream is the one tested: with
    // stderr sent to a file it stays off, even if stdout is a terminal.
    how.progress = isatty(STDERR_FILENO) == 1;
    return kedai::run_headless(run, how, std::cout, std::cerr);
}

constexpr const char* kUsage =
    "usage: kedai COMMAND [ARGS] (kedai COMMAND --help for each one's options)\n"
    "  kedai run  GAME_OR_SCENE [--seconds S | --frames N] [--dt S] [--seed N] [--input FILE]\n"
    "             [--prefs FILE | --fresh] [--date YYYY-MM-DD] [--ads FILE] [--offline]\n"
    "             [--site URL] [--dump FILE] [--trace FILE] [--quiet] [--verbose]\n"
    "  kedai play GAME_OR_SCENE [run's options] [--record FILE] [--screenshot FILE [--frames N]]\n"
    "             [--size WxH] [--dump FILE]\n"
    "  kedai sweep FILE [--out ROWS] [--jobs N] [--resume | --force] [--shard I/N] [--time-limit S]\n"
    "             [--plot DIR] [--dumps DIR]\n"
    "  kedai sweep merge SLICE... --out ROWS [--plot DIR]\n"
    "  kedai serve DIR [--port N]\n"
    "  kedai pages check FILE_OR_URL [--dialog | --app] [--app-id ID] [--json] [--strict]\n"
    "  kedai check FILE... [--as game|scene|input|ads]\n"
    "  kedai prefs STORE list | get KEY | set KEY int|float|string VALUE | delete KEY\n"
    "  kedai --help | --version\n";

std::string g_binary = "kedai";  // main's argv[0], for the replay line of a recorded session

// Fits play_through_module, which needs the program's name as well, to the two-argument signature
// of the command table.
int play(int argc, char** argv) { return kedai::play_through_module(argc, argv, g_binary); }

struct Command {
    const char* name;
    int (*run)(int argc, char** argv);
};
// The table serves both the dispatch and the suggestions for a misspelt command. A new command
// needs an entry here and its own lines in kUsage, which is separate text.
constexpr Command kCommands[] = {
    {"run", run_command},
    {"check", kedai::check_command},
    {"play", play},
    {"sweep", kedai::sweep_command},
    {"serve", kedai::serve_command},
    {"pages", kedai::pages_command},
    {"prefs", kedai::prefs_command},
};

}  // namespace

int main(int argc, char** argv) {
    // The system may start a program with no arguments at all or with an empty name; g_binary then
    // keeps its default.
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
        // The command sees its own name as argv[0]: "kedai run a.json" has argc 3 here and reaches
        // run_command with argc 2 and argv[0] "run".
        for (const Command& c : kCommands)
            if (cmd == c.name) return c.run(argc - 1, argv + 1);
    } catch (const std::exception& e) {
        // Commands report bad input themselves and return a code, so an exception that gets this
        // far is given a code and a message of its own.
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
