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

// A till (tests/sweep/till): a shop whose buy button an input script clicks five times, each click a purchase of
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
        for (const char* f : {"till.json", "till.input.json", "till.sweep.json"})
            write(f, text(std::string(KEDAI_SOURCE_DIR) + "/tests/sweep/till/" + f));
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
    // The two-axis till sweep (tests/sweep/till): start money by the store, the button by its
    // scene field; `extra` adds keys to it.
    std::string till_sweep(const std::string& extra = "") {
        if (extra.empty()) return (dir / "till.sweep.json").string();
        std::string t = text((dir / "till.sweep.json").string());
        t.insert(t.rfind('}'), extra);
        return write("till2.sweep.json", t);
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
