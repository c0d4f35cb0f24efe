#pragma once
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Game.h"

namespace CLI {
class App;
class Option;
class Validator;
}  // namespace CLI

namespace kedai {

// The version `--version` prints.
const char* kedai_version();

// Parses a subcommand's arguments (argv[0] is the subcommand's name). Returns nullopt to go
// on, or the exit code once it has answered: --help and --version print to stdout and give 0;
// a parse error prints "<app name>: <what>" to stderr, an unknown option with the nearest
// one the command has, and gives 2.
std::optional<int> parse_command_line(CLI::App& app, int argc, char** argv);

// A word as a POSIX shell reads it back: as it is when it holds only safe characters, else in
// single quotes ("it's" becomes 'it'\''s').
std::string shell_word(const std::string& word);

// A number option's bounds, checked with a message that names the option: outside them a
// run would hang, never end, or convert a value that does not fit (NaN, infinities).
CLI::Validator bounded(double lo, double hi, const std::string& what);

// What `kedai run` and `kedai play` share: the file, the frame delta, the seed, the input
// script, the store, the date, the ads script and the network, declared once and turned into
// the game's options with the same checks and messages for both commands.
struct RunOptions {
    static constexpr double kMinDt = 1e-4, kMaxDt = 1.0;

    std::string file, input, prefs, date, ads, site;
    float dt = 1.0f / 60.0f;
    std::uint64_t seed = 1;
    bool fresh = false, offline = false, verbose = false;
    CLI::Option* dt_option = nullptr;  // says whether --dt was given, and as what text
    // Set by a sweep, not by flags: the site folder served instead of the game file's
    // settings.site, preferences the starting store holds before the content loads, and
    // scene field values set over the scene files' own.
    std::string site_folder;
    std::vector<std::pair<std::string, PrefValue>> preset_prefs;
    std::vector<FieldSetting> field_settings;
    // The game's files parsed once for many runs (a sweep's worker); null = read for this run.
    std::shared_ptr<DocumentCache> documents;

    void add_to(CLI::App& app, const std::string& input_help);
    // The game's options; nullopt after printing why ("<command>: ...") when they are bad.
    std::optional<GameOptions> game_options(const std::string& command) const;

private:
    CLI::Option* prefs_option_ = nullptr;
};

}  // namespace kedai
