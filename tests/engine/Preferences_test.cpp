#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
    if (const float* f = std::get_if<float>(&v))
        return "float " + std::to_string(std::bit_cast<std::uint32_t>(*f));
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
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK)
        << (message ? message : "");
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
        {"money", 500, -2.5f, "def"},
        {"volume", -1, 0.25f, "def"},
        {"name", -1, -2.5f, "Budi"},
        {"missing", -1, -2.5f, "def"},
        {"mone", -1, -2.5f, "def"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(prefs->get_int(c.key, -1), c.as_int);
        EXPECT_EQ(prefs->get_float(c.key, -2.5f), c.as_float);
        EXPECT_EQ(prefs->get_string(c.key, "def"), c.as_string);
        EXPECT_EQ(prefs->has_key(c.key),
                  std::string_view(c.key) != "missing" && std::string_view(c.key) != "mone");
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
        {"set then delete a new key",
         {[](Preferences& p) { p.set_int("d", 4); }, [](Preferences& p) { p.delete_key("d"); }}},
        {"delete then set again",
         {[](Preferences& p) { p.delete_key("c"); }, [](Preferences& p) { p.set_string("c", "y"); }}},
        {"same value again", {[](Preferences& p) { p.set_string("c", "y"); }}},
        {"delete all then one write",
         {[](Preferences& p) { p.delete_all(); }, [](Preferences& p) { p.set_int("e", 5); }}},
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

// A long, write-heavy run with short pauses (menus, loading of effects): the log stays
// bounded by the writer's checkpoints, and a kill after any frame keeps its writes.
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
            ::usleep(frame % 300 == 0 ? 100'000 : 100);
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
        {"nothing can grow: the commit itself fails and is retried",
         [&](SqlitePreferences& prefs) {
             {
                 DiskLimit full(0);
                 prefs.set_int("money", 600);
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
        {"the last one torn", [](const std::string& f, std::uintmax_t size) { fs::resize_file(f, 3 * size - 5); }, 602},
        {"the second one damaged",
         [](const std::string& f, std::uintmax_t size) { write_bytes(f, "?", static_cast<std::streamoff>(size + 30)); },
         601},
        {"garbage after the last one",
         [](const std::string& f, std::uintmax_t size) { write_bytes(f, std::string(64, 'x'), static_cast<std::streamoff>(3 * size)); },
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
        const std::string handoff = path + "-handoff";
        const std::string records = read_bytes(handoff);
        const size_t size = records.find("KDHO", 1);  // three records of one int each
        ASSERT_EQ(records.find("KDHO", 2 * size + 1), std::string::npos);
        ASSERT_EQ(records.substr(2 * size, 4), "KDHO");
        c.spoil(handoff, size);
        auto prefs = open_clean(path);
        EXPECT_EQ(prefs->get_int("money", 0), c.money);
        EXPECT_EQ(read_bytes(handoff).find("KDHO"), std::string::npos);  // applied: nothing left to replay
        prefs->set_int("money", 700);  // later runs go on from the replayed records
        prefs.reset();
        EXPECT_EQ(open_clean(path)->get_int("money", 0), 700);
    }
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
    const std::string strings[] = {"", std::string("a\0b", 3), "Rp 5.000 \xE2\x80\x93 \xF0\x9F\x8D\x9C",
                                   std::string(5000, 'z')};
    {
        auto prefs = open_clean(path);
        for (size_t i = 0; i < std::size(floats); ++i) prefs->set_float("f" + std::to_string(i), floats[i]);
        for (size_t i = 0; i < std::size(ints); ++i) prefs->set_int("i" + std::to_string(i), ints[i]);
        for (size_t i = 0; i < std::size(strings); ++i)
            prefs->set_string("s" + std::to_string(i), strings[i]);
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
    for (size_t i = 0; i < std::size(ints); ++i)
        EXPECT_EQ(prefs->get_int("i" + std::to_string(i), 42), ints[i]);
    for (size_t i = 0; i < std::size(strings); ++i)
        EXPECT_EQ(prefs->get_string("s" + std::to_string(i), "?"), strings[i]);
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
        {"foreign sqlite", [](const std::string& p) { exec_sql(p, "CREATE TABLE scores(x)"); },
         "not a kedai preferences store"},
        {"newer version",
         [&](const std::string& p) {
             our_store(p, 1);
             exec_sql(p, "PRAGMA user_version = 9");
         },
         "unknown store version 9"},
        {"row of unknown kind",
         [&](const std::string& p) {
             our_store(p, 1);
             exec_sql(p, "INSERT INTO prefs(key, kind) VALUES('odd', 7)");
         },
         "key odd has unknown kind 7"},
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
            EXPECT_NE(line.find("); moved aside to " + moved + ", starting from defaults"), std::string::npos)
                << line;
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
    for (float v : {0.1f, 1e-38f, 123456.789f, std::numeric_limits<float>::denorm_min(),
                    std::numeric_limits<float>::max()}) {
        EXPECT_EQ(std::strtof(float_text(v).c_str(), nullptr), v) << float_text(v);
    }
}

}  // namespace
}  // namespace kedai
