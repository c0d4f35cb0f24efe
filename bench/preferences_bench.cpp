#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include <sqlite3.h>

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

// Goal: at most 50 us for the frame-end commit of a frame's 10 writes to a file store, against
// BM_SqliteWalNormalAnchor/keys:10 (same durability).
// Each iteration is one frame: 10 writes then commit(). The p50/p99/max counters are per
// frame in us; the writer thread applies the records (and checkpoints) meanwhile.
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

// 6,000 frames 1 ms apart, each 10 writes and the frame-end commit, on a store just flushed
// as at a scene load; counters per frame in us. The writer thread applies the records, checkpoints
// and restarts the log meanwhile. Goals: max at most 1 ms, p50 at most 50 us.
void BM_PrefsFramesSpaced1ms(benchmark::State& state) {
    double worst = 0, p50 = 0, mean = 0;
    for (auto _ : state) {
        FileStore store;
        store.prefs->flush();
        std::vector<double> frame_us;
        frame_us.reserve(6000);
        auto next = std::chrono::steady_clock::now();
        for (int f = 0; f < 6000; ++f) {
            next += std::chrono::milliseconds(1);
            const auto start = std::chrono::steady_clock::now();
            for (int k = 0; k < 10; ++k) store.prefs->set_int("hpk_" + std::to_string(k * 5 + 1) + "_inter", f + k);
            store.prefs->commit();
            frame_us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
            std::this_thread::sleep_until(next);
        }
        if (!store.prefs->last_error().empty()) state.SkipWithError(store.prefs->last_error().c_str());
        mean = 0;
        for (double v : frame_us) mean += v;
        mean /= static_cast<double>(frame_us.size());
        std::sort(frame_us.begin(), frame_us.end());
        worst = frame_us.back();
        p50 = frame_us[frame_us.size() / 2];
    }
    state.counters["max_us"] = worst;
    state.counters["p50_us"] = p50;
    state.counters["mean_us"] = mean;
}
BENCHMARK(BM_PrefsFramesSpaced1ms)->Unit(benchmark::kMillisecond)->Iterations(1);

// The durable anchor: a frame's commit as a whole-file rewrite (every key as text, written to
// a new file, fsynced, renamed over the old one): survives a power loss, which the store's
// commit does not promise (see BM_SqliteWalNormalAnchor for the anchor of equal durability).
void BM_WholeFileRewriteFsyncAnchor(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / ("kedai-prefs-rewrite-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    auto prefs = kedai::SqlitePreferences::open(":memory:", nullptr);
    fill(*prefs);
    int v = 0;
    for (auto _ : state) {
        ++v;
        for (int k = 0; k < 10; ++k) prefs->set_int("hpk_" + std::to_string(k * 5 + 1) + "_inter", v + k);
        std::string text;
        prefs->for_each([&](const std::string& key, const kedai::PrefValue& value) {
            text += key;
            text += '=';
            if (const int* i = std::get_if<int>(&value)) text += std::to_string(*i);
            else if (const float* f = std::get_if<float>(&value)) text += kedai::float_text(*f);
            else text += std::get<std::string>(value);
            text += '\n';
        });
        const std::string tmp = (dir / "prefs.txt.tmp").string();
        const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()) || ::fsync(fd) != 0)
            state.SkipWithError("rewrite failed");
        ::close(fd);
        fs::rename(tmp, dir / "prefs.txt");
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_WholeFileRewriteFsyncAnchor)->Unit(benchmark::kMicrosecond);

// Per-frame real-time latencies in us: p50, p99 and the worst; frames slower than 20x the p50
// are counted apart as preempted (on a shared machine a frame can lose its core).
void latency_counters(benchmark::State& state, std::vector<double>& us) {
    if (us.empty()) return;
    std::sort(us.begin(), us.end());
    const double p50 = us[us.size() / 2];
    const auto preempted = static_cast<std::size_t>(us.end() - std::upper_bound(us.begin(), us.end(), 20 * p50));
    state.counters["p50_us"] = p50;
    state.counters["p99_us"] = us[static_cast<std::size_t>(0.99 * static_cast<double>(us.size() - 1))];
    state.counters["max_us"] = us[us.size() - 1 - preempted];
    state.counters["preempted"] = static_cast<double>(preempted);
}

// One changed key and the frame-end commit, the steady frame of a game that stores a clock:
// file store (kill-safe hand-off, SQLite applied by the writer thread) or in-memory store.
// Goal: p50 at most 1 us either way.
void BM_PrefsFrameCommit1(benchmark::State& state) {
    std::unique_ptr<FileStore> file;
    std::unique_ptr<kedai::SqlitePreferences> memory;
    kedai::SqlitePreferences* prefs = nullptr;
    if (state.range(0)) {
        file = std::make_unique<FileStore>();
        prefs = file->prefs.get();
    } else {
        memory = kedai::SqlitePreferences::open(":memory:", nullptr);
        fill(*memory);
        prefs = memory.get();
    }
    std::vector<double> us;
    us.reserve(1 << 20);
    float v = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        prefs->set_float("detik_bermain", v += 0.25f);
        prefs->commit();
        if (us.size() < us.capacity()) us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    latency_counters(state, us);
    if (!prefs->last_error().empty()) state.SkipWithError(prefs->last_error().c_str());
}
BENCHMARK(BM_PrefsFrameCommit1)->ArgName("file_store")->Arg(0)->Arg(1);

// The anchor with the same durability as the store's commit (survives a killed process, not a
// power loss): SQLite in WAL mode with synchronous=NORMAL, one transaction per frame with the
// same writes (1 or 10 keys). The fsync anchor above is the durable-to-disk one.
void BM_SqliteWalNormalAnchor(benchmark::State& state) {
    const int keys = static_cast<int>(state.range(0));
    const fs::path dir = fs::temp_directory_path() / ("kedai-prefs-wal-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    sqlite3* db = nullptr;
    sqlite3_open((dir / "anchor.db").string().c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                     "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER, i INTEGER, f REAL, s TEXT)", nullptr, nullptr, nullptr);
    sqlite3_stmt* write = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs(key, kind, i) VALUES(?1, 0, ?2)", -1, &write, nullptr);
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_prepare_v2(db, "BEGIN", -1, &begin, nullptr);
    sqlite3_prepare_v2(db, "COMMIT", -1, &commit, nullptr);
    auto run = [](sqlite3_stmt* s) {
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        return rc == SQLITE_DONE;
    };
    std::vector<std::string> names;
    for (int k = 0; k < keys; ++k) names.push_back("hpk_" + std::to_string(k * 5 + 1) + "_inter");
    std::vector<double> us;
    us.reserve(1 << 20);
    int v = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        ++v;
        bool ok = run(begin);
        for (int k = 0; k < keys; ++k) {
            sqlite3_bind_text(write, 1, names[static_cast<std::size_t>(k)].c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_int(write, 2, v + k);
            ok = run(write) && ok;
        }
        ok = run(commit) && ok;
        if (!ok) state.SkipWithError(sqlite3_errmsg(db));
        if (us.size() < us.capacity()) us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    latency_counters(state, us);
    sqlite3_finalize(write);
    sqlite3_finalize(begin);
    sqlite3_finalize(commit);
    sqlite3_close(db);
    fs::remove_all(dir);
}
BENCHMARK(BM_SqliteWalNormalAnchor)->ArgName("keys")->Arg(1)->Arg(10);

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
