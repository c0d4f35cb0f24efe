#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "core/FloatText.h"
#include "engine/SqlitePreferences.h"

namespace {

namespace fs = std::filesystem;

// A store shaped like a save: a few hundred position, flag and money keys.
void fill(kedai::Preferences& prefs) {
    for (int i = 1; i <= 200; ++i)
        prefs.set_float("posisi_" + std::to_string(i) + "_x", static_cast<float>(i) * 0.5f);
    for (int i = 1; i <= 50; ++i) prefs.set_int("hpk_" + std::to_string(i) + "_inter", i);
    prefs.set_string("nama", "Budi");
    prefs.commit();
}

struct FileStore {
    FileStore() {
        dir = fs::temp_directory_path() / ("kedai-prefs-bench-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        prefs = kedai::SqlitePreferences::open((dir / "prefs.db").string(), nullptr);
        fill(*prefs);
    }
    ~FileStore() {
        prefs.reset();
        fs::remove_all(dir);
    }
    fs::path dir;
    std::unique_ptr<kedai::SqlitePreferences> prefs;
};

// Goal: at most 2 us per write on the frame thread.
void BM_PrefsWriteInt(benchmark::State& state) {
    auto prefs = kedai::SqlitePreferences::open(":memory:", nullptr);
    fill(*prefs);
    int v = 0;
    for (auto _ : state) prefs->set_int("hpk_37_inter", ++v);
}
BENCHMARK(BM_PrefsWriteInt);

void BM_PrefsWriteFloatAtPositionKey(benchmark::State& state) {
    auto prefs = kedai::SqlitePreferences::open(":memory:", nullptr);
    fill(*prefs);
    float v = 0;
    for (auto _ : state) prefs->set_float("posisi_" + kedai::float_text(1.5f) + "_x", v += 0.25f);
}
BENCHMARK(BM_PrefsWriteFloatAtPositionKey);

void BM_PrefsWriteString(benchmark::State& state) {
    auto prefs = kedai::SqlitePreferences::open(":memory:", nullptr);
    fill(*prefs);
    const std::string names[2] = {"Budi Santoso", "Siti Rahayu"};
    int i = 0;
    for (auto _ : state) prefs->set_string("nama", names[++i & 1]);
}
BENCHMARK(BM_PrefsWriteString);

void BM_PrefsReadInt(benchmark::State& state) {
    auto prefs = kedai::SqlitePreferences::open(":memory:", nullptr);
    fill(*prefs);
    for (auto _ : state) benchmark::DoNotOptimize(prefs->get_int("hpk_37_inter", 0));
}
BENCHMARK(BM_PrefsReadInt);

// Goal: at most 50 us for the frame-end commit of a frame's 10 writes to a file store.
// Each iteration is one frame: 10 writes then commit(). The p50/p99/max counters are per
// frame in us; max includes SQLite's automatic WAL checkpoint (two fsyncs).
void BM_PrefsFrameCommit10(benchmark::State& state) {
    FileStore store;
    int v = 0;
    std::vector<double> frame_us;
    frame_us.reserve(1 << 20);
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        ++v;
        for (int k = 0; k < 10; ++k)
            store.prefs->set_int("hpk_" + std::to_string(k * 5 + 1) + "_inter", v + k);
        store.prefs->commit();
        frame_us.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(frame_us.begin(), frame_us.end());
    auto at = [&](double q) {
        return frame_us[static_cast<size_t>(q * static_cast<double>(frame_us.size() - 1))];
    };
    state.counters["p50_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = frame_us.back();
    if (!store.prefs->last_error().empty()) state.SkipWithError(store.prefs->last_error().c_str());
}
BENCHMARK(BM_PrefsFrameCommit10);

// For comparison: what flush() (commit, WAL sync and checkpoint) costs on the same store.
void BM_PrefsFlush10(benchmark::State& state) {
    FileStore store;
    int v = 0;
    for (auto _ : state) {
        ++v;
        for (int k = 0; k < 10; ++k)
            store.prefs->set_int("hpk_" + std::to_string(k * 5 + 1) + "_inter", v + k);
        store.prefs->flush();
    }
    if (!store.prefs->last_error().empty()) state.SkipWithError(store.prefs->last_error().c_str());
}
BENCHMARK(BM_PrefsFlush10)->Unit(benchmark::kMicrosecond);

}  // namespace
