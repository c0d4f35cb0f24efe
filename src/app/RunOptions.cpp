/*
 * Turns command-line words into checked game options. A command declares its flags with add_to,
 * parses with parse_command_line, then asks game_options for the result; the order matters because
 * CLI11 writes parsed values straight into the RunOptions members that add_to bound. Parse
 * failures become exit codes, while bad values found later come back as nullopt with the reason
 * already on stderr.
 */
#include "app/RunOptions.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <sstream>

#include <CLI/CLI.hpp>

#include "ads/networks/AdsScript.h"
#include "app/InstalledContent.h"
#include "core/NearestName.h"
#include "engine/DocumentCache.h"
#include "engine/SceneBuilder.h"
#include "engine/SqlitePreferences.h"

namespace kedai {

#ifndef KEDAI_VERSION
#define KEDAI_VERSION "0.1.0"
#endif

const char* kedai_version() { return KEDAI_VERSION; }

namespace {
// "kedai prefs set": the names from the command down to a subcommand.
std::string full_name(const CLI::App* a) {
    std::string name = a->get_name();
    for (a = a->get_parent(); a; a = a->get_parent()) name = a->get_name() + " " + name;
    return name;
}
// Without a filter, get_subcommands gives just the subcommands met in the parse, so this follows
// the words the user typed; before a parse it returns app itself.
const CLI::App* deepest(const CLI::App& app) {
    const CLI::App* at = &app;
    while (!at->get_subcommands().empty()) at = at->get_subcommands().front();
    return at;
}
// Reports one leftover word and returns exit code 2. Names are gathered from the deepest
// subcommand up through its parents, so an option given at the wrong level can still be suggested.
int unknown_words(const CLI::App& app) {
    const CLI::App* at = deepest(app);  // the subcommand the extras were given to
    std::vector<std::string> names;
    for (const CLI::App* a = at; a; a = a->get_parent()) {
        for (const CLI::Option* o : a->get_options()) {
            for (const auto& l : o->get_lnames()) names.push_back("--" + l);
            for (const auto& s : o->get_snames()) names.push_back("-" + s);
        }
        // The accept-everything filter lists declared subcommands; the call without it would give
        // just the parsed ones, and a mistyped subcommand would find no near name.
        for (const CLI::App* sub : a->get_subcommands([](const CLI::App*) { return true; })) names.push_back(sub->get_name());
    }
    std::vector<std::string> extra = app.remaining(true);
    // Words starting with a dash move to the front in typed order, so for leftovers "5 --sede" the
    // message is about --sede rather than the 5.
    std::stable_partition(extra.begin(), extra.end(), [](const std::string& x) { return x.starts_with("-"); });
    const std::string first = extra.empty() ? std::string() : extra.front();
    const std::string what = first.starts_with("-") ? "unknown option '" + first + "'" : "unexpected argument '" + first + "'";
    // The text from '=' on is cut before matching, so "--sede=5" is compared as "--sede"; with no
    // '=' the whole word is used.
    std::cerr << full_name(at) << ": " << what << did_you_mean(first.substr(0, first.find('=')), names) << '\n'
              << "Run '" << full_name(at) << " --help' for its options.\n";
    return 2;
}
}  // namespace

std::optional<int> parse_command_line(CLI::App& app, int argc, char** argv) {
    const std::string version = std::string("kedai ") + kedai_version();
    std::vector<CLI::App*> apps = {&app};
    // The list grows while it is walked, which reaches subcommands at every depth. It goes by
    // index because push_back may reallocate and invalidate iterators.
    for (std::size_t i = 0; i < apps.size(); ++i) {
        apps[i]->set_version_flag("--version", version, "Print the version and exit");
        for (CLI::App* sub : apps[i]->get_subcommands([](CLI::App*) { return true; })) apps.push_back(sub);
    }
    // CLI11 signals help and version by exceptions derived from ParseError, so their handlers must
    // stay above the ParseError one or --help would exit 2.
    try {
        app.parse(argc, argv);
        return std::nullopt;
    } catch (const CLI::CallForHelp& e) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::CallForAllHelp& e) {
        std::cout << app.help("", CLI::AppFormatMode::All);
        return 0;
    } catch (const CLI::CallForVersion& e) {
        std::cout << e.what() << '\n';
        return 0;
    } catch (const CLI::ParseError& e) {
        // Words left over (a mistyped option or subcommand) explain a failure better than
        // what CLI11 tripped over next ("A subcommand is required").
        if (!app.remaining(true).empty()) return unknown_words(app);
        const std::string name = full_name(deepest(app));
        std::cerr << name << ": " << e.what() << '\n' << "Run '" << name << " --help' for its options.\n";
        return 2;
    }
}

std::string shell_word(const std::string& word) {
    // An empty word has to be quoted: left bare it would vanish from the command line, so it
    // becomes ''.
    const bool safe = !word.empty() && word.find_first_not_of(
                                           "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                           "0123456789-_./=:+,@%") == std::string::npos;
    if (safe) return word;
    std::string out = "'";
    // Nothing can be escaped inside single quotes, so each quote closes the string, adds an
    // escaped quote and opens a new string.
    for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Builds a CLI11 check that returns an empty string to accept the text and a message to reject it.
// Both bounds are inclusive.
CLI::Validator bounded(double lo, double hi, const std::string& what) {
    return CLI::Validator(
        [lo, hi, what](std::string& text) -> std::string {
            double v = 0;
            try {
                std::size_t used = 0;
                v = std::stod(text, &used);
                // stod stops at the first character it cannot use: "0.5s" gives 0.5 with used 3 of
                // 4 characters, and is refused here. Text with no number, or one too large for a
                // double, throws instead.
                if (used != text.size()) return "'" + text + "' is not a number";
            } catch (const std::exception&) {
                return "'" + text + "' is not a number";
            }
            // stod accepts "nan" and "inf". NaN compares false with both bounds, so without the
            // isfinite test it would pass.
            if (!std::isfinite(v) || v < lo || v > hi) {
                std::ostringstream ss;
                ss << "must be from " << lo << " to " << hi << ", got " << text;
                return ss.str();
            }
            return {};
        },
        "", "bounded");
}

// The options hold references to this object's members, so it must stay alive and at the same
// address until the parse is over.
void RunOptions::add_to(CLI::App& app, const std::string& input_help) {
    app.add_option("file", file, "game or scene file")->required();
    dt_option = app.add_option("--dt", dt, "frame delta time in seconds")->check(bounded(kMinDt, kMaxDt, "--dt"));
    app.add_option("--seed", seed, "random seed");
    app.add_option("--input", input, input_help);
    prefs_option_ = app.add_option("--prefs", prefs, "preferences store file");
    // Giving both --prefs and --fresh is a parse error, so a named store is never silently
    // ignored.
    prefs_option_->excludes(app.add_flag("--fresh", fresh, "start from an empty store that is not saved"));
    app.add_option("--date", date, "today's date, YYYY-MM-DD");
    app.add_option("--ads", ads, "ad network script (JSON)");
    app.add_flag("--offline", offline, "no network: no site is served and every request fails");
    app.add_option("--site", site, "settings site base address instead of the game's own site folder");
    app.add_flag("--verbose", verbose, "print every log line to stderr as it is made (default: only faults of the run)");
    // An installed kedai also finds the content it was installed with by its relative name.
    for (const char* name : {"file", "--input", "--ads"})
        app.get_option(name)->transform([](std::string path) { return content_path(path); });
}

std::optional<GameOptions> RunOptions::game_options(const std::string& command) const {
    // Tells an explicit empty --prefs from an absent one; without this, the empty path would fall
    // through to the default store. The pointer is null when add_to was never called on this
    // object.
    if (prefs_option_ && prefs_option_->count() > 0 && prefs.empty()) {
        std::cerr << command << ": --prefs needs a store file (use --fresh for a store that is not saved)\n";
        return std::nullopt;
    }
    GameOptions opts;
    opts.seed = seed;
    opts.dt = dt;
    // ":memory:" is SQLite's name for a database that lives in memory and is gone when closed.
    opts.prefs_path = fresh ? ":memory:" : (prefs.empty() ? default_store_path() : prefs);
    if (opts.prefs_path.empty()) {
        std::cerr << command << ": no default store: neither XDG_DATA_HOME nor HOME is set (use --prefs FILE or --fresh)\n";
        return std::nullopt;
    }
    opts.echo_errors = true;
    opts.echo_log = verbose;
    opts.run_name = command + " " + file;
    opts.offline = offline;
    opts.field_settings = field_settings;
    // The content is read once for the whole set-up (ads script, site, load), not once for each.
    opts.documents = documents ? documents : std::make_shared<DocumentCache>();
    // Without --date, opts.date keeps its default.
    if (!date.empty()) {
        Date d;
        switch (read_iso_date(date, d)) {
            case DateText::Ok: break;
            case DateText::NotIso:
                std::cerr << command << ": --date: must be YYYY-MM-DD, got '" << date << "'\n";
                return std::nullopt;
            case DateText::NoSuchDate:
                std::cerr << command << ": --date: " << date << " is not a date (" << why_no_such_date(date) << ")\n";
                return std::nullopt;
        }
        opts.date = d;
    }
    try {
        opts.ads_script = AdsScript::file_for_run(file, ads, opts.documents.get());  // checked before anything starts
    } catch (const LoadError& e) {
        std::cerr << e.what() << '\n';
        return std::nullopt;
    }
    return opts;
}

}  // namespace kedai
