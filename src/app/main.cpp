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
#include "app/GameRegistry.h"
#include "app/PagesCommand.h"
#include "app/RunOptions.h"
#include "app/RunSetup.h"
#include "app/RunSummary.h"
#include "app/ServeCommand.h"
#include "app/sweep/SweepCommand.h"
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
    CLI::App app{"kedai run: run a game or scene headless"};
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
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? 0 : 2;
    }

    kedai::HeadlessRun how;
    how.seconds = seconds;
    how.frames = frames;
    how.dump = dump;
    how.trace = trace;
    how.quiet = quiet;
    return kedai::run_headless(run, how, std::cout, std::cerr);
}

int check_command(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: kedai check FILE...\n";
        return 2;
    }
    int bad = 0;
    for (int i = 1; i < argc; ++i) {
        try {
            kedai::Game::check_file(kedai::game_registry(), argv[i]);
            std::cout << argv[i] << ": ok\n";
        } catch (const kedai::LoadError& e) {
            std::cerr << e.what() << '\n';
            ++bad;
        }
    }
    return bad ? 2 : 0;
}

void usage() {
    std::cerr << "usage:\n"
                 "  kedai run  GAME_OR_SCENE [--seconds S | --frames N] [--dt S] [--seed N] [--input FILE]\n"
                 "             [--prefs FILE | --fresh] [--date YYYY-MM-DD] [--ads FILE] [--offline]\n"
                 "             [--site URL] [--dump FILE] [--trace FILE] [--quiet]\n"
                 "  kedai play GAME_OR_SCENE [run's options] [--record FILE] [--screenshot FILE [--frames N]]\n"
                 "             [--size WxH] [--dump FILE]\n"
                 "  kedai sweep FILE [--out ROWS] [--jobs N] [--resume | --force] [--shard I/N] [--time-limit S]\n"
                 "             [--plot DIR] [--dumps DIR]\n"
                 "  kedai sweep merge SLICE... --out ROWS [--plot DIR]\n"
                 "  kedai serve DIR [--port N]\n"
                 "  kedai pages check FILE [--dialog | --app] [--app-id ID]\n"
                 "  kedai check FILE...\n"
                 "  kedai prefs STORE list | get KEY | set KEY int|float|string VALUE | delete KEY\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        usage();
        return 2;
    }
    const std::string cmd = argv[1];
    try {
        if (cmd == "run") return run_command(argc - 1, argv + 1);
        if (cmd == "check") return check_command(argc - 1, argv + 1);
        if (cmd == "sweep") return kedai::sweep_command(argc - 1, argv + 1);
        if (cmd == "play") {
#ifdef KEDAI_HAVE_PLAYER
            return kedai::play_command(argc - 1, argv + 1);
#else
            std::cerr << "kedai play: this build has no windowed player (it needs SDL2, libepoxy and Dear ImGui)\n";
            return 2;
#endif
        }
        if (cmd == "serve") return kedai::run_serve_command(std::vector<std::string>(argv + 2, argv + argc), std::cout, std::cerr);
        if (cmd == "pages") return kedai::run_pages_command(std::vector<std::string>(argv + 2, argv + argc), std::cout, std::cerr);
        if (cmd == "prefs") return kedai::run_prefs_command(std::vector<std::string>(argv + 2, argv + argc), std::cout, std::cerr);
    } catch (const std::exception& e) {
        std::cerr << "kedai: internal failure: " << e.what() << '\n';
        return 1;
    }
    usage();
    return 2;
}
