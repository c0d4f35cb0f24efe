#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <bit>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>

#include "core/FloatText.h"
#include "engine/SqlitePreferences.h"

namespace kedai {
namespace {

namespace fs = std::filesystem;

class PreferencesFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("kedai-prefs-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string file(const std::string& name) const { return (dir_ / name).string(); }

    fs::path dir_;
};

std::unique_ptr<SqlitePreferences> open_clean(const std::string& path) {
    std::string line = "unset";
    auto prefs = SqlitePreferences::open(path, &line);
    EXPECT_TRUE(prefs) << line;
    EXPECT_EQ(line, "");
    return prefs;
}

// A value as text that tells every float bit pattern apart.
std::string describe(const PrefValue& v) {
    if (const int* i = std::get_if<int>(&v)) return "int " + std::to_string(*i);
    if (const float* f = std::get_if<float>(&v)) return "float " + std::to_string(std::bit_cast<std::uint32_t>(*f));
    return "string " + std::get<std::string>(v);
}

using Dump = std::vector<std::pair<std::string, std::string>>;

Dump dump(const Preferences& prefs) {
    Dump out;
    prefs.for_each([&](const std::string& key, const PrefValue& v) { out.emplace_back(key, describe(v)); });
    return out;
}

std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_bytes(const std::string& path, const std::string& bytes, std::streamoff at = 0) {
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    if (!f) f.open(path, std::ios::binary | std::ios::out);
    f.seekp(at);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void exec_sql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
}

// Runs `frame` on the store in a child process that then dies without destructors.
void crash_after(const std::string& path, const std::function<void(SqlitePreferences&)>& frame) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto prefs = SqlitePreferences::open(path, nullptr);
        if (!prefs) std::_Exit(3);
        frame(*prefs);
        std::_Exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(Preferences, ReadsByKindWithDefaults) {
    auto prefs = open_clean(":memory:");
    prefs->set_int("money", 500);
    prefs->set_float("volume", 0.25f);
    prefs->set_string("name", "Budi");
    struct Case {
        const char* key;
        int as_int;
        float as_float;
        const char* as_string;
    };
    // "mone": a prefix of a stored key is another key.
    const Case cases[] = {
        {"money", 500, -2.5f, "def"},  {"volume", -1, 0.25f, "def"}, {"name", -1, -2.5f, "Budi"},
        {"missing", -1, -2.5f, "def"}, {"mone", -1, -2.5f, "def"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(prefs->get_int(c.key, -1), c.as_int);
        EXPECT_EQ(prefs->get_float(c.key, -2.5f), c.as_float);
        EXPECT_EQ(prefs->get_string(c.key, "def"), c.as_string);
        EXPECT_EQ(prefs->has_key(c.key), std::string_view(c.key) != "missing" && std::string_view(c.key) != "mone");
    }
}

TEST(Preferences, WritesReplaceKindAndDeletesHideAtOnce) {
    auto prefs = open_clean(":memory:");
    prefs->set_int("k", 1);
    prefs->set_string("k", "now text");
    EXPECT_EQ(prefs->get_int("k", -1), -1);
    EXPECT_EQ(prefs->get_string("k", ""), "now text");

    prefs->delete_key("k");
    EXPECT_FALSE(prefs->has_key("k"));
    EXPECT_EQ(prefs->get_string("k", "gone"), "gone");
    prefs->set_float("k", 2.0f);
    EXPECT_EQ(prefs->get_float("k", 0), 2.0f);

    prefs->set_int("other", 3);
    prefs->delete_all();
    EXPECT_TRUE(dump(*prefs).empty());
    prefs->set_int("after", 4);
    EXPECT_EQ(dump(*prefs), (Dump{{"after", "int 4"}}));
}

TEST(Preferences, ForEachListsLiveKeysInByteOrder) {
    auto prefs = open_clean(":memory:");
    for (const char* key : {"b", "a2", "\xC3\xA9", "a10", "B", "a", "deleted"}) prefs->set_int(key, 1);
    prefs->commit();
    prefs->delete_key("deleted");  // still pending: must not be listed
    std::vector<std::string> keys;
    prefs->for_each([&](const std::string& key, const PrefValue&) { keys.push_back(key); });
    EXPECT_EQ(keys, (std::vector<std::string>{"B", "a", "a10", "a2", "b", "\xC3\xA9"}));
}

TEST_F(PreferencesFile, EachCommitReachesTheFileAsTheGameSawIt) {
    const std::string path = file("nested/deeper/prefs.db");  // the folders do not exist yet
    auto model = open_clean(":memory:");
    using Op = std::function<void(Preferences&)>;
    const std::vector<std::pair<const char*, std::vector<Op>>> frames = {
        {"first writes",
         {[](Preferences& p) { p.set_int("a", 1); }, [](Preferences& p) { p.set_float("b", 0.5f); },
          [](Preferences& p) { p.set_string("c", "x"); }}},
        {"overwrite with another kind", {[](Preferences& p) { p.set_string("a", "one"); }}},
        {"delete a committed key", {[](Preferences& p) { p.delete_key("b"); }}},
        {"set then delete a new key", {[](Preferences& p) { p.set_int("d", 4); }, [](Preferences& p) { p.delete_key("d"); }}},
        {"delete then set again", {[](Preferences& p) { p.delete_key("c"); }, [](Preferences& p) { p.set_string("c", "y"); }}},
        {"same value again", {[](Preferences& p) { p.set_string("c", "y"); }}},
        {"delete all then one write", {[](Preferences& p) { p.delete_all(); }, [](Preferences& p) { p.set_int("e", 5); }}},
        {"delete all only", {[](Preferences& p) { p.delete_all(); }}},
        {"write after delete all", {[](Preferences& p) { p.set_int("f", 6); }}},
    };
    // Each frame runs in a process that dies right after its commit: the commit alone must
    // leave the file as the game saw it.
    for (const auto& [name, ops] : frames) {
        SCOPED_TRACE(name);
        for (const Op& op : ops) op(*model);
        crash_after(path, [&](SqlitePreferences& prefs) {
            for (const Op& op : ops) op(prefs);
            prefs.commit();
            if (!prefs.last_error().empty()) std::_Exit(4);
        });
        EXPECT_EQ(dump(*open_clean(path)), dump(*model));
    }
}

// The writer applies the frames it has gathered as one change: the store must end as if it
// had applied them in turn, whatever deletes and clears come between the writes.
TEST_F(PreferencesFile, FramesAppliedTogetherEndAsFramesAppliedInTurn) {
    using Op = std::function<void(Preferences&)>;
    auto set = [](const char* key, int v) { return Op([=](Preferences& p) { p.set_int(key, v); }); };
    auto del = [](const char* key) { return Op([=](Preferences& p) { p.delete_key(key); }); };
    const Op clear = [](Preferences& p) { p.delete_all(); };
    const Op text = [](Preferences& p) { p.set_string("a", "one"); };
    const std::vector<std::pair<const char*, std::vector<std::vector<Op>>>> cases = {
        {"writes, kinds and deletes",
         {{set("a", 1), set("b", 2), set("c", 3)},
          {text},
          {del("b")},
          {set("d", 4), del("d")},
          {del("c"), set("c", 5)},
          {set("b", 6)}}},
        {"a clear between writes", {{set("a", 1), set("b", 2)}, {clear, set("e", 5)}, {set("a", 3)}, {del("e")}}},
        {"clears alone and a key set then deleted", {{set("a", 1)}, {clear}, {set("b", 2)}, {clear}, {set("c", 3), del("c")}}},
    };
    for (const auto& [name, frames] : cases) {
        SCOPED_TRACE(name);
        const std::string path = file(std::string("prefs-") + std::to_string(&name - &cases[0].first) + ".db");
        auto model = open_clean(":memory:");
        auto before = open_clean(path);
        for (Preferences* p : {static_cast<Preferences*>(model.get()), static_cast<Preferences*>(before.get())}) {
            p->set_int("b", 9);  // what the store held before
            p->set_int("old", 1);
        }
        before.reset();  // closing flushes
        for (const auto& ops : frames)
            for (const Op& op : ops) op(*model);
        crash_after(path, [&](SqlitePreferences& prefs) {
            for (const auto& ops : frames) {
                for (const Op& op : ops) op(prefs);
                prefs.commit();
            }
            prefs.flush();  // the writer gathers frames for a while: these few come as one batch
            if (!prefs.last_error().empty()) std::_Exit(4);
            ::truncate((path + "-handoff").c_str(), 0);  // the store alone must hold it
        });
        EXPECT_EQ(dump(*open_clean(path)), dump(*model));
    }
}

// One open store writing the same keys in two frames: the second commit reaches the file too.
TEST_F(PreferencesFile, AKeyWrittenAgainInALaterFrameIsReadBackAfterReopening) {
    const std::string path = file("prefs.db");
    crash_after(path, [&](SqlitePreferences& prefs) {
        prefs.set_int("money", 10);
        prefs.set_float("facing", 0.5f);
        prefs.set_string("name", "a");
        prefs.commit();
        prefs.set_int("money", 20);
        prefs.set_float("facing", -90.0f);
        prefs.set_string("name", "b");
        prefs.commit();
        if (!prefs.last_error().empty()) std::_Exit(4);
    });
    auto back = open_clean(path);
    EXPECT_EQ(back->get_int("money", 0), 20);
    EXPECT_EQ(back->get_float("facing", 0), -90.0f);
    EXPECT_EQ(back->get_string("name", ""), "b");
}

TEST_F(PreferencesFile, CrashLosesOnlyWritesNotYetCommitted) {
    const std::string path = file("prefs.db");
    open_clean(path)->set_int("money", 500);  // closing flushes
    crash_after(path, [](SqlitePreferences& prefs) {
        prefs.set_int("money", 600);
        prefs.commit();
        prefs.set_int("money", 700);
        prefs.set_int("pending", 1);
    });
    auto after = open_clean(path);
    EXPECT_EQ(after->get_int("money", 0), 600);
    EXPECT_FALSE(after->has_key("pending"));
}

// A long, write-heavy run: the log stays bounded by the writer's checkpoints, and a kill after
// any frame keeps its writes. The writer takes each frame on its own (the most log it can
// make), whatever the machine's load.
TEST_F(PreferencesFile, LongWriteHeavyRunKeepsTheLogBoundedAndEveryCommit) {
    const std::string path = file("prefs.db");
    constexpr int kFrames = 1500;
    // Without checkpoints the log would reach a page per frame: 1,500 pages.
    constexpr std::uintmax_t kBound = 4 * SqlitePreferences::kCheckpointPages * 4096;
    crash_after(path, [&](SqlitePreferences& prefs) {
        std::uintmax_t biggest = 0;
        for (int frame = 1; frame <= kFrames; ++frame) {
            for (int k = 0; k < 10; ++k) prefs.set_int("key" + std::to_string(k * 37), frame);
            prefs.commit();
            if (!prefs.last_error().empty()) std::_Exit(4);
            std::error_code ec;
            biggest = std::max(biggest, fs::file_size(path + "-wal", ec));
            prefs.wait_for_writer();  // one writer transaction per frame, however loaded the machine
        }
        if (biggest > kBound) {
            std::fprintf(stderr, "log reached %ju bytes\n", biggest);
            std::_Exit(8);
        }
    });
    auto after = open_clean(path);
    for (int k = 0; k < 10; ++k) EXPECT_EQ(after->get_int("key" + std::to_string(k * 37), 0), kFrames);
}

// Files may not grow past `bytes` (a full disk) until the returned guard is dropped.
struct DiskLimit {
    explicit DiskLimit(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &roomy);
        rlimit full = roomy;
        full.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &full);
    }
    ~DiskLimit() { ::setrlimit(RLIMIT_FSIZE, &roomy); }
    rlimit roomy{};
};

bool starts_with(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// A full disk is reported where it strikes, and nothing the game saw is lost: a commit that
// cannot be handed on stays pending, and records the store cannot take wait in the hand-off
// file, for the running store and for the next open after a kill.
TEST_F(PreferencesFile, FailedCommitIsReportedAndRetried) {
    const std::string path = file("prefs.db");
    const std::string commit_failed = "preferences: commit to " + path + " failed (";
    const std::string flush_failed = "preferences: flush to " + path + " failed (";
    struct Case {
        const char* name;
        std::function<void(SqlitePreferences&)> run;  // dies without closing the store
    };
    const Case cases[] = {
        {"nothing can grow: a frame within the hand-off file's reserved room is safe (where the file "
         "system may not keep reserved blocks, its commit fails and is retried)",
         [&](SqlitePreferences& prefs) {
             {
                 DiskLimit full(0);
                 prefs.set_int("money", 600);
                 prefs.commit();
                 if (!prefs.last_error().empty() && !starts_with(prefs.last_error(), commit_failed)) std::_Exit(5);
             }
             prefs.commit();
             if (!prefs.last_error().empty()) std::_Exit(7);
         }},
        {"nothing can grow: a frame beyond the reserved room fails to commit and is retried",
         [&](SqlitePreferences& prefs) {
             {
                 DiskLimit full(0);
                 prefs.set_int("money", 600);
                 prefs.set_string("album", std::string(1 << 20, 'x'));  // more than the file has reserved
                 prefs.commit();
                 if (!starts_with(prefs.last_error(), commit_failed)) std::_Exit(5);
                 if (prefs.get_int("money", 0) != 600) std::_Exit(6);
             }
             prefs.commit();
             if (!prefs.last_error().empty()) std::_Exit(7);
         }},
        {"the store cannot grow: the frame is safe, the writer's failure is reported",
         [&](SqlitePreferences& prefs) {
             DiskLimit full(1024);  // room for records, none for the store's log
             prefs.set_int("money", 600);
             prefs.commit();
             if (!prefs.last_error().empty()) std::_Exit(5);
             prefs.flush();
             if (!starts_with(prefs.last_error(), flush_failed)) std::_Exit(6);
             prefs.commit();  // nothing new, but the writer is still failing
             if (!starts_with(prefs.last_error(), commit_failed)) std::_Exit(7);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open_clean(path)->set_int("money", 500);
        crash_after(path, c.run);
        EXPECT_EQ(open_clean(path)->get_int("money", 0), 600);
    }
}

// After a kill, opening replays the intact run of records that follows what the store holds:
// a torn last record (the kill came mid-write) and everything from a damaged one are dropped.
TEST_F(PreferencesFile, OpeningReplaysTheIntactRecordsAKilledRunLeft) {
    const std::string path = file("prefs.db");
    struct Case {
        const char* name;
        std::function<void(const std::string& handoff, std::uintmax_t record_size)> spoil;
        int money;
    };
    const Case cases[] = {
        {"all three intact", [](const std::string&, std::uintmax_t) {}, 603},
        {"the last one torn", [](const std::string& f, std::uintmax_t size) { fs::resize_file(f, 24 + 3 * size - 5); }, 602},
        {"the second one damaged",
         [](const std::string& f, std::uintmax_t size) { write_bytes(f, "?", static_cast<std::streamoff>(24 + size + 30)); },
         601},
        {"garbage after the last one",
         [](const std::string& f, std::uintmax_t size) {
             write_bytes(f, std::string(64, 'x'), static_cast<std::streamoff>(24 + 3 * size));
         },
         603},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        open_clean(path)->set_int("money", 500);
        crash_after(path, [](SqlitePreferences& prefs) {
            DiskLimit full(1024);  // the writer can apply none of them
            for (int money = 601; money <= 603; ++money) {
                prefs.set_int("money", money);
                prefs.commit();
            }
            prefs.flush();
            if (prefs.last_error().empty()) std::_Exit(5);
        });
        // The store's header, then three records of one int each; the cases count from the first.
        const std::string handoff = path + "-handoff";
        const std::string records = read_bytes(handoff);
        const size_t first = records.find("KDHO");
        ASSERT_EQ(first, 24u);
        const size_t size = records.find("KDHO", first + 1) - first;
        ASSERT_EQ(records.find("KDHO", first + 2 * size + 1), std::string::npos);
        ASSERT_EQ(records.substr(first + 2 * size, 4), "KDHO");
        c.spoil(handoff, size);
        auto prefs = open_clean(path);
        EXPECT_EQ(prefs->get_int("money", 0), c.money);
        EXPECT_EQ(read_bytes(handoff).find("KDHO"), std::string::npos);  // applied: nothing left to replay
        prefs->set_int("money", 700);                                    // later runs go on from the replayed records
        prefs.reset();
        EXPECT_EQ(open_clean(path)->get_int("money", 0), 700);
    }
}

// A record whose checksum holds but whose writes do not parse ends the replay there: the
// records before it are applied, and the file is kept aside as it was.
TEST_F(PreferencesFile, AMalformedRecordEndsTheReplayAndTheFileIsKeptAside) {
    const std::string path = file("prefs.db");
    open_clean(path)->set_int("money", 500);
    crash_after(path, [](SqlitePreferences& prefs) {
        DiskLimit full(1024);
        for (int money = 601; money <= 603; ++money) {
            prefs.set_int("money", money);
            prefs.commit();
        }
    });
    const std::string handoff = path + "-handoff";
    std::string bytes = read_bytes(handoff);
    const size_t second = bytes.find("KDHO", 25);
    ASSERT_NE(second, std::string::npos);
    std::uint32_t payload = 0;
    std::memcpy(&payload, bytes.data() + second + 4, 4);
    bytes[second + 24] = 7;  // the delete-all flag is 0 or 1
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data() + second + 8), 8);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data() + second + 24), payload);
    const auto crc32_bits = static_cast<std::uint32_t>(crc);
    std::memcpy(bytes.data() + second + 16, &crc32_bits, 4);
    write_bytes(handoff, bytes);
    std::string line;
    auto prefs = SqlitePreferences::open(path, &line);
    ASSERT_TRUE(prefs) << line;
    EXPECT_NE(line.find(handoff + " has a malformed record (commit "), std::string::npos) << line;
    EXPECT_NE(line.find("moved aside to " + handoff + ".foreign-1"), std::string::npos) << line;
    EXPECT_EQ(prefs->get_int("money", 0), 601);
    EXPECT_TRUE(read_bytes(handoff + ".foreign-1") == bytes);
}

TEST_F(PreferencesFile, OpenStoreIsOwnedAndNotMovedAsideBySecondOpen) {
    const std::string path = file("prefs.db");
    open_clean(path)->set_int("money", 500);
    auto game = open_clean(path);  // opened, nothing written yet
    std::string line;
    EXPECT_FALSE(SqlitePreferences::open(path, &line));
    EXPECT_EQ(line, "preferences: cannot open store " + path + " (in use by another process)");
    EXPECT_FALSE(fs::exists(path + ".corrupt-1"));
    game->set_int("money", 600);
    game.reset();
    EXPECT_EQ(open_clean(path)->get_int("money", 0), 600);
}

TEST_F(PreferencesFile, ValuesRoundTripExactly) {
    const std::string path = file("prefs.db");
    const float floats[] = {0.1f,
                            1e-38f,
                            123456.789f,
                            -0.0f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::lowest(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    const int ints[] = {0, -1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
    const std::string strings[] = {"", std::string("a\0b", 3), "Rp 5.000 \xE2\x80\x93 \xF0\x9F\x8D\x9C", std::string(5000, 'z')};
    {
        auto prefs = open_clean(path);
        for (size_t i = 0; i < std::size(floats); ++i) prefs->set_float("f" + std::to_string(i), floats[i]);
        for (size_t i = 0; i < std::size(ints); ++i) prefs->set_int("i" + std::to_string(i), ints[i]);
        for (size_t i = 0; i < std::size(strings); ++i) prefs->set_string("s" + std::to_string(i), strings[i]);
    }
    auto prefs = open_clean(path);
    for (size_t i = 0; i < std::size(floats); ++i) {
        SCOPED_TRACE(float_text(floats[i]));
        float back = prefs->get_float("f" + std::to_string(i), 42.0f);
        if (std::isnan(floats[i])) {
            EXPECT_TRUE(std::isnan(back));  // SQLite keeps a NaN as NULL
        } else {
            EXPECT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(floats[i]));
        }
    }
    for (size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(prefs->get_int("i" + std::to_string(i), 42), ints[i]);
    for (size_t i = 0; i < std::size(strings); ++i) EXPECT_EQ(prefs->get_string("s" + std::to_string(i), "?"), strings[i]);
}

TEST_F(PreferencesFile, UnreadableStoreIsMovedAsideAndAFreshOneStarts) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> spoil;
        const char* reason;
    };
    auto our_store = [](const std::string& path, int keys) {
        auto prefs = SqlitePreferences::open(path, nullptr);
        for (int i = 0; i < keys; ++i) prefs->set_string("key" + std::to_string(i), std::string(200, 'v'));
    };
    const Case cases[] = {
        {"not sqlite", [](const std::string& p) { write_bytes(p, "this is not a database\n\x01\x02\x03"); },
         "file is not a database"},
        {"foreign sqlite", [](const std::string& p) { exec_sql(p, "CREATE TABLE scores(x)"); }, "not a kedai preferences store"},
        {"newer version",
         [&](const std::string& p) {
             our_store(p, 1);
             exec_sql(p, "PRAGMA user_version = 9");
         },
         "unknown store version 9"},
        {"damaged file with its WAL left by a crash",
         [&](const std::string& p) {
             our_store(p, 20);
             crash_after(p, [](SqlitePreferences& prefs) {
                 prefs.set_int("in the wal", 1);
                 prefs.commit();
             });
             ASSERT_TRUE(fs::exists(p + "-wal"));
             write_bytes(p, std::string(100, '\x5A'));
         },
         "file is not a database"},
        {"damaged page",
         [&](const std::string& p) {
             our_store(p, 300);
             write_bytes(p, std::string(4096, '\xAB'), 4096 * 3);
         },
         "integrity check failed: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = file(std::string(c.name) + ".db");
        c.spoil(path);
        const std::string spoiled = read_bytes(path);
        const std::string spoiled_wal = fs::exists(path + "-wal") ? read_bytes(path + "-wal") : "";
        for (int round = 1; round <= 2; ++round) {
            std::string line;
            auto prefs = SqlitePreferences::open(path, &line);
            ASSERT_TRUE(prefs) << line;
            const std::string moved = path + ".corrupt-" + std::to_string(round);
            EXPECT_EQ(line.rfind("preferences: store " + path + " is unreadable (", 0), 0u) << line;
            EXPECT_NE(line.find(c.reason), std::string::npos) << line;
            EXPECT_EQ(line.find('\n'), std::string::npos) << line;
            EXPECT_NE(line.find("); moved aside to " + moved + ", starting from defaults"), std::string::npos) << line;
            // Moved as it was, with its WAL; the first one is not overwritten by the second.
            EXPECT_TRUE(read_bytes(moved) == spoiled);
            if (round == 1 && !spoiled_wal.empty()) {
                EXPECT_TRUE(read_bytes(moved + "-wal") == spoiled_wal);
            }
            EXPECT_TRUE(dump(*prefs).empty());
            prefs->set_int("fresh", round);
            prefs.reset();
            EXPECT_EQ(open_clean(path)->get_int("fresh", 0), round);
            fs::remove(path);
            write_bytes(path, spoiled);
        }
    }
}

// Cells another program wrote that the store cannot read (sqlite3 stored 500.5 in an int
// row): each such key reads as its default and is named once; every other key stays, and the
// file is not moved aside. A later write of the key mends its row.
TEST_F(PreferencesFile, ACellItCannotReadLeavesEveryOtherKeyReadable) {
    struct Case {
        const char* name;
        const char* sql;
        const char* why;
    };
    const Case cases[] = {
        {"a float in an int row", "UPDATE prefs SET ival = 500.5 WHERE key = 'UANG'", "'UANG' (a bad int value '500.5')"},
        {"text in an int row", "UPDATE prefs SET ival = 'lots' WHERE key = 'UANG'", "'UANG' (a bad int value 'lots')"},
        {"an unknown kind", "UPDATE prefs SET kind = 7 WHERE key = 'UANG'", "'UANG' (unknown kind 7)"},
        {"a float beyond the float range", "UPDATE prefs SET kind = 1, fval = 1e300 WHERE key = 'UANG'",
         "'UANG' (a bad float value '1.0e+300')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = file(std::string(c.name) + ".db");
        {
            auto prefs = open_clean(path);
            for (int i = 0; i < 25; ++i) prefs->set_int("key" + std::to_string(i), i);
            prefs->set_int("UANG", 500);
        }
        exec_sql(path, c.sql);
        const std::string before = read_bytes(path);
        {
            std::string line;
            auto reader = SqlitePreferences::open_read_only(path, &line);
            ASSERT_TRUE(reader) << line;
            EXPECT_EQ(line, "preferences: store " + path + ": key " + c.why + " cannot be read; it reads as its default");
            EXPECT_EQ(dump(*reader).size(), 25u);
        }
        EXPECT_TRUE(read_bytes(path) == before);  // reading changed nothing
        std::string line;
        auto game = SqlitePreferences::open(path, &line);
        ASSERT_TRUE(game) << line;
        EXPECT_NE(line.find(c.why), std::string::npos) << line;
        EXPECT_FALSE(fs::exists(path + ".corrupt-1"));
        EXPECT_EQ(game->get_int("UANG", 7), 7);
        EXPECT_EQ(game->get_int("key24", 0), 24);
        EXPECT_EQ(dump(*game).size(), 25u);
        game->set_int("UANG", 600);
        game.reset();
        auto mended = open_clean(path);
        EXPECT_EQ(mended->get_int("UANG", 0), 600);
        EXPECT_EQ(dump(*mended).size(), 26u);
    }
}

// A reader sees the store as the game would, records of a killed run included, and leaves
// everything as it is: an unreadable file is reported, never moved aside, and no hand-off
// file is made or emptied.
TEST_F(PreferencesFile, ReadingOnlyLeavesTheFilesAsTheyAre) {
    const std::string path = file("prefs.db");
    open_clean(path)->set_int("money", 500);
    crash_after(path, [](SqlitePreferences& prefs) {
        DiskLimit full(1024);  // the writer applies nothing: the record waits in the hand-off file
        prefs.set_int("money", 600);
        prefs.commit();
        prefs.flush();
    });
    const std::string handoff = read_bytes(path + "-handoff");
    ASSERT_NE(handoff.find("KDHO"), std::string::npos);
    std::string line;
    auto reader = SqlitePreferences::open_read_only(path, &line);
    ASSERT_TRUE(reader) << line;
    EXPECT_EQ(line, "");
    EXPECT_EQ(reader->get_int("money", 0), 600);
    reader.reset();
    EXPECT_TRUE(read_bytes(path + "-handoff") == handoff);

    write_bytes(file("junk.db"), "this is not a database\n\x01\x02\x03");
    EXPECT_FALSE(SqlitePreferences::open_read_only(file("junk.db"), &line));
    EXPECT_EQ(line, "preferences: store " + file("junk.db") + " is unreadable (file is not a database); left as it is");
    EXPECT_FALSE(fs::exists(file("junk.db") + ".corrupt-1"));
    EXPECT_FALSE(fs::exists(file("junk.db") + "-handoff"));
}

// Leaves `n` records (keys k0 ... k<n-1>) in the store's hand-off file that the store does not
// hold: another connection holds the write lock while a run commits them and is killed.
void leave_records(const std::string& path, int n) {
    open_clean(path)->set_int("money", 500);
    sqlite3* lock = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &lock), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(lock, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    crash_after(path, [n](SqlitePreferences& prefs) {
        for (int i = 0; i < n; ++i) {
            prefs.set_string("k" + std::to_string(i), std::string(100, 'v'));
            prefs.commit();
        }
    });
    sqlite3_exec(lock, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(lock);
}

// Runs body() in a child process with a tmpfs of `bytes` mounted on `dir`, in a mount
// namespace of the child's own (gone with it). body's result is the child's exit code.
// False when this machine lets no process mount one (not root, no user namespaces).
bool on_small_tmpfs(const fs::path& dir, size_t bytes, const std::function<int()>& body, int* code) {
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        if (::unshare(CLONE_NEWNS) != 0) {
            const std::string uid = std::to_string(::getuid()), gid = std::to_string(::getgid());
            if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) std::_Exit(77);
            std::ofstream("/proc/self/setgroups") << "deny";
            std::ofstream("/proc/self/uid_map") << uid << ' ' << uid << " 1";
            std::ofstream("/proc/self/gid_map") << gid << ' ' << gid << " 1";
        }
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) std::_Exit(77);
        const std::string size = "size=" + std::to_string(bytes);
        if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, size.c_str()) != 0) std::_Exit(77);
        std::_Exit(body());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return false;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) return false;
    *code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
}

// Fills the file system holding `path` with one file there, to the last byte.
void fill_disk(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string chunk(64 * 1024, 'f');
    for (size_t step = chunk.size(); step > 0; step /= 2)
        while (::write(fd, chunk.data(), step) == static_cast<ssize_t>(step)) {}
    ::close(fd);
}

// A replay that fails (a full disk, the write lock held by another connection) leaves every
// record it did not apply in the hand-off file, and the next open that can applies them all.
TEST_F(PreferencesFile, FailedReplayKeepsEveryRecordItDidNotApply) {
    constexpr int kRecords = 300;
    const std::string path = file("prefs.db");
    {
        SCOPED_TRACE("the write lock held by another connection");
        leave_records(path, kRecords);
        const std::string records = read_bytes(path + "-handoff");
        sqlite3* lock = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &lock), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(lock, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        std::string line;
        EXPECT_FALSE(SqlitePreferences::open(path, &line));
        EXPECT_EQ(line,
                  "preferences: cannot open store " + path + " (cannot apply " + path + "-handoff: in use by another process)");
        sqlite3_exec(lock, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(lock);
        EXPECT_TRUE(read_bytes(path + "-handoff") == records);
        auto prefs = open_clean(path);
        EXPECT_EQ(dump(*prefs).size(), kRecords + 1u);
    }
    SCOPED_TRACE("the disk is full");
    const fs::path disk = dir_ / "disk";
    fs::create_directories(disk);
    int code = -1;
    const bool mounted = on_small_tmpfs(
        disk, 4 << 20,
        [&] {
            const std::string store = (disk / "prefs.db").string();
            leave_records(store, kRecords);
            const std::string records = read_bytes(store + "-handoff");
            fill_disk((disk / "filler").string());
            std::string line;
            if (SqlitePreferences::open(store, &line)) return 10;
            if (!starts_with(line, "preferences: cannot open store " + store + " (") ||
                line.find("the disk is full") == std::string::npos) {
                std::fprintf(stderr, "line: %s\n", line.c_str());
                return 11;
            }
            if (read_bytes(store + "-handoff") != records) return 12;
            fs::remove(disk / "filler");
            auto prefs = SqlitePreferences::open(store, &line);
            if (!prefs || !line.empty()) return 13;
            return dump(*prefs).size() == kRecords + 1u ? 0 : 14;
        },
        &code);
    if (!mounted) GTEST_SKIP() << "no tmpfs can be mounted here (needs root or user namespaces)";
    EXPECT_EQ(code, 0);
}

// A hand-off file is its store's: one of another store, one larger than any run writes and
// one that is no hand-off file at all are moved aside as they are, never replayed; one of an
// older build (no header) is still replayed.
TEST_F(PreferencesFile, AHandoffFileThatIsNotThisStoresIsNotReplayed) {
    const std::string a = file("a.db"), b = file("b.db");
    auto pending = [](const std::string& path, int money) {
        open_clean(path)->set_int("UANG", 5);
        crash_after(path, [money](SqlitePreferences& prefs) {
            DiskLimit full(1024);
            prefs.set_int("UANG", money);
            prefs.commit();
        });
    };
    struct Case {
        const char* name;
        std::function<std::string()> make;  // the hand-off file's bytes
        const char* why;
    };
    const Case cases[] = {
        {"another store's",
         [&] {
             pending(a, 999);
             return read_bytes(a + "-handoff");
         },
         "belongs to another store"},
        {"larger than a run writes",
         [&] {
             std::ofstream(b + "-handoff").close();
             fs::resize_file(b + "-handoff", std::uintmax_t{1} << 30);  // sparse: costs no disk
             return std::string();
         },
         "is 1073741824 bytes, more than a run writes (at most 268435456)"},
        {"not a hand-off file", [] { return std::string("#!/bin/sh\nrm -rf ~\n"); }, "is not a hand-off file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        {
            auto prefs = open_clean(b);
            prefs->set_int("UANG", 5);
            prefs->set_int("mine", 1);
        }
        const std::string bytes = c.make();
        if (!bytes.empty()) write_bytes(b + "-handoff", bytes);
        const auto size = fs::file_size(b + "-handoff");
        std::string line;
        auto prefs = SqlitePreferences::open(b, &line);
        ASSERT_TRUE(prefs) << line;
        EXPECT_EQ(line, "preferences: " + b + "-handoff " + c.why + "; moved aside to " + b + "-handoff.foreign-1, not replayed");
        EXPECT_EQ(prefs->get_int("UANG", 0), 5);
        EXPECT_EQ(prefs->get_int("mine", 0), 1);
        EXPECT_EQ(fs::file_size(b + "-handoff.foreign-1"), size);
        if (!bytes.empty()) {
            EXPECT_TRUE(read_bytes(b + "-handoff.foreign-1") == bytes);
        }
    }
    // A's own hand-off file, and the same records as an older build wrote them (no header).
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    pending(a, 999);
    pending(b, 998);
    EXPECT_EQ(open_clean(a)->get_int("UANG", 0), 999);
    const std::string headless = read_bytes(b + "-handoff").substr(24);
    std::ofstream(b + "-handoff", std::ios::binary | std::ios::trunc) << headless;
    EXPECT_EQ(open_clean(b)->get_int("UANG", 0), 998);
}

// The hand-off file is the store's own: a symbolic link or a hard link planted in its place
// is refused, and the file it leads to is left as it was.
TEST_F(PreferencesFile, APlantedLinkAtTheHandoffIsNeverWrittenThrough) {
    const std::string path = file("prefs.db"), target = file("precious.txt");
    open_clean(path)->set_int("money", 500);
    struct Case {
        const char* name;
        std::function<void()> plant;
        const char* why;
    };
    const Case cases[] = {
        {"symbolic link", [&] { fs::create_symlink(target, path + "-handoff"); },
         "-handoff is a symbolic link (the store never writes through one; remove it))"},
        {"hard link", [&] { fs::create_hard_link(target, path + "-handoff"); },
         "-handoff has other names (hard links); the store writes only a file of its own)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(path + "-handoff");
        std::ofstream(target) << "keep me";
        c.plant();
        std::string line;
        EXPECT_FALSE(SqlitePreferences::open(path, &line));
        EXPECT_EQ(line, "preferences: cannot open store " + path + " (" + path + c.why);
        EXPECT_EQ(read_bytes(target), "keep me");
    }
}

// The hand-off file starts over once the writer has applied everything in it, so a long run
// keeps it at its first reserved size, and a kill after that start-over loses nothing.
TEST_F(PreferencesFile, TheHandoffStartsOverOnceAppliedAndKeepsWhatFollows) {
    const std::string path = file("prefs.db");
    crash_after(path, [&](SqlitePreferences& prefs) {
        for (int frame = 1; frame <= 20000; ++frame) {  // about 800 KB of records
            prefs.set_int("money", frame);
            prefs.commit();
            if (frame % 100 == 0) prefs.wait_for_writer();
        }
        if (fs::file_size(path + "-handoff") > 256 * 1024) std::_Exit(5);
        // Commit, caught up, then commits the writer cannot take yet (another connection holds
        // the write lock), then the kill.
        prefs.set_int("money", 1);
        prefs.commit();
        prefs.flush();
        sqlite3* lock = nullptr;
        sqlite3_open(path.c_str(), &lock);
        if (sqlite3_exec(lock, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) std::_Exit(6);
        for (int n = 2; n <= 4; ++n) {
            prefs.set_int("after" + std::to_string(n), n);
            prefs.set_int("money", n);
            prefs.commit();
        }
    });
    auto after = open_clean(path);
    EXPECT_EQ(after->get_int("money", 0), 4);
    for (int n = 2; n <= 4; ++n) EXPECT_EQ(after->get_int("after" + std::to_string(n), 0), n);
}

// A batch the writer could not apply (no room) is applied once there is room again, within
// the same run: the store then holds it without any reopening.
TEST_F(PreferencesFile, AFailedWriterBatchIsAppliedOnceThereIsRoom) {
    const std::string path = file("prefs.db");
    open_clean(path)->set_int("money", 500);
    crash_after(path, [&](SqlitePreferences& prefs) {
        {
            DiskLimit full(1024);
            prefs.set_int("money", 600);
            prefs.commit();
            prefs.flush();
            if (prefs.last_error().empty()) std::_Exit(5);
        }
        prefs.commit();  // nothing new: the writer tries again on its own
        prefs.flush();
        if (!prefs.last_error().empty()) std::_Exit(6);
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT ival FROM prefs WHERE key = 'money'", -1, &s, nullptr);
        const int stored = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : 0;
        sqlite3_finalize(s);
        sqlite3_close(db);
        if (stored != 600) std::_Exit(7);
        ::truncate((path + "-handoff").c_str(), 0);  // the store alone must hold it
    });
    EXPECT_EQ(open_clean(path)->get_int("money", 0), 600);
}

// The run scripts/killtest kills at random moments: from where the store stands, each frame
// writes ten int keys, a float and a string that all hold the frame's number, says
// "committed N" once its commit has returned, and now and then writes a long string, clears
// everything or flushes (a scene load).
TEST(PreferencesKill, DISABLED_SaveHeavyRun) {
    const char* store = std::getenv("KEDAI_KILLTEST_STORE");
    ASSERT_TRUE(store) << "set KEDAI_KILLTEST_STORE";
    std::string line;
    auto prefs = SqlitePreferences::open(store, &line);
    ASSERT_TRUE(prefs) << line;
    ASSERT_EQ(line, "");
    const int start = prefs->get_int("k0", 0);
    for (int k = 1; k < 10; ++k) ASSERT_EQ(prefs->get_int("k" + std::to_string(k), 0), start);
    ASSERT_EQ(prefs->get_string("s", "frame 0"), "frame " + std::to_string(start));
    const int frames = std::getenv("KEDAI_KILLTEST_FRAMES") ? std::atoi(std::getenv("KEDAI_KILLTEST_FRAMES")) : 1 << 30;
    for (int frame = start + 1; frame <= start + frames; ++frame) {
        if (frame % 997 == 0) prefs->delete_all();
        for (int k = 0; k < 10; ++k) prefs->set_int("k" + std::to_string(k), frame);
        prefs->set_float("f", static_cast<float>(frame));
        prefs->set_string("s", "frame " + std::to_string(frame));
        if (frame % 101 == 0) prefs->set_string("long", std::string(static_cast<size_t>(frame % 7) * 10000, 'x'));
        prefs->commit();
        ASSERT_EQ(prefs->last_error(), "");
        const std::string said = "committed " + std::to_string(frame) + "\n";
        ASSERT_EQ(::write(1, said.data(), said.size()), static_cast<ssize_t>(said.size()));
        if (frame % 499 == 0) prefs->flush();
    }
}

TEST(Preferences, DefaultStorePathFollowsTheDataFolder) {
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const auto xdg = saved("XDG_DATA_HOME"), home = saved("HOME");
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/data", "/home/u", "/data/kedai/prefs.db"},
        {nullptr, "/home/u", "/home/u/.local/share/kedai/prefs.db"},
        {"relative", "/home/u", "/home/u/.local/share/kedai/prefs.db"},
        {nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        c.xdg ? ::setenv("XDG_DATA_HOME", c.xdg, 1) : ::unsetenv("XDG_DATA_HOME");
        c.home ? ::setenv("HOME", c.home, 1) : ::unsetenv("HOME");
        EXPECT_EQ(default_store_path(), c.expected);
    }
    xdg ? ::setenv("XDG_DATA_HOME", xdg->c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
    home ? ::setenv("HOME", home->c_str(), 1) : ::unsetenv("HOME");

    std::string line;
    EXPECT_FALSE(SqlitePreferences::open("", &line));  // not a silent temporary store
    EXPECT_NE(line, "");
}

TEST(FloatText, IsTheShortestRoundTripText) {
    const std::pair<float, const char*> cases[] = {
        {1.5f, "1.5"},    {0.1f, "0.1"},
        {-3.0f, "-3"},    {0.0f, "0"},
        {-0.0f, "-0"},    {123456.789f, "123456.79"},
        {1e-7f, "1e-07"}, {16777216.0f, "16777216"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(float_text(value), text);
    for (float v : {0.1f, 1e-38f, 123456.789f, std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max()}) {
        EXPECT_EQ(std::strtof(float_text(v).c_str(), nullptr), v) << float_text(v);
    }
}

}  // namespace
}  // namespace kedai
