#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/AdTypes.h"
#include "core/PrimaryAdSdk.h"
#include "engine/Random.h"

// What the simulated ad networks do in a run: the `--ads FILE` script (format in the README).
// Per network and per unit id (primary) or placement (secondary), a sequence of load
// outcomes and a sequence of show outcomes, each with its delay in game seconds; the n-th
// load of a unit takes the n-th entry, the last entry repeating; a unit not listed takes
// the "*" entry. A unit (or "*") may also give "fill_rate" and "show_rate", probabilities
// from 0 to 1: each load then fills or not, and each show opens or fails, by a draw from the
// run's seeded ad generator (the sequences still give delays, payments and show outcomes);
// without them nothing is drawn. Also the start-up outcomes, the consent controller and
// the review service.

namespace kedai {

class DocumentCache;

// A start-up, form or flow step: succeeds or not after a delay.
struct ScriptedStep {
    bool ok = true;
    double delay = 0.3;
    std::string message;  // error text when !ok
};

struct ScriptedLoad {
    enum class Outcome { Fill, NoFill, Error };
    Outcome outcome = Outcome::Fill;
    double delay = 0.5;
    std::string message;
    bool impression = true;       // banners: an impression follows a fill
    std::optional<AdValue> paid;  // banners: a paid event follows a fill
};

struct ScriptedShow {
    // Closed: watched and closed (rewarded: no reward); Completed: rewarded and closed;
    // Skipped: closed before the end; Failed: could not open.
    enum class Outcome { Closed, Completed, Skipped, Failed };
    Outcome outcome = Outcome::Completed;
    double delay = 1.0;  // from the show to the close
    std::string message;
    bool impression = true;
    bool clicked = false;
    std::optional<AdValue> paid;
};

struct UnitScript {
    std::vector<ScriptedLoad> loads;
    std::vector<ScriptedShow> shows;
    std::optional<double> fill_rate, show_rate;
};

struct NetworkScript {
    ScriptedStep init;
    std::vector<AdapterStatus> adapters;      // primary: the adapters' status on success
    ScriptedStep inspector;                   // primary: the ad inspector
    std::map<std::string, UnitScript> units;  // "*" = every unit not listed
    // The load / show outcome for the n-th call (0-based) on this unit; a rate the unit (or
    // "*") gives is drawn from `chance` (without one, from a generator of seed 1 made afresh).
    ScriptedLoad load(const std::string& unit, int n, Random* chance = nullptr) const;
    ScriptedShow show(const std::string& unit, int n, Random* chance = nullptr) const;
};

struct ConsentScript {
    bool can_request_ads = false;  // before any form
    ScriptedStep gather;
    bool grants = true;  // CanRequestAds after a successful gather
    ScriptedStep privacy_form;
};

struct ReviewScript {
    ScriptedStep request;
    ScriptedStep launch;
};

struct AdsScript {
    std::optional<double> http_latency;
    NetworkScript primary;
    NetworkScript secondary;
    ConsentScript consent;
    ReviewScript review;

    // Throws LoadError naming the file and the JSON path of the first fault.
    static AdsScript parse(const nlohmann::json& j, const std::string& file);
    static AdsScript from_file(const std::string& file);

    // The script a run of game_file uses: flag_file (--ads) when given, else the file its game
    // file's "settings.ads" names (relative to the game file's folder), else none (""). The
    // chosen script is read and checked here, before anything runs; throws LoadError naming
    // the file and JSON path of the fault (the game file's "$.settings.ads" when that is bad).
    // The game file comes from `documents` when given.
    static std::string file_for_run(const std::string& game_file, const std::string& flag_file,
                                    DocumentCache* documents = nullptr);
};

}  // namespace kedai
