#include "app/RunOptions.h"

#include <cmath>
#include <iostream>
#include <sstream>

#include "ads/networks/AdsScript.h"
#include "engine/SceneBuilder.h"
#include "engine/SqlitePreferences.h"

namespace kedai {

CLI::Validator bounded(double lo, double hi, const std::string& what) {

    return CLI::Validator(
        [lo, hi, what](std::string& text) -> std::string {
            double v = 0;
            try {
                std::size_t used = 0;
                v = std::stod(text, &used);
                if (used != text.size()) return "'" + text + "' is not a number";
            } catch (const std::exception&) {
                return "'" + text + "' is not a number";
            }
            if (!std::isfinite(v) || v < lo || v > hi) {
                std::ostringstream ss;
                ss << what << " must be from " << lo << " to " << hi << ", got " << text;
                return ss.str();
            }
            return {};
        },
        "", "bounded");
}

void RunOptions::add_to(CLI::App& app, const std::string& input_help) {
    app.add_option("file", file, "game or scene file")->required();
    dt_option = app.add_option("--dt", dt, "frame delta time in seconds")->check(bounded(kMinDt, kMaxDt, "--dt"));
    app.add_option("--seed", seed, "random seed");
    app.add_option("--input", input, input_help);
    prefs_option_ = app.add_option("--prefs", prefs, "preferences store file");
    prefs_option_->excludes(app.add_flag("--fresh", fresh, "start from an empty store that is not saved"));
    app.add_option("--date", date, "today's date, YYYY-MM-DD");
    app.add_option("--ads", ads, "ad network script (JSON)");
    app.add_flag("--offline", offline, "no network: no site is served and every request fails");
    app.add_option("--site", site, "settings site base address instead of the game's own site folder");
}

std::optional<GameOptions> RunOptions::game_options(const std::string& command) const {
    if (prefs_option_ && prefs_option_->count() > 0 && prefs.empty()) {
        std::cerr << command << ": --prefs needs a store file (use --fresh for a store that is not saved)\n";
        return std::nullopt;
    }
    GameOptions opts;
    opts.seed = seed;
    opts.dt = dt;
    opts.prefs_path = fresh ? ":memory:" : (prefs.empty() ? default_store_path() : prefs);
    if (opts.prefs_path.empty()) {
        std::cerr << command
                  << ": no default store: neither XDG_DATA_HOME nor HOME is set (use --prefs FILE or --fresh)\n";
        return std::nullopt;
    }
    opts.echo_errors = true;
    opts.offline = offline;
    opts.field_settings = field_settings;
    if (!date.empty()) {
        Date d;
        if (!parse_iso_date(date, d)) {
            std::cerr << command << ": --date must be YYYY-MM-DD, got '" << date << "'\n";
            return std::nullopt;
        }
        opts.date = d;
    }
    try {
        opts.ads_script = AdsScript::file_for_run(file, ads);  // checked before anything starts
    } catch (const LoadError& e) {
        std::cerr << e.what() << '\n';
        return std::nullopt;
    }
    return opts;
}

}  // namespace kedai
