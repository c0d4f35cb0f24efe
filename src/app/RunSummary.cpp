/*
 * Writes a finished run as plain text: frame and object counts, the log as a timeline, the ad
 * report, changed record fields, preferences and opened links. The figures come from the Game
 * passed in, except the launch values, which come from a second Game built here that loads no
 * scene. Preferences are listed as they stand, without a comparison.
 */
#include "app/RunSummary.h"

#include <cstdio>
#include <ostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "ads/AdReport.h"
#include "app/GameRegistry.h"
#include "core/FloatText.h"
#include "core/Utf8.h"
#include "engine/Dump.h"
#include "engine/Game.h"

namespace kedai {

namespace {
// A value as one summary line: cut (at a whole character) when longer than a line, saying how
// long it is; the dump keeps it whole.
std::string one_line(const std::string& text) {
    // Both limits count bytes, not characters: a text of 100 bytes prints whole, while one of 101
    // keeps at most its first 80 and gains the note with its full size.
    constexpr std::size_t kWidth = 100, kKept = 80;
    if (text.size() <= kWidth) return text;
    return std::string(utf8_prefix(text, kKept)) + "... (" + std::to_string(text.size()) + " bytes; the dump has it whole)";
}
}  // namespace

void print_run_summary(Game& game, std::ostream& out) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", game.time().time());
    out << "scene " << game.world().scene_name() << ": " << game.time().frame_count() << " frames, " << buf << " s of game time, "
        << game.world().object_count() << " objects\n";
    const auto& lines = game.log().lines();
    if (!lines.empty()) out << "\ntimeline:\n";
    std::size_t shown = 0;
    for (const auto& l : lines) {
        // The count goes up before the line is printed, so 400 entries appear and the 401st brings
        // the note instead: a log of 450 lines ends with "... 50 more lines".
        if (++shown > 400) {
            out << "  ... " << (lines.size() - 400) << " more lines\n";
            break;
        }
        std::snprintf(buf, sizeof buf, "  %8.2f s  ", l.time);
        out << buf << (l.error ? "ERROR " : "") << one_line(printable_line(l.text)) << '\n';
    }
    print_ads_report(game, out);
    Game fresh(game_registry(), GameOptions{});
    const nlohmann::json now = dump_records(game), before = dump_records(fresh);
    out << "\nrecords changed from launch values:\n";
    for (auto it = now.begin(); it != now.end(); ++it) {
        // The launch dump must hold the same record and field names as the run's, since operator[]
        // on a const JSON object cannot add a missing key.
        const auto& base = before[it.key()];
        for (auto f = it.value().begin(); f != it.value().end(); ++f)
            if (base[f.key()] != f.value())
                out << "  " << it.key() << "." << f.key() << " = " << one_line(json_text(f.value())) << '\n';
    }
    out << "\npreferences:\n";
    game.prefs().for_each([&](const std::string& k, const PrefValue& v) {
        // Keys and texts may come from a store another program wrote: shown as JSON text.
        std::ostringstream value;
        std::visit(
            [&](const auto& x) {
                using T = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<T, std::string>) value << json_text(x);
                else if constexpr (std::is_same_v<T, float>) value << decimal_text(x);
                else value << x;
            },
            v);
        out << "  " << printable_line(k) << " = " << one_line(value.str()) << '\n';
    });
    if (!game.headless_app().opened_urls().empty()) {
        out << "\nopened links:\n";
        for (const auto& u : game.headless_app().opened_urls()) out << "  " << printable_line(u) << '\n';
    }
}

}  // namespace kedai
