#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "SweepFixture.h"
#include "app/RunSetup.h"
#include "app/sweep/SweepTable.h"
#include "engine/DocumentCache.h"
#include "engine/JsonReader.h"
#include "engine/SceneBuilder.h"
#include "engine/SqlitePreferences.h"

namespace kedai::test {

TEST_F(SweepFixture, TwoAxisSweepFollowsTheShopRule) {
    const auto rows = run(till_sweep());
    ASSERT_EQ(rows.size(), 12u);  // 3 x 2 cells, 2 seeds each, in run order
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        EXPECT_EQ(r["run"], i);
        EXPECT_EQ(r["status"], "ok") << r.dump();
        const int start = r["cell"]["money"];
        const bool clickable = r["cell"]["button"];
        const int bought = clickable ? std::min(5, start / 500) : 0;
        EXPECT_EQ(r["metrics"]["money"], start - 500 * bought) << r.dump();
        EXPECT_EQ(r["metrics"]["sprouts"], 15 + bought) << r.dump();
        EXPECT_EQ(r["seed"], 1 + i % 2);
    }
    const auto cells = summarize(rows);
    ASSERT_EQ(cells.size(), 6u);
    EXPECT_EQ(cells[2].cell.dump(), R"({"money":1200,"button":true})");
    EXPECT_EQ(cells[2].metrics[0].name, "money");
    EXPECT_EQ(cells[2].metrics[0].count, 2u);
    EXPECT_DOUBLE_EQ(cells[2].metrics[0].p50, 200);
}

TEST_F(SweepFixture, EachRunIsTheKedaiRunOfItsCell) {
    SweepRunOptions o;
    o.dumps = (dir / "dumps").string();
    run(till_sweep(), o);
    // Run 4 is money 1200, button clickable, seed 1: kedai run --prefs on a store holding it.
    const std::string store = (dir / "store.db").string();
    {
        std::string error;
        auto p = SqlitePreferences::open(store, &error);
        ASSERT_TRUE(p) << error;
        p->set_int("UANG", 1200);
        p->flush();
    }
    RunOptions ro;
    ro.file = (dir / "till.json").string();
    ro.input = (dir / "till.input.json").string();
    ro.prefs = store;
    ro.seed = 1;
    HeadlessRun how;
    how.frames = 10;
    how.quiet = true;
    how.dump = (dir / "by_hand.json").string();
    std::ostringstream out, err;
    ASSERT_EQ(run_headless(ro, how, out, err), 0) << err.str();
    nlohmann::json swept = read_json_file((dir / "dumps" / "run-4.json").string());
    nlohmann::json by_hand = read_json_file(how.dump);
    EXPECT_EQ(swept, by_hand);
}

// A run without a dump file makes only the parts of its end state its metrics read: each
// kind of metric reads there what it reads in the run's whole dump (the ad report's fills:
// with the sample game, below).
TEST_F(SweepFixture, MetricsReadTheirPartsOfTheEndStateAsOfTheWholeDump) {
    const std::string sweep = write("parts.sweep.json", R"({"game": "till.json", "frames": 10, "input": "till.input.json",
  "axes": [{"name": "money", "pref": "UANG", "values": [0, 1200, 5000]},
           {"name": "button", "field": "Canvas/Buy/Button.interactable", "values": [true, false]}],
  "seeds": {"from": 1, "to": 2},
  "metrics": {"money": "records.PlayerInventory.UANG", "saved": "prefs.UANG", "frame": "frame",
              "button": "objects[Canvas/Buy].Button.interactable", "time": "time"}})");
    const auto rows = run(sweep);
    SweepRunOptions o;
    o.dumps = (dir / "dumps").string();
    o.out = (dir / "dumped.jsonl").string();
    run(sweep, o);
    ASSERT_EQ(rows.size(), 12u);
    const Sweep s = Sweep::load(sweep);
    ASSERT_EQ(s.metrics.size(), 5u);
    for (const auto& r : rows) {
        const nlohmann::json dump = read_json_file((dir / "dumps" / ("run-" + r["run"].dump() + ".json")).string());
        for (const auto& m : s.metrics) {
            EXPECT_FALSE(r["metrics"][m.name].is_null()) << m.name << ": " << r.dump();
            EXPECT_EQ(r["metrics"][m.name].dump(), metric_value(dump, m.source).dump()) << m.name << ": " << r.dump();
        }
    }
}

TEST_F(SweepFixture, ShardsMergeIntoTheRowsOfOneMachine) {
    const std::string sweep = till_sweep();
    const auto local = run(sweep);
    std::vector<std::string> slices;
    for (int i = 1; i <= 3; ++i) {
        SweepRunOptions o;
        o.shard = i, o.shards = 3;
        o.out = (dir / ("shard" + std::to_string(i) + ".jsonl")).string();
        EXPECT_EQ(run(sweep, o).size(), 4u);
        slices.push_back(o.out);
    }
    const auto merged = merge_slices(slices, (dir / "merged.jsonl").string());
    EXPECT_EQ(results(merged), results(local));
    EXPECT_EQ(results(read_rows((dir / "merged.jsonl").string())), results(local));

    // Two copies of one slice overlap; a slice of another sweep file does not belong.
    EXPECT_THROW(
        {
            try {
                merge_slices({slices[0], slices[1], slices[0]}, (dir / "bad.jsonl").string());
            } catch (const LoadError& e) {
                EXPECT_NE(std::string(e.what()).find("overlapping shards"), std::string::npos) << e.what();
                throw;
            }
        },
        LoadError);
    SweepRunOptions other;
    other.out = (dir / "other.jsonl").string();
    other.shard = 2, other.shards = 3;
    run(till_sweep(R"(, "time_limit": 30)"), other);
    EXPECT_THROW(
        {
            try {
                merge_slices({slices[0], other.out, slices[2]}, (dir / "bad.jsonl").string());
            } catch (const LoadError& e) {
                EXPECT_NE(std::string(e.what()).find("another sweep file"), std::string::npos) << e.what();
                throw;
            }
        },
        LoadError);
}

TEST_F(SweepFixture, ResumeAfterAKillRunsOnlyTheMissingRows) {
    // Runs long enough (some 10 ms each) that the kill below comes while the sweep is at play.
    std::string text = SweepFixture::text(till_sweep());
    text.replace(text.find(R"("frames": 10)"), 12, R"("frames": 20000)");
    const std::string sweep = write("long.sweep.json", text);
    const std::string out = (dir / "rows.jsonl").string();
    SweepRunOptions one;
    one.out = (dir / "clean.jsonl").string();
    one.jobs = 1;
    const auto clean = run(sweep, one);
    // A sweep killed once some rows are written; a cut last line is what a kill may leave.
    const pid_t pid = fork();
    if (pid == 0) {
        std::ostringstream log;
        SweepRunOptions o;
        o.out = out;
        o.jobs = 1;
        run_sweep(Sweep::load(sweep), o, log);
        _exit(0);
    }
    auto written = [&] { return std::filesystem::exists(out) ? read_rows(out).size() : 0u; };
    for (int i = 0; i < 2000 && written() < 3; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    const std::size_t kept = read_rows(out).size();
    ASSERT_GE(kept, 3u);
    ASSERT_LT(kept, 12u);
    std::ofstream(out, std::ios::app) << R"({"sweep":"cut sh)";
    SweepRunOptions again;
    again.out = out;
    EXPECT_THROW(run(sweep, again), LoadError);  // rows are results: not overwritten unasked
    again.resume = true;
    SweepOutcome done;
    const auto resumed = run(sweep, again, &done);
    EXPECT_EQ(done.skipped, kept);
    EXPECT_EQ(done.ok, 12u - kept);
    EXPECT_EQ(results(resumed), results(clean));
}

TEST_F(SweepFixture, AFailedRunIsARowWithItsReason) {
    // A run that outlives its limit is stopped; one that crashes is a row too; the sweep goes on.
    write("long.sweep.json", R"({"game": "till.json", "seconds": 1000000, "time_limit": 0.3,
  "axes": [{"name": "money", "pref": "UANG", "values": [0]}], "seeds": [1, 2],
  "metrics": {"money": "records.PlayerInventory.UANG"}})");
    const pid_t sweep = fork();
    if (sweep == 0) {
        std::ostringstream log;
        SweepRunOptions o;
        o.out = (dir / "rows.jsonl").string();
        o.jobs = 2;
        run_sweep(Sweep::load((dir / "long.sweep.json").string()), o, log);
        _exit(0);
    }
    // A run crashes: an abort (what a failed check or std::terminate ends in) arrives from
    // outside while it plays (its error file is there once it has started).
    const auto work = dir / "rows.jsonl.work";
    for (int i = 0; i < 400 && !std::filesystem::exists(work / "worker-0.err") && !std::filesystem::exists(work / "worker-1.err");
         ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    for (int i = 0; i < 400; ++i) {
        std::ifstream children("/proc/" + std::to_string(sweep) + "/task/" + std::to_string(sweep) + "/children");
        pid_t child = 0;
        if (children >> child) {
            kill(child, SIGABRT);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    int status = 0;
    waitpid(sweep, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    const auto rows = read_rows((dir / "rows.jsonl").string());
    ASSERT_EQ(rows.size(), 2u);
    int crashed = 0, timed_out = 0;
    for (const auto& r : rows) {
        EXPECT_EQ(r["status"], "failed");
        EXPECT_TRUE(r["metrics"]["money"].is_null());
        const std::string why = r["error"];
        crashed += why.find("crashed: signal 6 (Aborted)") != std::string::npos;
        timed_out += why.find("exceeded the time limit of 0.3 s") != std::string::npos;
    }
    EXPECT_EQ(crashed, 1);
    EXPECT_EQ(timed_out, 1);
}

TEST_F(SweepFixture, PageLinesAndAdsEntriesReachTheRun) {
    // The sample game: its own site serves the dialog page, whose line 73 is the interstitial interval.
    write("ads.sweep.json", R"({"game": ")" + std::string(KEDAI_SOURCE_DIR) + R"(/scenes/game.json", "seconds": 6,
  "axes": [{"name": "interval", "page": "dialog.html", "line": 73, "values": ["25", "90"]},
           {"name": "fill", "ads": "primary.units.*.fill_rate", "values": [0, 1]}],
  "metrics": {"interval": "records.ADMOBFULLSETTING.detik_interval_inter", "fills": "fills"}})");
    const auto rows = run((dir / "ads.sweep.json").string());
    ASSERT_EQ(rows.size(), 4u);
    for (const auto& r : rows) {
        ASSERT_EQ(r["status"], "ok") << r.dump();
        EXPECT_EQ(r["metrics"]["interval"].get<double>(), std::stod(r["cell"]["interval"].get<std::string>())) << r.dump();
        if (r["cell"]["fill"] == 0) EXPECT_EQ(r["metrics"]["fills"], 0) << r.dump();
        else EXPECT_GT(r["metrics"]["fills"], 0) << r.dump();
    }
}

TEST(SweepPage, OneLinePositionIsSetAndNothingElse) {
    const std::string page = "<html>\n#AWAL_CODE_HTML a\nb\nc\n#AKHIR_CODE_HTML\n</html>\n";
    EXPECT_EQ(with_page_line(page, 0, "x"), "<html>\nx\nb\nc\n#AKHIR_CODE_HTML\n</html>\n");
    EXPECT_EQ(with_page_line(page, 2, "40"), "<html>\n#AWAL_CODE_HTML a\nb\n40\n#AKHIR_CODE_HTML\n</html>\n");
}

TEST(SweepTable, PercentilesRunLinearlyBetweenRanks) {
    const std::vector<double> v = {4, 1, 3, 2, 5};
    EXPECT_DOUBLE_EQ(percentile(v, 0.5), 3);
    EXPECT_DOUBLE_EQ(percentile(v, 0.1), 1.4);
    EXPECT_DOUBLE_EQ(percentile(v, 0.9), 4.6);
    EXPECT_DOUBLE_EQ(percentile({7}, 0.9), 7);
}

}  // namespace kedai::test

namespace kedai::test {

// One PNG per metric, drawn by gnuplot from the table's figures.
TEST_F(SweepFixture, PlotsEachMetricAsAPng) {
    const auto cells = summarize(run(till_sweep()));
    std::vector<std::string> written;
    std::string error;
    ASSERT_TRUE(plot_metrics(cells, (dir / "plots").string(), written, &error)) << error;
    ASSERT_EQ(written.size(), 2u);
    for (const auto& png : written) {
        const std::string bytes = text(png);
        ASSERT_GT(bytes.size(), 1000u) << png;
        EXPECT_EQ(bytes.substr(1, 3), "PNG") << png;
    }
    EXPECT_NE(text((dir / "plots" / "money.dat").string()).find("# button=true"), std::string::npos);
}

}  // namespace kedai::test

namespace kedai::test {

// Each run starts from its own copy of the sweep's starting store, which stays as it was.
TEST_F(SweepFixture, RunsStartFromACopyOfTheStartingStore) {
    const std::string store = (dir / "base.db").string();
    {
        std::string error;
        auto p = SqlitePreferences::open(store, &error);
        ASSERT_TRUE(p) << error;
        p->set_int("UANG", 1800);
        p->flush();
    }
    write("store.sweep.json", R"({"game": "till.json", "frames": 10, "input": "till.input.json", "prefs": "base.db",
  "axes": [{"name": "button", "field": "Canvas/Buy/Button.interactable", "values": [true, false]}], "seeds": [1, 2, 3],
  "metrics": {"money": "prefs.UANG"}})");
    const auto rows = run((dir / "store.sweep.json").string());
    ASSERT_EQ(rows.size(), 6u);
    for (const auto& r : rows) EXPECT_EQ(r["metrics"]["money"], r["cell"]["button"] == true ? 300 : 1800) << r.dump();
    std::string error;
    auto p = SqlitePreferences::open(store, &error);
    ASSERT_TRUE(p) << error;
    EXPECT_EQ(p->get_int("UANG", -1), 1800);
    EXPECT_FALSE(p->has_key("stokTOGE"));
}

}  // namespace kedai::test

namespace kedai::test {

// A worker's runs share one document cache, which keeps the parsed files and the passed check
// of the stall's templates: the third run skips that check, and each run still ends as a run
// of its own does (customers cloned into the slots the check left free, and served).
TEST_F(SweepFixture, RunsThroughOneCacheEndAsARunOfTheirOwn) {
    RunOptions ro;
    ro.file = std::string(KEDAI_SOURCE_DIR) + "/scenes/stall.json";
    ro.fresh = true;
    ro.offline = true;
    ro.seed = 7;
    HeadlessRun how;
    how.seconds = 40;
    how.quiet = true;
    auto end_of = [&](std::shared_ptr<DocumentCache> documents) {
        ro.documents = std::move(documents);
        nlohmann::json end;
        std::ostringstream out, err;
        EXPECT_EQ(run_headless(ro, how, out, err, &end), 0) << err.str();
        return end;
    };
    const nlohmann::json alone = end_of(nullptr);
    auto documents = std::make_shared<DocumentCache>();
    EXPECT_EQ(end_of(documents), alone);
    EXPECT_EQ(end_of(documents), alone);
    EXPECT_EQ(documents->checks_skipped(), 1u);
}

}  // namespace kedai::test
