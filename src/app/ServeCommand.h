#pragma once
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/SiteServer.h"

namespace kedai {

struct GameOptions;

// `kedai serve DIR [--port N]`: the settings site alone, until interrupted. argv[0] is "serve".
int serve_command(int argc, char** argv);

// The site a run uses. `--site URL` names another server; `--offline` uses none; otherwise a
// game whose settings name a "site" folder (relative to the game file) gets an in-process
// server for it, named SiteServer::kRunSiteName whatever its port (options.site_address is
// where it really is). Sets options.site_url; returns the server to
// keep alive for the run (may be null). False with *error set when the folder cannot be served.
// A non-empty site_folder is served in place of the game's own folder (a sweep's edited copy).
// A game file's site is a folder of pages beside it: an absolute path (such as "/") or one
// that resolves to the file system's root is refused, as the run would serve every file of
// the machine to anything on it for as long as it lasts.
bool start_site_for_run(const std::string& game_file, const std::string& site_flag, bool offline, GameOptions& options,
                        std::unique_ptr<SiteServer>& server, std::string* error, const std::string& site_folder = {});

// The folder a game file's settings.site names (relative to the game file), or "" when none.
std::string site_folder_of(const std::string& game_file);

}  // namespace kedai
