#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Dump.h"
#include "engine/FieldSettings.h"

// A sweep file: one question asked of the real game over many runs (format in the README).
// Contract: Sweep::load checks everything a run could trip over before the first run (the
// game and its scenes, every axis value against what it sets, the metrics' sources) and
// throws LoadError "FILE: $.path: message", naming the axis by its name. What it returns
// runs: cells are the product of the axes' values (the last axis turning fastest) or the
// file's explicit list; run r is cell r / seeds, seed r % seeds.

namespace kedai {

struct SweepAxis {
    enum class Kind { Field, Pref, Page, Ads };
    std::string name;
    Kind kind = Kind::Field;
    std::string target;                 // as the file says it: "Stall/PlayerInventory.x", a key, ...
    FieldSetting field;                 // Field: object, component, field (value per cell)
    std::string page;                   // Page: the page file, relative to the game's site folder
    int line = 0;                       // Page: the line position, as the game counts them
    std::vector<std::string> ads_path;  // Ads: keys from the script's root
    std::vector<nlohmann::json> values;
};

struct SweepMetric {
    std::string name, source;
};

struct Sweep {
    std::string file, id;                       // id: a digest of the file's content; rows and slices carry it
    std::string game, input, ads, prefs, date;  // paths resolved against the sweep file's folder
    std::optional<double> seconds;
    std::optional<long long> frames;
    float dt = 1.0f / 60.0f;
    bool offline = false;
    double time_limit = 600;          // wall seconds one run may take
    std::vector<std::string> scenes;  // the game's scene names
    std::string site;                 // the game's site folder ("" when none)
    std::vector<SweepAxis> axes;
    std::vector<std::vector<nlohmann::json>> cells;  // one value per axis
    std::vector<std::uint64_t> seeds;
    std::vector<SweepMetric> metrics;

    std::size_t run_count() const { return cells.size() * seeds.size(); }
    std::size_t cell_of(std::size_t run) const { return run / seeds.size(); }
    std::uint64_t seed_of(std::size_t run) const { return seeds[run % seeds.size()]; }
    // {"axis": value, ...} of a cell, in axis order.
    nlohmann::ordered_json cell_json(std::size_t cell) const;

    static Sweep load(const std::string& file);
};

// A metric's value in a run's end state (the dump document); null when the run has none.
nlohmann::json metric_value(const nlohmann::json& end_state, const std::string& source);

// The parts of the end state the metrics read (the frame, time and scene are always there):
// metric_value gives the same values from an end state of only these.
struct EndStateParts {
    DumpParts dump{false, false, false};
    bool ads = false;
};
EndStateParts parts_read(const std::vector<SweepMetric>& metrics);

// The page text with one line position set (the page's settings text as the game cuts it).
std::string with_page_line(const std::string& page_text, int line, const std::string& value);

// Text of a value as a page line or a label: strings as they are, numbers as JSON writes them.
std::string value_text(const nlohmann::json& v);

}  // namespace kedai
