// The preferences store on the frame thread: single writes and reads (in memory), the
// frame-end commit of 1 and 10 changed keys (in memory and to a file), frames spaced as a
// game's, and the anchors a commit is weighed against, each with its durability:
//   the store's commit: survives a killed process, not a power loss (nothing synced per frame);
//   BM_SqliteWalNormalAnchor: SQLite WAL, synchronous=NORMAL, one transaction per frame: the
//     same durability, so the fair anchor;
//   BM_WholeFileRewriteFsyncAnchor: the keys rewritten to a file, fsynced and renamed: survives
//     a power loss, more than the store promises.
// Latencies are real time per frame (FrameLatency.h: preempted frames apart); a benchmark's
// own time is its mean frame, without the reads of the scheduler's figures around it.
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

#include "FrameLatency.h"
#include "core/FloatText.h"
#include "engine/SqlitePreferences.h"

namespace {

namespace fs = std::filesystem;

// A store shaped like a save: a few hundred position, flag and money keys.
void fill(kedai::Preferences& prefs) {
    for (int i = 1; i <= 200; ++i) prefs.set_float("posisi_" + std::to_string(i) + "_x", static_cast<float>(i) * 0.5f);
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
// BM_SqliteWalNormalAnchor/keys:10 (same durability). Each iteration is one frame: 10 writes
// then commit(); the writer thread applies the records (and checkpoints) meanwhile.
void BM_PrefsFrameCommit10(benchmark::State& state) {
    FileStore store;
    int v = 0;
    kedai::FrameLatency frames;
    for (auto _ : state) {
        frames.begin();
        ++v;
        for (int k = 0; k < 10; ++k) store.prefs->set_int("hpk_" + std::to_string(k * 5 + 1) + "_inter", v + k);
        store.prefs->commit();
        state.SetIterationTime(frames.end());
    }
    frames.report(state);
    if (!store.prefs->last_error().empty()) state.SkipWithError(store.prefs->last_error().c_str());
}
BENCHMARK(BM_PrefsFrameCommit10)->UseManualTime();

// Frames 1 ms apart, each 10 writes and the frame-end commit, on a store just flushed as at a
// scene load; one iteration is one frame (its time the frame's, without the wait before the
// next), 3,000 of them a run. The writer thread applies the records, checkpoints and
// restarts the log meanwhile. Goals: worst frame (not preempted) at most 1 ms, p50 at most 50 us.
void BM_PrefsFramesSpaced1ms(benchmark::State& state) {
    FileStore store;
    store.prefs->flush();
    kedai::FrameLatency frames(1 << 14);
    int f = 0;
    auto next = std::chrono::steady_clock::now();
    for (auto _ : state) {
        next += std::chrono::milliseconds(1);
        ++f;
        frames.begin();
        for (int k = 0; k < 10; ++k) store.prefs->set_int("hpk_" + std::to_string(k * 5 + 1) + "_inter", f + k);
        store.prefs->commit();
        state.SetIterationTime(frames.end());
        std::this_thread::sleep_until(next);
    }
    frames.report(state);
    if (!store.prefs->last_error().empty()) state.SkipWithError(store.prefs->last_error().c_str());
}
BENCHMARK(BM_PrefsFramesSpaced1ms)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(3000);

// The power-safe anchor: a frame's 10 writes and its commit as a whole-file rewrite (every key
// as text, written to a new file, fsynced, renamed over the old one): survives a power loss,
// which the store's commit does not promise (BM_SqliteWalNormalAnchor has its durability).
void BM_WholeFileRewriteFsyncAnchor(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / ("kedai-prefs-rewrite-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    auto prefs = kedai::SqlitePreferences::open(":memory:", nullptr);
    fill(*prefs);
    int v = 0;
    kedai::FrameLatency frames(1 << 16);
    for (auto _ : state) {
        frames.begin();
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
        state.SetIterationTime(frames.end());
    }
    frames.report(state);
    fs::remove_all(dir);
}
BENCHMARK(BM_WholeFileRewriteFsyncAnchor)->Unit(benchmark::kMicrosecond)->UseManualTime();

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
    kedai::FrameLatency frames;
    float v = 0;
    for (auto _ : state) {
        frames.begin();
        prefs->set_float("detik_bermain", v += 0.25f);
        prefs->commit();
        state.SetIterationTime(frames.end());
    }
    frames.report(state);
    if (!prefs->last_error().empty()) state.SkipWithError(prefs->last_error().c_str());
}
BENCHMARK(BM_PrefsFrameCommit1)->ArgName("file_store")->Arg(0)->Arg(1)->UseManualTime();

// The anchor with the store's durability (survives a killed process, not a power loss):
// SQLite in WAL mode with synchronous=NORMAL (and its own automatic checkpoints), one
// transaction per frame with the same writes (1 or 10 keys), on the frame thread.
void BM_SqliteWalNormalAnchor(benchmark::State& state) {
    const int keys = static_cast<int>(state.range(0));
    const fs::path dir = fs::temp_directory_path() / ("kedai-prefs-wal-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    sqlite3* db = nullptr;
    sqlite3_open((dir / "anchor.db").string().c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                 "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER, i INTEGER, f REAL, s TEXT)",
                 nullptr, nullptr, nullptr);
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
    kedai::FrameLatency frames;
    int v = 0;
    for (auto _ : state) {
        frames.begin();
        ++v;
        bool ok = run(begin);
        for (int k = 0; k < keys; ++k) {
            sqlite3_bind_text(write, 1, names[static_cast<std::size_t>(k)].c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_int(write, 2, v + k);
            ok = run(write) && ok;
        }
        ok = run(commit) && ok;
        if (!ok) state.SkipWithError(sqlite3_errmsg(db));
        state.SetIterationTime(frames.end());
    }
    frames.report(state);
    sqlite3_finalize(write);
    sqlite3_finalize(begin);
    sqlite3_finalize(commit);
    sqlite3_close(db);
    fs::remove_all(dir);
}
BENCHMARK(BM_SqliteWalNormalAnchor)->ArgName("keys")->Arg(1)->Arg(10)->UseManualTime();

// For comparison: what flush() (commit, WAL sync and checkpoint) costs on the same store.
void BM_PrefsFlush10(benchmark::State& state) {
    FileStore store;
    int v = 0;
    for (auto _ : state) {
        ++v;
        for (int k = 0; k < 10; ++k) store.prefs->set_int("hpk_" + std::to_string(k * 5 + 1) + "_inter", v + k);
        store.prefs->flush();
    }
    if (!store.prefs->last_error().empty()) state.SkipWithError(store.prefs->last_error().c_str());
}
BENCHMARK(BM_PrefsFlush10)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
