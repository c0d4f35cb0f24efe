/*
 * Turns an ads script, a JSON file of outcomes for the simulated ad networks, consent and review,
 * into an AdsScript, and answers from it how a given load or show of a unit ends. file_for_run()
 * chooses the file, from_file() reads it, and parse() walks it through a Reader, which throws a
 * LoadError naming the file and JSON path at the first mistake. Keys left out keep their defaults.
 * NetworkScript::load() and show() then pick a scripted entry by unit id, or by "*" when the unit
 * has none, and let an optional rate override its outcome.
 */
#include "ads/networks/AdsScript.h"

#include <cmath>
#include <filesystem>
#include <initializer_list>

#include <nlohmann/json.hpp>

#include "core/NearestName.h"
#include "engine/DocumentCache.h"
#include "engine/SceneBuilder.h"

namespace kedai {

namespace {

using Json = nlohmann::json;

// Strict readers for the kinds of value a script holds. The file name is held by reference for the
// error texts, so the string must outlive the Reader, as parse()'s parameter does.
struct Reader {
    const std::string& file;
    [[noreturn]] void fail(const std::string& path, const std::string& why) const {
        throw LoadError(file + ": " + path + ": " + why);
    }
    // Refuses unknown keys, so that a misspelt one stops the run with a suggestion instead of
    // silently leaving a default in place. A reader that learns a new key must also add it to the
    // list it passes here.
    void object(const Json& j, const std::string& path, std::initializer_list<const char*> keys) const {
        if (!j.is_object()) fail(path, "expected an object");
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = false;
            for (const char* k : keys) known = known || it.key() == k;
            if (!known) fail(path, "unknown key '" + it.key() + "'" + did_you_mean(it.key(), {keys.begin(), keys.end()}));
        }
    }
    double seconds(const Json& j, const std::string& path) const {
        if (!j.is_number()) fail(path, "expected a number of seconds");
        const double v = j.get<double>();
        if (!std::isfinite(v) || v < 0) fail(path, "expected a finite number of seconds, 0 or more");
        return v;
    }
    bool boolean(const Json& j, const std::string& path) const {
        if (!j.is_boolean()) fail(path, "expected true or false");
        return j.get<bool>();
    }
    std::string text(const Json& j, const std::string& path) const {
        if (!j.is_string()) fail(path, "expected a string");
        return j.get<std::string>();
    }
    // Maps a word to its enum or bool value. A value that is not a string matches no option and so
    // ends in the same error as a wrong word; by then the loop has gathered all the names, as in
    // "expected one of closed, completed, skipped, failed".
    template <class E>
    E choice(const Json& j, const std::string& path, std::initializer_list<std::pair<const char*, E>> options) const {
        std::string list;
        for (const auto& [name, value] : options) {
            if (j.is_string() && j.get<std::string>() == name) return value;
            list += list.empty() ? "" : ", ";
            list += name;
        }
        fail(path, "expected one of " + list);
    }
    // Micros are millionths of a currency unit, so 12000 with no currency is 0.012 USD. A number
    // written with a fraction is refused rather than cut to an integer.
    AdValue paid(const Json& j, const std::string& path) const {
        object(j, path, {"micros", "currency"});
        AdValue v;
        if (j.contains("micros")) {
            if (!j["micros"].is_number_integer()) fail(path + ".micros", "expected an integer");
            v.value_micros = j["micros"].get<std::int64_t>();
        }
        v.currency_code = j.contains("currency") ? text(j["currency"], path + ".currency") : "USD";
        return v;
    }
    // The caller's defaults come in as `s`, by value, and the keys present overwrite them one by
    // one. Each caller gives its own pair of outcome words, so "ready" is accepted for the primary
    // init but refused for the secondary one, which takes "complete" or "failed".
    ScriptedStep step(const Json& j, const std::string& path, const char* ok_word, const char* fail_word, ScriptedStep s) const {
        object(j, path, {"outcome", "delay", "message"});
        if (j.contains("outcome")) s.ok = choice<bool>(j["outcome"], path + ".outcome", {{ok_word, true}, {fail_word, false}});
        if (j.contains("delay")) s.delay = seconds(j["delay"], path + ".delay");
        if (j.contains("message")) s.message = text(j["message"], path + ".message");
        // Done last, when both outcome and message are known: a written message wins, and a failed
        // step does not end up with an empty one.
        if (!s.ok && s.message.empty()) s.message = "scripted failure";
        return s;
    }
    ScriptedLoad load(const Json& j, const std::string& path) const {
        object(j, path, {"outcome", "delay", "message", "impression", "paid"});
        ScriptedLoad l;
        if (j.contains("outcome"))
            l.outcome = choice<ScriptedLoad::Outcome>(j["outcome"], path + ".outcome",
                                                      {{"fill", ScriptedLoad::Outcome::Fill},
                                                       {"no_fill", ScriptedLoad::Outcome::NoFill},
                                                       {"error", ScriptedLoad::Outcome::Error}});
        if (j.contains("delay")) l.delay = seconds(j["delay"], path + ".delay");
        if (j.contains("message")) l.message = text(j["message"], path + ".message");
        if (j.contains("impression")) l.impression = boolean(j["impression"], path + ".impression");
        if (j.contains("paid")) l.paid = paid(j["paid"], path + ".paid");
        // The stock texts depend on the outcome, so they wait until all keys are read. A fill gets
        // none, and a message that was written is kept.
        if (l.message.empty() && l.outcome == ScriptedLoad::Outcome::NoFill) l.message = "No fill.";
        if (l.message.empty() && l.outcome == ScriptedLoad::Outcome::Error) l.message = "Internal error.";
        return l;
    }
    ScriptedShow show(const Json& j, const std::string& path) const {
        object(j, path, {"outcome", "delay", "message", "impression", "clicked", "paid"});
        ScriptedShow s;
        if (j.contains("outcome"))
            s.outcome = choice<ScriptedShow::Outcome>(j["outcome"], path + ".outcome",
                                                      {{"closed", ScriptedShow::Outcome::Closed},
                                                       {"completed", ScriptedShow::Outcome::Completed},
                                                       {"skipped", ScriptedShow::Outcome::Skipped},
                                                       {"failed", ScriptedShow::Outcome::Failed}});
        if (j.contains("delay")) s.delay = seconds(j["delay"], path + ".delay");
        if (j.contains("message")) s.message = text(j["message"], path + ".message");
        if (j.contains("impression")) s.impression = boolean(j["impression"], path + ".impression");
        if (j.contains("clicked")) s.clicked = boolean(j["clicked"], path + ".clicked");
        if (j.contains("paid")) s.paid = paid(j["paid"], path + ".paid");
        // Closed, completed and skipped shows keep an empty message; the stock text is for a
        // failed one.
        if (s.message.empty() && s.outcome == ScriptedShow::Outcome::Failed) s.message = "The ad could not be shown.";
        return s;
    }
    double rate(const Json& j, const std::string& path) const {
        if (!j.is_number()) fail(path, "expected a probability from 0 to 1");
        const double v = j.get<double>();
        if (!std::isfinite(v) || v < 0 || v > 1) fail(path, "expected a probability from 0 to 1");
        return v;
    }
    // Rates and lists are independent: a unit may give either, both or neither. An empty list is
    // accepted here and counts as no list in the lookups of load() and show().
    UnitScript unit(const Json& j, const std::string& path) const {
        object(j, path, {"loads", "shows", "fill_rate", "show_rate"});
        UnitScript u;
        if (j.contains("fill_rate")) u.fill_rate = rate(j["fill_rate"], path + ".fill_rate");
        if (j.contains("show_rate")) u.show_rate = rate(j["show_rate"], path + ".show_rate");
        if (j.contains("loads")) {
            if (!j["loads"].is_array()) fail(path + ".loads", "expected a list of load outcomes");
            // The order matters: an entry's index is the attempt number `n` it answers in
            // NetworkScript::load().
            for (std::size_t i = 0; i < j["loads"].size(); ++i)
                u.loads.push_back(load(j["loads"][i], path + ".loads[" + std::to_string(i) + "]"));
        }
        if (j.contains("shows")) {
            if (!j["shows"].is_array()) fail(path + ".shows", "expected a list of show outcomes");
            for (std::size_t i = 0; i < j["shows"].size(); ++i)
                u.shows.push_back(show(j["shows"][i], path + ".shows[" + std::to_string(i) + "]"));
        }
        return u;
    }
    // Serves both the primary units and the secondary placements. The key "*" is stored like an
    // ordinary id and gets its meaning as the fallback in the lookups. dump() quotes and escapes
    // the id, so an error path reads like $.primary.units["*"].loads[0].
    void units(const Json& j, const std::string& path, NetworkScript& n) const {
        if (!j.is_object()) fail(path, "expected an object of unit ids");
        for (auto it = j.begin(); it != j.end(); ++it)
            n.units[it.key()] = unit(it.value(), path + "[" + Json(it.key()).dump() + "]");
    }
};

}  // namespace

namespace {

// Gives the rate that `member` selects, the unit's own before that of "*". An entry without this
// rate does not end the search, so a unit that scripts only its loads still takes the fill_rate of
// "*". Without a result the scripted outcome stands.
template <class R>
std::optional<double> rate_of(const std::map<std::string, UnitScript>& units, const std::string& unit, R member) {
    for (const char* key : {unit.c_str(), "*"}) {
        auto it = units.find(key);
        if (it != units.end() && it->second.*member) return it->second.*member;
    }
    return std::nullopt;
}

}  // namespace

ScriptedLoad NetworkScript::load(const std::string& unit, int n, Random* chance) const {
    ScriptedLoad l;
    for (const char* key : {unit.c_str(), "*"}) {
        auto it = units.find(key);
        // An entry with an empty list is passed over in favour of "*", which also keeps size() - 1
        // below from wrapping around.
        if (it != units.end() && !it->second.loads.empty()) {
            // Attempts count from 0, and the last entry repeats for the later ones: with the list
            // no_fill, fill, attempt 0 gives no_fill and attempts 1, 2, 3 and on give fill.
            l = it->second.loads[std::min<std::size_t>(static_cast<std::size_t>(n), it->second.loads.size() - 1)];
            break;
        }
    }
    // The rate is looked up apart from the list, so the entry chosen above and the rate may come
    // from different keys, one from the unit and the other from "*".
    if (const auto p = rate_of(units, unit, &UnitScript::fill_rate)) {
        // Used when the caller passes no generator. It is built anew with the same argument on
        // each call, so it does not advance from one attempt to the next.
        Random fallback(1);
        // The second test makes a rate of 1 fill whatever is drawn. The draw comes first in the
        // expression, so even that rate takes a value from the caller's generator and shifts the
        // draws that follow.
        const bool fills = (chance ? *chance : fallback).value() < *p || *p >= 1.0;
        // A winning draw turns a scripted no_fill or error into a fill; a losing one turns even a
        // scripted error into no_fill. Either way the scripted delay, impression and paid value
        // stay.
        if (fills && l.outcome != ScriptedLoad::Outcome::Fill) l.outcome = ScriptedLoad::Outcome::Fill, l.message.clear();
        if (!fills) l.outcome = ScriptedLoad::Outcome::NoFill, l.message = "No fill.";
    }
    return l;
}

ScriptedShow NetworkScript::show(const std::string& unit, int n, Random* chance) const {
    ScriptedShow s;
    for (const char* key : {unit.c_str(), "*"}) {
        auto it = units.find(key);
        if (it != units.end() && !it->second.shows.empty()) {
            s = it->second.shows[std::min<std::size_t>(static_cast<std::size_t>(n), it->second.shows.size() - 1)];
            break;
        }
    }
    if (const auto p = rate_of(units, unit, &UnitScript::show_rate)) {
        Random fallback(1);
        const bool opens = (chance ? *chance : fallback).value() < *p || *p >= 1.0;
        // A winning draw changes only a scripted failure, which becomes completed. Closed and
        // skipped stand, because in those the ad did open.
        if (opens && s.outcome == ScriptedShow::Outcome::Failed) s.outcome = ScriptedShow::Outcome::Completed, s.message.clear();
        if (!opens) s.outcome = ScriptedShow::Outcome::Failed, s.message = "The ad could not be shown.";
    }
    return s;
}

AdsScript AdsScript::parse(const Json& j, const std::string& file) {
    const Reader r{file};
    AdsScript s;
    // Stands when the script lists no adapters. An "adapters" list replaces it whole, so an empty
    // list leaves no adapters at all.
    s.primary.adapters = {{"GADMobileAds", true, "Ready", 12}};
    r.object(j, "$", {"http", "primary", "secondary", "consent", "review"});
    if (j.contains("http")) {
        r.object(j["http"], "$.http", {"latency"});
        if (j["http"].contains("latency")) s.http_latency = r.seconds(j["http"]["latency"], "$.http.latency");
    }
    if (j.contains("primary")) {
        const Json& p = j["primary"];
        r.object(p, "$.primary", {"init", "inspector", "units"});
        if (p.contains("init")) {
            const Json& i = p["init"];
            r.object(i, "$.primary.init", {"outcome", "delay", "adapters"});
            // step() refuses keys other than its own three, so it gets a copy without the
            // adapters, which are read separately below.
            Json plain = i;
            plain.erase("adapters");
            s.primary.init = r.step(plain, "$.primary.init", "ready", "no_status", s.primary.init);
            if (i.contains("adapters")) {
                if (!i["adapters"].is_array()) r.fail("$.primary.init.adapters", "expected a list of adapters");
                s.primary.adapters.clear();
                for (std::size_t k = 0; k < i["adapters"].size(); ++k) {
                    const std::string at = "$.primary.init.adapters[" + std::to_string(k) + "]";
                    const Json& a = i["adapters"][k];
                    r.object(a, at, {"name", "ready", "description", "latency_ms"});
                    AdapterStatus st;
                    st.name = a.contains("name") ? r.text(a["name"], at + ".name") : "adapter";
                    st.ready = a.contains("ready") ? r.boolean(a["ready"], at + ".ready") : true;
                    // The default text follows the ready flag, so that must be read first: an
                    // adapter given only as not ready is named "adapter" and described as "Not
                    // ready".
                    st.description = a.contains("description") ? r.text(a["description"], at + ".description")
                                                               : (st.ready ? "Ready" : "Not ready");
                    if (a.contains("latency_ms")) {
                        if (!a["latency_ms"].is_number_integer()) r.fail(at + ".latency_ms", "expected an integer");
                        st.latency_ms = a["latency_ms"].get<int>();
                    }
                    s.primary.adapters.push_back(st);
                }
            }
        }
        if (p.contains("inspector"))
            s.primary.inspector = r.step(p["inspector"], "$.primary.inspector", "opened", "error", s.primary.inspector);
        if (p.contains("units")) r.units(p["units"], "$.primary.units", s.primary);
    }
    if (j.contains("secondary")) {
        const Json& p = j["secondary"];
        r.object(p, "$.secondary", {"init", "placements"});
        if (p.contains("init")) s.secondary.init = r.step(p["init"], "$.secondary.init", "complete", "failed", s.secondary.init);
        if (p.contains("placements")) r.units(p["placements"], "$.secondary.placements", s.secondary);
    }
    if (j.contains("consent")) {
        const Json& c = j["consent"];
        r.object(c, "$.consent", {"can_request_ads", "gather", "grants", "privacy_form"});
        if (c.contains("can_request_ads"))
            s.consent.can_request_ads = r.boolean(c["can_request_ads"], "$.consent.can_request_ads");
        if (c.contains("grants")) s.consent.grants = r.boolean(c["grants"], "$.consent.grants");
        // The current value is passed in as the default, so a step that gives only a delay keeps
        // its preset outcome; the other step() calls here work the same way.
        if (c.contains("gather")) s.consent.gather = r.step(c["gather"], "$.consent.gather", "ok", "error", s.consent.gather);
        if (c.contains("privacy_form"))
            s.consent.privacy_form = r.step(c["privacy_form"], "$.consent.privacy_form", "ok", "error", s.consent.privacy_form);
    }
    if (j.contains("review")) {
        const Json& v = j["review"];
        r.object(v, "$.review", {"request", "launch"});
        if (v.contains("request")) s.review.request = r.step(v["request"], "$.review.request", "ok", "error", s.review.request);
        if (v.contains("launch")) s.review.launch = r.step(v["launch"], "$.review.launch", "ok", "error", s.review.launch);
    }
    return s;
}

AdsScript AdsScript::from_file(const std::string& file) { return parse(read_json_file(file), file); }

// The flag's file wins and is taken as written. Otherwise the game file's settings.ads is resolved
// against that file's own folder: "ads.json" named in games/main.json gives games/ads.json. An
// empty result means that the run has no ads script.
std::string AdsScript::file_for_run(const std::string& game_file, const std::string& flag_file, DocumentCache* documents) {
    std::string chosen = flag_file;
    if (chosen.empty()) {
        // The fast reader: a scene file is large.
        const auto doc = documents ? documents->read(game_file) : read_json_document(game_file);
        const JsonView root = doc->root();
        // Leaving out settings.ads is allowed and gives no script, but once the key is there, an
        // empty or non-string value is an error.
        if (!root.is_object() || !root.contains("settings") || !root["settings"].is_object() || !root["settings"].contains("ads"))
            return "";
        const JsonView a = root["settings"]["ads"];
        if (!a.is_string() || a.get<std::string>().empty())
            throw LoadError(game_file + ": $.settings.ads: expected the name of an ads script file");
        chosen = (std::filesystem::path(game_file).parent_path() / a.get<std::string>()).string();
        // Checked here so that the error names the game file and the setting at fault. A file from
        // the flag skips this and goes straight to from_file().
        if (!std::filesystem::is_regular_file(chosen))
            throw LoadError(game_file + ": $.settings.ads: no ads script file " + chosen);
    }
    // Parsed for its checks alone and the result dropped: a bad script, from the flag or the
    // settings, throws here before its name is returned.
    from_file(chosen);
    return chosen;
}

}  // namespace kedai
