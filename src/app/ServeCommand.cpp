/*
 * Runs a site folder's server in two settings: alone in the foreground until a signal, or inside a
 * game run. For a run, the choice goes from offline, to an address given by flag, to the folder in
 * the game file's settings, and ends in the site fields of GameOptions plus a server the caller
 * must keep. The settings lookup is shared with the function that only reports the folder, so both
 * read the same key of the same object.
 */
#include "app/ServeCommand.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <thread>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "app/RunOptions.h"
#include "engine/DocumentCache.h"
#include "engine/Game.h"
#include "engine/JsonReader.h"

namespace kedai {

namespace {
// A signal handler may do very little; setting a volatile sig_atomic_t is among the things the
// language allows, so the handler sets the flag and the loop in serve_command does the rest.
volatile std::sig_atomic_t g_stop = 0;
void on_signal(int) { g_stop = 1; }
}  // namespace

int serve_command(int argc, char** argv) {
    CLI::App app{"Serve a settings site folder on 127.0.0.1 until interrupted", "kedai serve"};
    std::string dir;
    int port = 0;
    app.add_option("dir", dir, "the site folder")->required();
    app.add_option("--port", port, "port to listen on (default: a free one)")->check(CLI::Range(1, 65535));
    if (auto rc = parse_command_line(app, argc, argv)) return *rc;
    std::ostream& out = std::cout;
    std::ostream& err = std::cerr;
    std::mutex out_mutex;
    std::string error;
    // The callback uses out_mutex by reference. The mutex is declared before the server, so on
    // return the server is destroyed first and the mutex outlives it. The lock keeps a hit's line
    // from mixing with the "serving" line below.
    auto server = SiteServer::start(dir, port, &error, [&](const SiteServer::Hit& hit) {
        std::lock_guard lock(out_mutex);
        out << hit.status << ' ' << hit.method << ' ' << hit.path << std::endl;
    });
    if (!server) {
        err << "kedai serve: " << error << '\n';
        return 2;
    }
    {
        std::lock_guard lock(out_mutex);
        out << "serving " << dir << " at " << server->base_url() << " (Ctrl-C stops)" << std::endl;
    }
    // Handlers go in once the server is up. The loop then looks at the flag about every 100 ms, so
    // an interrupt ends the command with exit code 0 after at most a short wait.
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
    while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return 0;
}

namespace {

// The file's "settings" object, or null when it has none or is not JSON (the load says why).
// Read with the fast reader: a scene file is large and only this small object is wanted.
nlohmann::json settings_of(const std::string& file, DocumentCache* documents = nullptr) {
    try {
        const auto doc = documents ? documents->read(file) : read_json_document(file);
        const JsonView root = doc->root();
        if (!root.is_object() || !root["settings"].is_object()) return nullptr;
        return to_nlohmann(root["settings"]);
    } catch (const LoadError&) {
        return nullptr;
    }
}

}  // namespace

bool start_site_for_run(const std::string& game_file, const std::string& site_flag, bool offline, GameOptions& options,
                        std::unique_ptr<SiteServer>& server, std::string* error, const std::string& site_folder) {
    // Offline is tested first, so it wins over a --site address given with it, and the game file
    // is not read at all.
    if (offline) {
        options.site_url = SiteServer::kRunSiteName;  // the same addresses as online; nothing answers
        return true;
    }
    if (!site_flag.empty()) {
        if (!site_flag.starts_with("http://") && !site_flag.starts_with("https://")) {
            if (error) *error = "--site must be an http:// or https:// address, got '" + site_flag + "'";
            return false;
        }
        options.site_url = site_flag;
        return true;
    }
    const nlohmann::json s = settings_of(game_file, options.documents.get());
    // A game without a site is no error: the result is true, with server and options.site_url left
    // as they were.
    if (!s.is_object() || !s.contains("site")) return true;
    if (!s["site"].is_string()) {
        if (error) *error = game_file + ": $.settings.site: expected a folder name";
        return false;
    }
    const std::filesystem::path named = s["site"].get<std::string>();
    if (named.is_absolute()) {
        if (error)
            *error = game_file + ": $.settings.site: '" + named.string() +
                     "' is an absolute path; name the pages' folder relative to the game file";
        return false;
    }
    // The game's own folder is resolved from the game file, not the working directory:
    // "games/a.json" with site "pages" gives "games/pages".
    const std::filesystem::path dir =
        site_folder.empty() ? std::filesystem::path(game_file).parent_path() / named : std::filesystem::path(site_folder);
    std::error_code ec;
    // Comparing the canonical path catches links and ".." steps that end at the root. When the
    // folder does not exist, canonical sets ec and returns an empty path, so the test is false and
    // SiteServer::start below gives the reason.
    if (std::filesystem::canonical(dir, ec) == std::filesystem::path("/")) {
        if (error)
            *error = game_file + ": $.settings.site: '" + named.string() +
                     "' is the file system's root; name the pages' folder, not the whole machine";
        return false;
    }
    std::string why;
    server = SiteServer::start(dir.string(), 0, &why);
    if (!server) {
        if (error) *error = game_file + ": $.settings.site: " + why;
        return false;
    }
    // The game is given the fixed name, and site_address carries the real address, because port 0
    // leads to a different port from run to run.
    server->set_public_base(SiteServer::kRunSiteName);
    options.site_url = SiteServer::kRunSiteName;
    options.site_address = server->base_url();
    return true;
}

std::string site_folder_of(const std::string& game_file) {
    const nlohmann::json s = settings_of(game_file);
    if (!s.is_object() || !s.contains("site") || !s["site"].is_string()) return "";
    if (std::filesystem::path(s["site"].get<std::string>()).is_absolute()) return "";  // refused when served
    return (std::filesystem::path(game_file).parent_path() / s["site"].get<std::string>()).string();
}

}  // namespace kedai
