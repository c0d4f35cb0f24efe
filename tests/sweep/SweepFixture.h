#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/sweep/SweepFile.h"
#include "app/sweep/SweepRunner.h"

namespace kedai::test {

// A till: a shop whose buy button an input script clicks five times, each click a purchase of
// sprouts (500 money) while the money lasts. So the end money follows a rule a test computes:
// start - 500 * min(5, start / 500) when the button is interactable, start when it is not.
class SweepFixture : public ::testing::Test {
protected:
    std::filesystem::path dir;

    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("kedai_sweep_" + std::to_string(getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        write("till.json", R"({
  "name": "till",
  "templates": {"Notice": {"name": "Notice"}},
  "objects": [
    {"name": "Shop", "components": [{"type": "PlayerShop", "BERHASIL_BELI": {"template": "Notice"},
                                     "KURANG_UANG": {"template": "Notice"}}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Buy", "components": [{"type": "RectTransform"},
        {"type": "Button", "on_click": [{"object": "Shop", "component": "PlayerShop", "call": "BELI_TOGE"}]}]}]}
  ]
})");
        write("till.input.json", R"([{"frame": 2, "click": "Canvas/Buy"}, {"frame": 3, "click": "Canvas/Buy"},
  {"frame": 4, "click": "Canvas/Buy"}, {"frame": 5, "click": "Canvas/Buy"}, {"frame": 6, "click": "Canvas/Buy"}])");
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    std::string write(const std::string& name, const std::string& text) {
        const auto p = dir / name;
        std::ofstream(p) << text;
        return p.string();
    }
    // The two-axis till sweep: start money by the store, the button by its scene field.
    std::string till_sweep(const std::string& extra = "") {
        return write("till.sweep.json", R"({
  "game": "till.json", "frames": 10, "input": "till.input.json",
  "axes": [{"name": "money", "pref": "UANG", "values": [0, 1200, 5000]},
           {"name": "button", "field": "Canvas/Buy/Button.interactable", "values": [true, false]}],
  "seeds": {"from": 1, "to": 2},
  "metrics": {"money": "records.PlayerInventory.UANG", "sprouts": "records.PlayerInventory.stokTOGE"})" +
                                                    extra + "}");
    }
    std::vector<Row> run(const std::string& sweep_file, SweepRunOptions o = {}, SweepOutcome* outcome = nullptr) {
        if (o.out.empty()) o.out = (dir / "rows.jsonl").string();
        if (o.jobs == 0) o.jobs = 2;
        std::ostringstream log;
        const SweepOutcome done = run_sweep(Sweep::load(sweep_file), o, log);
        if (outcome) *outcome = done;
        return read_rows(o.out);
    }
    // Rows without what is measured (wall time, memory), which no two runs share.
    static std::vector<Row> results(std::vector<Row> rows) {
        for (auto& r : rows) r.erase("wall_s"), r.erase("rss_kb");
        return rows;
    }
    static std::string text(const std::string& path) {
        std::ifstream in(path);
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

}  // namespace kedai::test
