#include "app/window/PlayCommand.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "ads/ADMOBFULLSETTING.h"
#include "ads/AdReport.h"
#include "ads/networks/AdsScript.h"
#include "ads/networks/SimulatedNetworks.h"
#include "app/GameRegistry.h"
#include "app/RunOptions.h"
#include "app/RunSetup.h"
#include "app/ServeCommand.h"
#include "app/window/WindowPlayer.h"
#include "engine/Dump.h"
#include "engine/Game.h"
#include "engine/InputScript.h"
#include "engine/Physics.h"
#include "engine/SceneBuilder.h"
#include "engine/SqlitePreferences.h"
#include "engine/UiSystem.h"

namespace kedai {

namespace {

bool write_text(const std::string& path, const std::string& text) {
    std::string error;
    return write_file_atomically(path, text, &error);
}

// Whether `path` can be written, checked without making a file there: a session that never
// reaches its end leaves no empty file behind.
bool writable(const std::string& path) {
    if (::access(path.c_str(), F_OK) == 0) return ::access(path.c_str(), W_OK) == 0;
    const std::filesystem::path dir = std::filesystem::path(path).parent_path();
    return ::access(dir.empty() ? "." : dir.c_str(), W_OK | X_OK) == 0;
}

// The end of the session that is running, for a lost display: Xlib ends the process with
// exit() when its connection breaks, and this runs first (once), so the record and the dump
// are written whatever ends the session.
std::function<void()> g_session_end;
void end_session_at_exit() {
    if (!g_session_end) return;
    std::function<void()> end = std::move(g_session_end);
    g_session_end = nullptr;
    end();
}

}  // namespace

std::function<const DecodedImage*(const std::string&)> downloaded_pictures(Game& game) {
    return [&game](const std::string& sprite) -> const DecodedImage* {
        const DecodedImage* found = nullptr;
        game.world().for_each_object([&](Object& o) {
            if (auto* ad = o.get_component<ADMOBFULLSETTING>();
                ad && !found && ad->dialog_picture && ad->dialog_picture_sprite == sprite)
                found = ad->dialog_picture.get();
        });
        return found;
    };
}

int play_command(int argc, char** argv, const std::string& binary) {
    CLI::App app{"Play a game or scene in a window", "kedai play"};
    RunOptions run;
    std::string record, screenshot, dump, size = "960x540";
    std::optional<long long> frames;
    bool inspector = false;
    run.add_to(app, "input script (JSON) played before and alongside the player");
    app.add_option("--record", record, "write what the player did as an input script");
    auto* shot = app.add_option("--screenshot", screenshot, "render --frames frames, write a PNG and quit");
    app.add_option("--frames", frames, "frames to run before the screenshot (default 1)")
        ->check(CLI::Range(1LL, 1000000LL))
        ->needs(shot);
    app.add_option("--size", size, "window size, WIDTHxHEIGHT");
    app.add_option("--dump", dump, "write the dump of the session's end state here");
    app.add_flag("--inspector", inspector, "start with the inspector open (F1 toggles it)");
    if (auto rc = parse_command_line(app, argc, argv)) return *rc;
    const bool dt_given = run.dt_option->count() > 0;
    const std::string dt_text = dt_given ? run.dt_option->as<std::string>() : std::string();
    WindowOptions wopts;
    if (std::sscanf(size.c_str(), "%dx%d", &wopts.width, &wopts.height) != 2 || wopts.width < 64 || wopts.height < 64 ||
        wopts.width > 8192 || wopts.height > 8192) {
        std::cerr << "kedai play: --size: must be WIDTHxHEIGHT between 64 and 8192, got '" << size << "'\n";
        return 2;
    }

    std::optional<GameOptions> made = run.game_options("kedai play");
    if (!made) return 2;
    GameOptions& opts = *made;
    opts.keep_log = false;  // a session may run for hours
    const std::string& file = run.file;
    const std::string& date = run.date;
    // Delivery: an interactive session takes HTTP results and SDK callbacks as they arrive.
    // A recorded session keeps the fixed-latency delivery of headless runs, so `kedai run`
    // replays it to the same state; a screenshot run is headless in all but its picture.
    const bool interactive = screenshot.empty();
    opts.deterministic_network = !interactive || !record.empty();
    std::unique_ptr<PreparedRun> prepared = make_run(run, opts, "kedai play", std::cerr);
    if (!prepared) return 2;
    Game& game = *prepared->game;
    const nlohmann::json& script_events = prepared->input_events;

    // Output files are checked before the session: a played session is not lost at its end.
    for (const std::string* out : {&record, &screenshot, &dump})
        if (!out->empty() && !writable(*out)) {
            std::cerr << "kedai play: cannot write " << *out << '\n';
            return 2;
        }
    if (!screenshot.empty()) wopts.hidden = true, wopts.vsync = false;
    std::unique_ptr<WindowPlayer> player;
    nlohmann::json card_mode = nullptr;
    // Writes what the session leaves behind: its preferences, the record and the dump.
    auto finish = [&](int rc) {
        const std::string lost = game.flush_prefs_at_exit();
        // Files first: a terminal that went away may take the process with the next print.
        bool recorded = false;
        if (!record.empty()) {
            nlohmann::json all = nlohmann::json::array();
            if (!card_mode.is_null()) all.push_back(card_mode);
            for (const auto& e : script_events) all.push_back(e);
            if (player)
                for (const auto& e : player->recorded()) all.push_back(e);
            recorded = write_text(record, json_text(all, 1) + "\n");
        }
        // The same document as `kedai run --dump`, so a replay can be compared byte for byte.
        const bool dumped = dump.empty() || write_text(dump, json_text(end_state_json(game), 2) + "\n");
        if (!record.empty() && !recorded) {
            std::cerr << "kedai play: cannot write the record file " << record << '\n';
            rc = 2;
        } else if (recorded) {
            std::cout << "recorded " << (player ? player->recorded().size() : 0) << " input events over "
                      << game.time().frame_count() << " frames; replay with:\n  " << shell_word(binary) << " run "
                      << shell_word(file) << " --input " << shell_word(record) << " --frames " << game.time().frame_count()
                      << " --seed " << run.seed << (dt_given ? " --dt " + shell_word(dt_text) : "")
                      << (date.empty() ? "" : " --date " + shell_word(date)) << (run.fresh ? " --fresh" : "")
                      << (run.offline ? " --offline" : "") << (run.ads.empty() ? "" : " --ads " + shell_word(run.ads))
                      << (run.site.empty() ? "" : " --site " + shell_word(run.site)) << '\n';
            if (!run.fresh)
                std::cout << "  (the session used a saved preferences store: replay with --prefs on a copy of that "
                             "store as it was before the session)\n";
        }
        if (!dumped) {
            std::cerr << "kedai play: cannot write the dump file " << dump << '\n';
            rc = 2;
        }
        if (!lost.empty()) {
            std::cerr << "kedai play: " << lost << '\n';
            rc = 1;
        }
        return rc;
    };
    static const bool at_exit = std::atexit(end_session_at_exit) == 0;
    (void)at_exit;
    g_session_end = [&] { finish(1); };
    struct Ended {
        ~Ended() { g_session_end = nullptr; }  // before what it refers to is gone
    } ended;

    try {
        player = std::make_unique<WindowPlayer>(game, wopts);
    } catch (const WindowError& e) {
        std::cerr << "kedai play: " << e.what() << '\n';
        return 1;
    }
    player->show_inspector(inspector);
    player->canvas().set_sprite_folder(std::filesystem::path(file).parent_path().string());
    player->canvas().set_picture_source(downloaded_pictures(game));
    // Ad shows open as cards the player closes, skips or watches; the first recorded event
    // says so, so the replay waits for the same card actions.
    if (auto* networks = simulated_ad_networks(game)) {
        player->set_ad_source(networks);
        if (interactive) {
            networks->hold_shows_for_cards(true);
            card_mode = {{"frame", 0}, {"ad", "cards"}};
        }
    }

    if (!screenshot.empty()) {
        const long long n = frames.value_or(1);
        for (long long i = 0; i < n && !game.quit_requested(); ++i) {
            player->poll_events();
            player->step(1);
            player->render();
            if (i + 1 < n) player->present();
        }
        std::string err;
        if (!write_png(screenshot, player->read_pixels(), &err)) {
            std::cerr << "kedai play: " << err << '\n';
            return 2;
        }
    } else {
        player->run();
    }
    g_session_end = nullptr;
    const int rc = finish(game.exit_code());
    return rc;
}

}  // namespace kedai
