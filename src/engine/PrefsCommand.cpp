/*
 * Runs one list, get, set or delete command against a preferences store and turns the outcome into
 * an exit code. Arguments are checked in full before the store is opened, so a bad VALUE cannot
 * create a file. The parsed value travels in a PrefValue, whose held type later picks the setter.
 * Reading commands return straight after printing, while set and delete share the flush and error
 * check at the end.
 */
#include "engine/PrefsCommand.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <system_error>

#include "core/FloatText.h"
#include "engine/SqlitePreferences.h"

namespace kedai {

namespace {

constexpr const char* kUsage = "usage: kedai prefs STORE list | get KEY | set KEY int|float|string VALUE | delete KEY";

// Succeeds only if the number uses up the whole text: "12" passes, while "12x", "12 " and the
// empty text fail. from_chars also reports a value that does not fit T, so an int beyond its range
// fails here too.
template <typename T> bool parse_whole(const std::string& text, T* out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, *out);
    return ec == std::errc() && ptr == end;
}

std::string value_text(const PrefValue& v) {
    if (const int* i = std::get_if<int>(&v)) return std::to_string(*i);
    if (const float* f = std::get_if<float>(&v)) return float_text(*f);
    return std::get<std::string>(v);
}

const char* kind_name(const PrefValue& v) {
    if (std::holds_alternative<int>(v)) return "int";
    if (std::holds_alternative<float>(v)) return "float";
    return "string";
}

// Keeps one list line per key whatever the text holds.
std::string escaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            // The backslash is escaped as well, so a tab (printed as \t) stays distinct from a
            // real backslash followed by t (printed as \\t).
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    return out;
}

int usage(std::ostream& err, const std::string& problem) {
    err << "kedai prefs: " << problem << '\n' << kUsage << '\n';
    return 2;
}

}  // namespace

int run_prefs_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() < 2) return usage(err, "missing STORE or command");
    const std::string& store = args[0];
    const std::string& op = args[1];
    // The count includes STORE and the command word, so set needs 5: STORE, set, KEY, kind and
    // VALUE. 0 marks an unknown command.
    const size_t want = op == "list" ? 2 : op == "get" || op == "delete" ? 3 : op == "set" ? 5 : 0;
    if (want == 0) return usage(err, "unknown command '" + op + "'");
    if (args.size() != want) return usage(err, "wrong number of arguments for " + op);
    if (store.empty()) return usage(err, "the STORE path is empty");

    PrefValue value;
    if (op == "set") {
        const std::string& kind = args[3];
        const std::string& text = args[4];
        if (kind == "int") {
            int i = 0;
            if (!parse_whole(text, &i)) {
                err << "kedai prefs: '" << text << "' is not an int\n";
                return 2;
            }
            value = i;
        } else if (kind == "float") {
            // Read as a double first, so a value below the float range is told apart from one
            // above it and from text that is no number at all.
            double d = 0;
            const char* end = text.data() + text.size();
            auto [ptr, ec] = std::from_chars(text.data(), end, d);
            float f = 0;
            // Out of range still counts as a number here, because from_chars then has matched the
            // whole text; only its size is the problem.
            const bool number = ptr == end && (ec == std::errc() || ec == std::errc::result_out_of_range);
            // Reached for a number the float parse refused; its size tells which end it fell off.
            // "1e-50" lands here, and so does "1e-400", which strtod turns into 0 or a tiny value.
            // "1e39" goes on to the next check.
            if (number && !parse_whole(text, &f) && std::fabs(std::strtod(text.c_str(), nullptr)) < 1) {
                err << "kedai prefs: '" << text << "' is too close to 0 for a float (the smallest is about 1.2e-38)\n";
                return 2;
            }
            // Also catches "inf" and "nan", which parse as floats but are not finite. The range
            // hint is added for a value a double can still hold, such as 1e39; "1e400" gets the
            // message without it.
            if (!number || !parse_whole(text, &f) || !std::isfinite(f)) {
                err << "kedai prefs: '" << text << "' is not a finite float"
                    << (number && std::isfinite(std::strtod(text.c_str(), nullptr)) ? " (beyond 3.4e38)" : "") << '\n';
                return 2;
            }
            value = f;
        } else if (kind == "string") {
            value = text;
        } else {
            return usage(err, "unknown kind '" + kind + "' (int, float or string)");
        }
    }

    // Only set may create a store: a mistyped STORE for the others is an error, not a new file.
    std::error_code ec;
    // ":memory:" is SQLite's name for a database without a file, so there is nothing to look for.
    // With ec passed, a failed lookup does not throw and counts as a missing store.
    if (op != "set" && store != ":memory:" && !std::filesystem::exists(store, ec)) {
        err << "kedai prefs: no store at " << store << '\n';
        return 2;
    }
    // list and get only read: the store is left exactly as it is, whatever it holds.
    std::string line;
    const bool reading = op == "list" || op == "get";
    std::unique_ptr<SqlitePreferences> prefs =
        reading ? SqlitePreferences::open_read_only(store, &line) : SqlitePreferences::open(store, &line);
    if (!line.empty()) err << line << '\n';
    if (!prefs) return 2;

    if (op == "list") {
        prefs->for_each([&](const std::string& key, const PrefValue& v) {
            out << escaped(key) << '\t' << kind_name(v) << '\t' << escaped(value_text(v)) << '\n';
        });
        return 0;
    }
    const std::string& key = args[2];
    if (op == "get" || op == "delete") {
        PrefValue found;
        bool present = false;
        // Going through the entries tells a missing key from a stored value and keeps the value's
        // kind, so get need not know the kind beforehand. For delete it makes a missing key an
        // error before anything is written.
        prefs->for_each([&](const std::string& k, const PrefValue& v) {
            if (k != key) return;
            found = v;
            present = true;
        });
        if (!present) {
            err << "kedai prefs: no key '" << key << "' in " << store << '\n';
            return 2;
        }
        if (op == "get") {
            // Printed unescaped, unlike in list, so a string holding line breaks comes out over
            // several lines.
            out << value_text(found) << '\n';
            return 0;
        }
        prefs->delete_key(key);
    } else if (const int* i = std::get_if<int>(&value)) {
        prefs->set_int(key, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
        prefs->set_float(key, *f);
    } else {
        prefs->set_string(key, std::get<std::string>(value));
    }
    // Must come before last_error is read, so that a failure while writing out is seen and gives
    // exit code 1.
    prefs->flush();
    if (!prefs->last_error().empty()) {
        err << prefs->last_error() << '\n';
        return 1;
    }
    return 0;
}

}  // namespace kedai
