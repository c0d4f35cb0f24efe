/*
 * Turns a sweep file into a checked Sweep, and later reads a run's metrics out of its dump.
 * Loading goes in order: the game and its scenes first, then the run settings, the axes, the
 * cells, the seeds and the metrics, because later checks use what the earlier ones found. Axis
 * values are tried out on the game, the page or the ads script, so a mistake is reported before
 * any run starts. A failed check throws a LoadError that names the place in the file. The metric
 * sources accepted by the loader are the ones metric_value resolves and parts_read maps to parts
 * of the dump, so the three must change together.
 */
#include "app/sweep/SweepFile.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>

#include "ads/networks/AdsScript.h"
#include "ads/settings/SettingsPage.h"
#include "app/GameRegistry.h"
#include "app/ServeCommand.h"
#include "app/sweep/SavedKeys.h"
#include "engine/Dump.h"
#include "engine/Game.h"
#include "engine/InputScript.h"
#include "engine/Registry.h"
#include "engine/SceneBuilder.h"

namespace kedai {

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// The names accepted as a whole source. metric_value and parts_read test for the same words on
// their own, so a name added here needs a branch in both.
constexpr const char* kBuiltinMetrics[] = {"served", "annoyed", "earned", "shows", "fills", "depth"};
// The cap applies to the cells, to a range of seeds and to the runs in all, which keeps a mistyped
// range from filling memory.
constexpr std::size_t kMaxRuns = 10'000'000;

// Carries the sweep file's name so that a message has the form "file: path: reason". It holds a
// reference to the name, so it must not outlive the string it was made from.
struct Checker {
    const std::string& file;
    [[noreturn]] void fail(const std::string& path, const std::string& why) const {
        throw LoadError(file + ": " + path + ": " + why);
    }
    // Unknown keys are refused, not skipped: a misspelt optional key would otherwise leave its
    // default in force without a word. The message lists the keys that are allowed at that place.
    void keys(const Json& j, const std::string& path, std::initializer_list<const char*> known) const {
        if (!j.is_object()) fail(path, "expected an object");
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool ok = false;
            for (const char* k : known) ok = ok || it.key() == k;
            if (!ok) {
                std::string list;
                for (const char* k : known) list += std::string(list.empty() ? "" : ", ") + k;
                fail(path, "unknown key '" + it.key() + "' (known: " + list + ")");
            }
        }
    }
    std::string text(const Json& j, const std::string& path) const {
        if (!j.is_string() || j.get<std::string>().empty()) fail(path, "expected a non-empty string");
        return j.get<std::string>();
    }
    // Paths count from the sweep file's folder, not the working directory. "../games/a.json" named
    // in "sweeps/day.json" comes back as "games/a.json". An absolute path stays as it is, because
    // joining it replaces the folder.
    std::string existing_file(const Json& j, const std::string& path) const {
        const fs::path p = fs::path(file).parent_path() / text(j, path);
        if (!fs::is_regular_file(p)) fail(path, "no such file " + p.string());
        return p.lexically_normal().string();
    }
    // Both bounds are included. A value beyond them is an error and is not clamped.
    double number(const Json& j, const std::string& path, double lo, double hi) const {
        if (!j.is_number()) fail(path, "expected a number");
        const double v = j.get<double>();
        if (!std::isfinite(v) || v < lo || v > hi) {
            std::ostringstream ss;
            ss << "expected a number from " << lo << " to " << hi;
            fail(path, ss.str());
        }
        return v;
    }
};

struct SceneFile {
    std::string name, file;
};

// Gives the name and file of each scene the game has. In a "scenes" list, the text "Day1" means
// Day1.json beside the game file, and an object gives name and file itself; entries of other
// shapes are passed over. A file without such a list is a scene of its own, named by its "name" or
// else by its file name without the extension.
std::vector<SceneFile> scene_files(const std::string& game) {
    const Json root = read_json_file(game);
    std::vector<SceneFile> out;
    const fs::path dir = fs::path(game).parent_path();
    if (root.is_object() && root.contains("scenes") && root["scenes"].is_array()) {
        for (const auto& s : root["scenes"]) {
            if (s.is_string()) out.push_back({s.get<std::string>(), (dir / (s.get<std::string>() + ".json")).string()});
            else if (s.is_object() && s.contains("name") && s.contains("file"))
                out.push_back({s["name"].get<std::string>(), (dir / s["file"].get<std::string>()).string()});
        }
    } else {
        std::string name = fs::path(game).stem().string();
        if (root.is_object() && root.contains("name") && root["name"].is_string()) name = root["name"].get<std::string>();
        out.push_back({name, game});
    }
    return out;
}

// A file that cannot be opened reads as empty text. Binary mode keeps the bytes as they are on
// disk, so line ends are not translated.
std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The unsigned case is tested first because such a value may be too large for long long. Numbers
// written with a fraction, such as 1.0, are floats to the parser and do not pass.
bool whole(const Json& v) { return v.is_number_integer() && (v.is_number_unsigned() || v.get<long long>() >= 0); }

std::uint64_t fnv1a(const std::string& s) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

// Empty parts are kept and the result has at least one element: "a..b" gives "a", "", "b", and an
// empty text gives one empty part. Callers can therefore read parts[0] without a test, and they
// look for empty parts to find stray dots.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::size_t from = 0;
    while (true) {
        const std::size_t at = s.find(sep, from);
        out.push_back(s.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) return out;
        from = at + 1;
    }
}

// Whether some scene file, the game file, a file of its site or the base ads script names `unit`.
bool unit_is_named(const Sweep& s, const std::vector<SceneFile>& scenes, const Json& base_ads, const std::string& unit) {
    // "*" is accepted as a path step in its own right and need not be named in a file.
    if (unit == "*") return true;
    // The unit is searched for with its JSON quotes, so in the ads script it must be a complete
    // key or text. The searches below are plain substring searches, for which a part of a longer
    // word is enough.
    if (base_ads.dump().find(Json(unit).dump()) != std::string::npos) return true;
    if (read_text(s.game).find(unit) != std::string::npos) return true;
    for (const auto& sc : scenes)
        if (read_text(sc.file).find(unit) != std::string::npos) return true;
    // The site is searched last, file by file. Files of 1 MiB or more are passed over, so a unit
    // named just in such a file is not found.
    if (!s.site.empty() && fs::is_directory(s.site))
        for (const auto& e : fs::recursive_directory_iterator(s.site))
            if (e.is_regular_file() && e.file_size() < (1u << 20) && read_text(e.path().string()).find(unit) != std::string::npos)
                return true;
    return false;
}

// Writes value at the path and makes the objects that are missing on the way. Anything on the way
// that is not an object, a list included, is replaced by an empty object first. The path must have
// at least one step, since its last one is the key written.
void set_at(Json& root, const std::vector<std::string>& path, const Json& value) {
    Json* at = &root;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        if (!at->is_object()) *at = Json::object();
        at = &(*at)[path[i]];
    }
    if (!at->is_object()) *at = Json::object();
    (*at)[path.back()] = value;
}

}  // namespace

// Text comes back without quotes and other values as JSON: the string "5" and the number 5 both
// give 5, the form a page line needs.
std::string value_text(const Json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

std::string with_page_line(const std::string& page_text, int line, const std::string& value) {
    const std::string_view cut = settings::cut_page(page_text);
    // The cut must be a view into page_text itself: its offset comes from subtracting the two data
    // pointers.
    std::size_t at = static_cast<std::size_t>(cut.data() - page_text.data());
    const std::size_t end = at + cut.size();
    for (int i = 0; i < line; ++i) {
        const std::size_t nl = page_text.find('\n', at);
        if (nl == std::string::npos || nl >= end) return page_text;  // no such line: unchanged
        at = nl + 1;
    }
    // The line feed is not part of what is replaced, so the number of lines stays the same. The
    // last line may have no line feed inside the cut, and then the replacement stops at the cut's
    // end.
    std::size_t stop = page_text.find('\n', at);
    if (stop == std::string::npos || stop > end) stop = end;
    return page_text.substr(0, at) + value + page_text.substr(stop);
}

// Names one cell's values by axis. The ordered object keeps the axes in the file's order, and the
// trip through text converts from the sorted JSON type to the ordered one. Relies on each cell
// holding one value per axis, in axis order, as load builds them.
nlohmann::ordered_json Sweep::cell_json(std::size_t cell) const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (std::size_t a = 0; a < axes.size(); ++a) out[axes[a].name] = nlohmann::ordered_json::parse(cells[cell][a].dump());
    return out;
}

// Builds the Sweep step by step and either returns it complete or throws; a half-checked one never
// leaves. Errors from the helpers for the game, the input script and the axis values are caught
// and thrown again under the key that caused them.
Sweep Sweep::load(const std::string& file) {
    const Checker c{file};
    const Json root = read_json_file(file);
    c.keys(root, "$",
           {"game", "seconds", "frames", "dt", "input", "ads", "prefs", "date", "offline", "time_limit", "axes", "cells", "seeds",
            "metrics"});
    Sweep s;
    s.file = file;
    {
        std::ostringstream id;
        // The id is taken from the parsed document, whose object keys are sorted. Changes of
        // spacing or key order in the file therefore leave it as it was, while a changed value
        // gives different text to hash.
        id << std::hex << fnv1a(root.dump());
        s.id = id.str();
    }
    if (!root.contains("game")) c.fail("$", "missing key 'game' (the game or scene file each run plays)");
    s.game = c.existing_file(root["game"], "$.game");
    try {
        // Checked before the scenes are listed, so scene_files and the axis checks work on a game
        // that has passed the loader's test.
        Game::check_file(game_registry(), s.game);
    } catch (const LoadError& e) {
        c.fail("$.game", e.what());
    }
    const std::vector<SceneFile> scenes = scene_files(s.game);
    for (const auto& sc : scenes) s.scenes.push_back(sc.name);
    // Empty when the game names no usable site folder; a page axis is then refused below.
    s.site = site_folder_of(s.game);

    if (root.contains("seconds") && root.contains("frames")) c.fail("$", "give 'seconds' or 'frames', not both");
    // The ranges for seconds and frames are those of the run command, so a length valid there is
    // valid here.
    if (root.contains("seconds")) s.seconds = c.number(root["seconds"], "$.seconds", 0, 1e7);
    if (root.contains("frames")) {
        // number() alone would accept 2.5, and the cast would cut it to 2.
        if (!root["frames"].is_number_integer()) c.fail("$.frames", "expected a whole number of frames");
        s.frames = static_cast<long long>(c.number(root["frames"], "$.frames", 0, 1e9));
    }
    if (!s.seconds && !s.frames) c.fail("$", "missing key 'seconds' or 'frames' (the length of each run)");
    if (root.contains("dt")) s.dt = static_cast<float>(c.number(root["dt"], "$.dt", 1e-4, 1.0));
    if (root.contains("time_limit")) s.time_limit = c.number(root["time_limit"], "$.time_limit", 0.001, 1e6);
    if (root.contains("offline")) {
        if (!root["offline"].is_boolean()) c.fail("$.offline", "expected true or false");
        s.offline = root["offline"].get<bool>();
    }
    if (root.contains("date")) {
        s.date = c.text(root["date"], "$.date");
        Date d;
        if (!parse_iso_date(s.date, d)) c.fail("$.date", "expected YYYY-MM-DD, got '" + s.date + "'");
    }
    if (root.contains("input")) {
        s.input = c.existing_file(root["input"], "$.input");
        try {
            // The parsed script is dropped: the call is there for its errors, so that a bad script
            // stops the sweep at load and not in a run.
            InputScript::from_file(s.input);
        } catch (const LoadError& e) {
            c.fail("$.input", e.what());
        }
    }
    if (root.contains("prefs")) s.prefs = c.existing_file(root["prefs"], "$.prefs");
    Json base_ads = Json::object();
    try {
        if (root.contains("ads")) s.ads = c.existing_file(root["ads"], "$.ads");
        // The sweep file's script, which may be empty, is a request; file_for_run decides, knowing
        // the game. The chosen path replaces s.ads, and its contents become base_ads, which the
        // ads axes are tried on. With no script chosen, base_ads stays an empty object.
        const std::string chosen = AdsScript::file_for_run(s.game, s.ads);
        if (!chosen.empty()) base_ads = read_json_file(chosen);
        s.ads = chosen;
    } catch (const LoadError& e) {
        c.fail(root.contains("ads") ? "$.ads" : "$.game", e.what());
    }

    // Axes: each value is tried against what the axis sets.
    if (root.contains("axes") && !root["axes"].is_array()) c.fail("$.axes", "expected a list of axes");
    const Json axes = root.value("axes", Json::array());
    for (std::size_t i = 0; i < axes.size(); ++i) {
        const std::string at = "$.axes[" + std::to_string(i) + "]";
        const Json& a = axes[i];
        c.keys(a, at, {"name", "field", "pref", "page", "line", "ads", "values"});
        SweepAxis ax;
        ax.name = a.contains("name") ? c.text(a["name"], at + ".name") : "";
        // Counts the target keys, so both an axis with none and an axis with two are refused.
        // After this check, the chain that picks kind_key can end in "ads" without a test.
        int kinds = 0;
        for (const char* k : {"field", "pref", "page", "ads"}) kinds += a.contains(k) ? 1 : 0;
        if (kinds != 1) c.fail(at, "an axis sets exactly one of 'field', 'pref', 'page' (with 'line') or 'ads'");
        const char* kind_key = a.contains("field") ? "field" : a.contains("pref") ? "pref" : a.contains("page") ? "page" : "ads";
        ax.target = c.text(a[kind_key], at + "." + kind_key);
        // The default is filled in before the search for duplicates, so two unnamed axes on the
        // same target clash as well. Names must differ because cells and cell_json use them as
        // keys.
        if (ax.name.empty()) ax.name = ax.target;
        for (const auto& other : s.axes)
            if (other.name == ax.name) c.fail(at + ".name", "axis '" + ax.name + "' is named twice");
        const std::string who = at + " (axis '" + ax.name + "')";
        if (!a.contains("values") || !a["values"].is_array() || a["values"].empty())
            c.fail(who, "expected 'values', a non-empty list");
        for (const auto& v : a["values"]) ax.values.push_back(v);
        if (a.contains("line") && !a.contains("page")) c.fail(who, "'line' goes with 'page'");
        s.axes.push_back(std::move(ax));
        // The reference points into the vector, which may move its elements when it grows. It
        // holds here because nothing is added to s.axes until the next turn of the loop, which
        // takes a new one.
        SweepAxis& x = s.axes.back();
        if (a.contains("field")) {
            x.kind = SweepAxis::Kind::Field;
            // The last dot ends the component and the last slash before it ends the object, so
            // object paths may contain slashes: "Canvas/Button/Timer.limit" splits into
            // "Canvas/Button", "Timer" and "limit". The test that follows refuses an empty piece,
            // such as "A/.x" with no component.
            const std::size_t dot = x.target.rfind('.'), slash = x.target.rfind('/', dot);
            if (dot == std::string::npos || slash == std::string::npos || slash == 0 || dot <= slash + 1 ||
                dot + 1 == x.target.size())
                c.fail(who, "a field axis names Object/Component.field, got '" + x.target + "'");
            x.field.object = x.target.substr(0, slash);
            x.field.component = x.target.substr(slash + 1, dot - slash - 1);
            x.field.field = x.target.substr(dot + 1);
            const TypeInfo* type = game_registry().find(x.field.component);
            if (!type) c.fail(who, "no component type '" + x.field.component + "'");
            if (!type->field(x.field.field)) {
                std::string list;
                for (const auto& f : type->fields) list += (list.empty() ? "" : ", ") + f.name;
                c.fail(who, x.field.component + " has no field '" + x.field.field + "' (its fields: " + list + ")");
            }
            int found = 0;
            for (const auto& sc : scenes) {
                // The probe is applied to a copy of the scene in memory, so the file is not
                // touched. The value null is a filler, as the question is whether the object and
                // component are found. One scene that has them is enough.
                Json scene = read_json_file(sc.file);
                std::vector<int> applied;
                FieldSetting probe = x.field;
                probe.value_json = "null";
                apply_field_settings(scene, {probe}, &applied);
                found += applied[0];
            }
            if (found == 0)
                c.fail(who, "no scene of " + s.game + " has an object '" + x.field.object + "' with a " + x.field.component);
            // Each value is judged by loading the whole game with it, offline, so the loader's own
            // rules decide and its message is passed on. The cost is one game load per value.
            // Values are tried one axis at a time, not in combination.
            for (std::size_t k = 0; k < x.values.size(); ++k) {
                GameOptions o;
                o.offline = true;
                FieldSetting f = x.field;
                f.value_json = x.values[k].dump();
                o.field_settings = {f};
                try {
                    Game g(game_registry(), o);
                    g.load(s.game);
                } catch (const LoadError& e) {
                    c.fail(who + ".values[" + std::to_string(k) + "]", e.what());
                }
            }
        } else if (a.contains("pref")) {
            x.kind = SweepAxis::Kind::Pref;
            // Per-scene keys depend on the scene names, so the scenes must have been listed by
            // now.
            const auto kind = saved_key_kind(x.target, s.scenes);
            if (!kind) c.fail(who, "the game stores no preference '" + x.target + "'");
            for (std::size_t k = 0; k < x.values.size(); ++k) {
                const Json& v = x.values[k];
                // A Float key also takes whole numbers, so 5 fits. An Int key refuses 5.0, which
                // the parser holds as a float.
                const bool fits = *kind == PrefKind::Int     ? v.is_number_integer()
                                  : *kind == PrefKind::Float ? v.is_number()
                                                             : v.is_string();
                if (!fits)
                    c.fail(who + ".values[" + std::to_string(k) + "]", "'" + x.target + "' is stored as " +
                                                                           (*kind == PrefKind::Int     ? "an int"
                                                                            : *kind == PrefKind::Float ? "a float"
                                                                                                       : "a string") +
                                                                           ", got " + v.dump());
            }
        } else if (a.contains("page")) {
            x.kind = SweepAxis::Kind::Page;
            x.page = x.target;
            if (s.site.empty() || !fs::is_directory(s.site)) c.fail(who, s.game + " serves no site folder (its settings.site)");
            const fs::path page = fs::path(s.site) / x.page;
            // Compares the normalised paths as text: "../other.txt" comes out starting with ".."
            // and is refused, since a page must lie within the site folder.
            const fs::path rel = page.lexically_normal().lexically_relative(fs::path(s.site).lexically_normal());
            if (rel.empty() || rel.string().starts_with("..") || !fs::is_regular_file(page))
                c.fail(who, "the site " + s.site + " has no page '" + x.page + "'");
            if (!a.contains("line") || !a["line"].is_number_integer() || a["line"].get<long long>() < 0)
                c.fail(who, "a page axis gives 'line', the line position (0 or more)");
            x.line = a["line"].get<int>();
            const std::string text = read_text(page.string());
            std::vector<std::string_view> lines;
            // The lines are views into `text`, which must stay alive while they are used.
            // Positions count from 0, so a page with 3 lines accepts 0 to 2.
            settings::split_lines(settings::cut_page(text), lines);
            if (static_cast<std::size_t>(x.line) >= lines.size())
                c.fail(who, "page '" + x.page + "' has no line " + std::to_string(x.line) + " (its settings text has " +
                                std::to_string(lines.size()) + " lines)");
            for (std::size_t k = 0; k < x.values.size(); ++k) {
                const Json& v = x.values[k];
                if (!v.is_string() && !v.is_number())
                    c.fail(who + ".values[" + std::to_string(k) + "]", "expected a line's text or a number");
                // A line feed would turn one line into two and move the lines after it, so other
                // positions on the page would no longer mean the same line.
                if (value_text(v).find('\n') != std::string::npos)
                    c.fail(who + ".values[" + std::to_string(k) + "]", "a line's text has no line feed");
            }
        } else {
            x.kind = SweepAxis::Kind::Ads;
            // Dots always separate steps, so a key that itself contains a dot cannot be reached
            // this way.
            x.ads_path = split(x.target, '.');
            for (const auto& p : x.ads_path)
                if (p.empty())
                    c.fail(who, "an ads axis names a dotted path such as primary.units.*.fill_rate, got '" + x.target + "'");
            // set_at makes whatever entry it is told to, so a misspelt unit would just add
            // settings under a new name. The third step is therefore looked up in the game's files
            // and the script first.
            if (x.ads_path.size() >= 3 &&
                ((x.ads_path[0] == "primary" && x.ads_path[1] == "units") ||
                 (x.ads_path[0] == "secondary" && x.ads_path[1] == "placements")) &&
                !unit_is_named(s, scenes, base_ads, x.ads_path[2]))
                c.fail(who, "no scene, settings page or ads script names the unit '" + x.ads_path[2] + "'");
            for (std::size_t k = 0; k < x.values.size(); ++k) {
                // Each value starts from a new copy of the base script, so an earlier value leaves
                // nothing behind in the trial of the next.
                Json patched = base_ads;
                set_at(patched, x.ads_path, x.values[k]);
                try {
                    AdsScript::parse(patched, "the ads script");
                } catch (const LoadError& e) {
                    c.fail(who + ".values[" + std::to_string(k) + "]", e.what());
                }
            }
        }
    }

    // Cells: the product of the axes, or the file's own list.
    if (root.contains("cells")) {
        if (!root["cells"].is_array() || root["cells"].empty()) c.fail("$.cells", "expected a non-empty list of cells");
        for (std::size_t i = 0; i < root["cells"].size(); ++i) {
            const std::string at = "$.cells[" + std::to_string(i) + "]";
            const Json& cell = root["cells"][i];
            if (!cell.is_object()) c.fail(at, "expected an object of axis values");
            // Collected in axis order, whatever the order of keys in the cell, because cell_json
            // and other readers match values to axes by position.
            std::vector<Json> values;
            for (const auto& ax : s.axes) {
                if (!cell.contains(ax.name)) c.fail(at, "no value for axis '" + ax.name + "'");
                const Json& v = cell[ax.name];
                bool listed = false;
                // A cell may use just the values its axis lists, since those are the ones tried
                // out above.
                for (const auto& known : ax.values) listed = listed || known == v;
                if (!listed) c.fail(at + "." + ax.name, "the value " + v.dump() + " is not among the axis' values");
                values.push_back(v);
            }
            for (auto it = cell.begin(); it != cell.end(); ++it) {
                // The loop over the axes finds missing names; this one finds extra names, so a
                // cell's keys are exactly the axes.
                bool known = false;
                for (const auto& ax : s.axes) known = known || ax.name == it.key();
                if (!known) c.fail(at, "no axis '" + it.key() + "'");
            }
            s.cells.push_back(std::move(values));
        }
    } else {
        // Starts with one empty cell and extends it axis by axis, the last axis changing fastest:
        // [1, 2] and ["x", "y"] give (1, x), (1, y), (2, x), (2, y). Without axes the one empty
        // cell remains, and the sweep varies by seed alone.
        s.cells.push_back({});
        for (const auto& ax : s.axes) {
            std::vector<std::vector<Json>> next;
            for (const auto& partial : s.cells)
                for (const auto& v : ax.values) {
                    next.push_back(partial);
                    next.back().push_back(v);
                }
            s.cells = std::move(next);
            // Tested after each axis, so the product stops growing at the first axis that takes it
            // past the cap.
            if (s.cells.size() > kMaxRuns) c.fail("$.axes", "more than " + std::to_string(kMaxRuns) + " cells");
        }
    }

    // Seeds: {"from": a, "to": b} (both included) or a list.
    if (!root.contains("seeds")) {
        s.seeds = {1};
    } else if (root["seeds"].is_array()) {
        for (std::size_t i = 0; i < root["seeds"].size(); ++i) {
            const Json& v = root["seeds"][i];
            if (!whole(v)) c.fail("$.seeds[" + std::to_string(i) + "]", "expected a seed, a whole number 0 or more");
            s.seeds.push_back(v.get<std::uint64_t>());
        }
        if (s.seeds.empty()) c.fail("$.seeds", "expected at least one seed");
    } else {
        c.keys(root["seeds"], "$.seeds", {"from", "to"});
        const Json& r = root["seeds"];
        if (!r.contains("from") || !r.contains("to") || !whole(r["from"]) || !whole(r["to"]) ||
            r["to"].get<std::uint64_t>() < r["from"].get<std::uint64_t>())
            c.fail("$.seeds", "expected {\"from\": A, \"to\": B} with whole numbers A <= B, or a list of seeds");
        const std::uint64_t from = r["from"].get<std::uint64_t>(), to = r["to"].get<std::uint64_t>();
        // The range includes both ends, so it holds to - from + 1 seeds: 1 to 10,000,000 differ by
        // 9,999,999 and just pass. The subtraction cannot wrap, because from <= to was checked
        // above.
        if (to - from >= kMaxRuns) c.fail("$.seeds", "more than " + std::to_string(kMaxRuns) + " seeds");
        for (std::uint64_t v = from; v <= to; ++v) s.seeds.push_back(v);
    }
    // The cells and the seeds may each be within the cap while the runs they make together are
    // not.
    if (s.run_count() > kMaxRuns) c.fail("$", "more than " + std::to_string(kMaxRuns) + " runs");

    // Metrics: figures of the summaries, or paths into the dump.
    if (!root.contains("metrics") || !root["metrics"].is_object() || root["metrics"].empty())
        c.fail("$.metrics", "expected an object of metrics, name to source (\"served\", \"records.PlayerInventory.UANG\", ...)");
    Json fresh_records;
    {
        // A Game without a scene is enough to learn which records and fields exist; the values in
        // its dump are not used.
        Game g(game_registry(), GameOptions{});
        fresh_records = dump_records(g);
    }
    // In the file's order (the parsed object sorts its keys).
    std::vector<std::string> order;
    {
        std::ifstream in(file);
        // Parsed a second time with exceptions off: a failure gives a value that is not an object,
        // and the order list stays empty.
        const auto ordered = nlohmann::ordered_json::parse(in, nullptr, false);
        if (ordered.is_object() && ordered.contains("metrics") && ordered["metrics"].is_object())
            for (auto it = ordered["metrics"].begin(); it != ordered["metrics"].end(); ++it) order.push_back(it.key());
    }
    if (order.size() != root["metrics"].size()) {
        // When the second reading does not give the same number of metrics, the sorted keys of the
        // first are used, so the loop below covers the metrics of the checked document.
        order.clear();
        for (auto it = root["metrics"].begin(); it != root["metrics"].end(); ++it) order.push_back(it.key());
    }
    for (const std::string& name : order) {
        const std::string at = "$.metrics." + name;
        const std::string src = c.text(root["metrics"][name], at);
        bool builtin = false;
        for (const char* b : kBuiltinMetrics) builtin = builtin || src == b;
        const std::vector<std::string> parts = split(src, '.');
        // These need no further check. "frame" and "time" have no branch of their own in
        // metric_value: its final walk looks them up as top-level keys of the dump.
        if (builtin || src == "frame" || src == "time") {
        } else if (parts[0] == "records") {
            if (parts.size() != 3 || !fresh_records.contains(parts[1]) || !fresh_records[parts[1]].contains(parts[2]))
                c.fail(at, "no record field '" + src + "' (records.RECORD.FIELD)");
        } else if (parts[0] == "prefs") {
            const std::string key = src.substr(6);
            if (parts.size() < 2 || !saved_key_kind(key, s.scenes)) c.fail(at, "the game stores no preference '" + key + "'");
        } else if (parts[0] == "ads") {
            if (parts.size() < 3 || (parts[1] != "interstitial" && parts[1] != "rewarded" && parts[1] != "banner"))
                c.fail(at, "an ad report path is ads.FORMAT.FIGURE (FORMAT interstitial, rewarded or banner), got '" + src + "'");
        } else if (src.starts_with("objects[")) {
            const std::size_t close = src.find(']');
            const std::vector<std::string> rest =
                close == std::string::npos ? std::vector<std::string>{} : split(src.substr(close + 1), '.');
            // For "objects[A/B].Timer.limit" the text after the bracket splits into "", "Timer"
            // and "limit". The empty first part proves that a dot follows the bracket, and the
            // registry must know the other two. The object's path is not checked.
            const TypeInfo* type = rest.size() == 3 && rest[0].empty() ? game_registry().find(rest[1]) : nullptr;
            if (!type || !type->field(rest[2]))
                c.fail(at, "an object metric is objects[PATH].Component.field with a registered field, got '" + src + "'");
        } else {
            std::string list;
            for (const char* b : kBuiltinMetrics) list += std::string(list.empty() ? "" : ", ") + b;
            c.fail(at, "unknown metric source '" + src + "' (" + list +
                           ", frame, time, records.R.F, prefs.KEY, ads.FORMAT..., objects[PATH].Component.field)");
        }
        s.metrics.push_back({name, src});
    }
    return s;
}

namespace {

// Returns the first component of that type, or null. The pointer goes into the object passed in
// and is valid while that object is.
const Json* component_in(const Json& object, const std::string& type) {
    if (!object.is_object() || !object.contains("components") || !object["components"].is_array()) return nullptr;
    for (const auto& c : object["components"])
        if (c.is_object() && c.contains("type") && c["type"] == type) return &c;
    return nullptr;
}

const Json* summary_component(const Json& end_state, const char* type) {
    if (!end_state.contains("objects") || !end_state["objects"].is_array()) return nullptr;
    for (const auto& o : end_state["objects"])
        if (const Json* c = component_in(o, type)) return c;
    return nullptr;
}

}  // namespace

// Reads one metric from a run's dump and gives JSON null when the dump lacks it, so "absent"
// differs from 0. It expects sources that load has accepted and does not check their form again.
Json metric_value(const Json& end_state, const std::string& source) {
    if (source == "served" || source == "annoyed" || source == "earned") {
        const Json* c = summary_component(end_state, "StallDaySummary");
        return c && c->contains(source) ? (*c)[source] : Json();
    }
    if (source == "shows" || source == "fills" || source == "depth") {
        // Without an ad report the answer is null, not 0. Once there is one, formats and networks
        // missing from it count as 0.
        if (!end_state.contains("ads") || !end_state["ads"].is_object() || end_state["ads"].empty()) return Json();
        const Json& ads = end_state["ads"];
        long long total = 0;
        for (const char* f : {"interstitial", "rewarded", "banner"}) {
            if (!ads.contains(f)) continue;
            const Json& t = ads[f];
            // Depth is the largest over the formats, while shows and fills are added up over
            // formats and both networks. Depths of 1 and 2 give 2; shows of 3 and 1 for
            // interstitial and 2 for rewarded give 6.
            if (source == "depth") total = std::max<long long>(total, t.value("deepest_backup", 0));
            else
                for (const char* n : {"primary", "secondary"})
                    if (t.contains(n)) total += t[n].value(source, 0);
        }
        return total;
    }
    if (source.starts_with("prefs.")) {
        // The key is all that follows "prefs.", not split at dots, because a checkpoint marker's
        // key contains float texts that may have dots in them.
        const std::string key = source.substr(6);
        if (!end_state.contains("prefs") || !end_state["prefs"].contains(key)) return Json();
        const Json& prefs = end_state["prefs"];
        const Json& v = prefs[key];
        // An entry may be an object with the number or text under "value", or the bare value; both
        // give the value itself.
        return v.is_object() && v.contains("value") ? v["value"] : v;
    }
    if (source.starts_with("objects[")) {
        const std::size_t close = source.find(']');
        // The 8 is the length of "objects[", and close + 2 skips the "]." that load has made sure
        // of: "objects[A/B].Timer.limit" gives the path "A/B" and the rest "Timer", "limit".
        const std::string path = source.substr(8, close - 8);
        const std::vector<std::string> rest = split(source.substr(close + 2), '.');
        if (!end_state.contains("objects") || !end_state["objects"].is_array()) return Json();
        // Objects may share a path, so the search goes on past one that lacks the component. The
        // first that has it decides, even if the field is missing there.
        for (const auto& o : end_state["objects"])
            if (o.is_object() && o.contains("path") && o["path"] == path)
                if (const Json* c = component_in(o, rest[0])) return c->contains(rest[1]) ? (*c)[rest[1]] : Json();
        return Json();
    }
    const Json* at = &end_state;
    // Goes down one key per step, as in records.PlayerInventory.UANG. A missing key, or a step
    // into something that is not an object, ends in null.
    for (const auto& p : split(source, '.')) {
        if (!at->is_object() || !at->contains(p)) return Json();
        at = &(*at)[p];
    }
    return *at;
}

// Tells which parts of the dump the metrics need, so a run can leave out the others. It must
// follow metric_value: a source whose part is not asked for here would read as null. "frame" and
// "time" ask for no part.
EndStateParts parts_read(const std::vector<SweepMetric>& metrics) {
    EndStateParts parts;
    for (const auto& m : metrics) {
        const std::string& source = m.source;
        if (source == "served" || source == "annoyed" || source == "earned" || source.starts_with("objects"))
            parts.dump.objects = true;
        else if (source == "shows" || source == "fills" || source == "depth" || source == "ads" || source.starts_with("ads."))
            parts.ads = true;
        else if (source == "prefs" || source.starts_with("prefs.")) parts.dump.prefs = true;
        else if (source == "records" || source.starts_with("records.")) parts.dump.records = true;
    }
    return parts;
}

}  // namespace kedai
