/*
 * Drives the preferences command in-process and checks its exit code, output and error text
 * against a real SQLite store on disk. Each test gets its own temporary directory, and the
 * commands in a test share one store file, so later expectations depend on what earlier commands
 * wrote. One test walks an editing session and then reopens the store through SqlitePreferences;
 * the other damages the store from outside and checks what list and get report.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/PrefsCommand.h"
#include "engine/SqlitePreferences.h"

namespace kedai {
namespace {

namespace fs = std::filesystem;

struct Outcome {
    int code;
    std::string out;
    std::string err;
};

// Takes the arguments by value and captures both streams in strings, so a test can compare stdout
// and stderr separately from the exit code.
Outcome run(std::vector<std::string> args) {
    std::ostringstream out, err;
    int code = run_prefs_command(args, out, err);
    return {code, out.str(), err.str()};
}

class PrefsCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep concurrent runs and sibling tests out of each other's
        // directory. Process ids get reused, so leftovers under the same name are removed before
        // the test starts.
        dir_ = fs::temp_directory_path() / ("kedai-prefs-cmd-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        // Nothing creates "save" here, so the first successful set has to make the directory as
        // well as the database.
        store_ = (dir_ / "save" / "prefs.db").string();
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
    std::string store_;
};

TEST_F(PrefsCommand, EditsTheStoreTheGameReads) {
    // out must match exactly, while err_has is only a fragment to find in the error text.
    struct Step {
        std::vector<std::string> args;
        int code;
        std::string out;
        std::string err_has;
    };
    // Order matters: each step sees the store left by those before it. The rejected sets all use
    // key x, and the closing list proves none of them stored it. Listing is by key, not insertion
    // order, and writes a tab inside a value as \t, whereas get prints the raw tab. As for the
    // float limits, 1e39 exceeds the largest float, about 3.4e38, and 1e-50 would round to 0.
    const Step steps[] = {
        {{"list"}, 2, "", "no store at"},  // list/get/delete do not create a store
        {{"set", "money", "int", "500"}, 0, "", ""},
        {{"set", "volume", "float", "0.1"}, 0, "", ""},
        {{"set", "nama", "string", "Budi\tSantoso"}, 0, "", ""},
        {{"set", "posisi_1_x", "float", "-3"}, 0, "", ""},
        {{"get", "money"}, 0, "500\n", ""},
        {{"get", "volume"}, 0, "0.1\n", ""},
        {{"get", "nama"}, 0, "Budi\tSantoso\n", ""},
        {{"list"}, 0, "money\tint\t500\nnama\tstring\tBudi\\tSantoso\nposisi_1_x\tfloat\t-3\nvolume\tfloat\t0.1\n", ""},
        {{"set", "money", "string", "lots"}, 0, "", ""},
        {{"get", "money"}, 0, "lots\n", ""},
        {{"delete", "money"}, 0, "", ""},
        {{"get", "money"}, 2, "", "no key 'money'"},
        {{"delete", "money"}, 2, "", "no key 'money'"},
        {{"set", "x", "int", "12a"}, 2, "", "'12a' is not an int"},
        {{"set", "x", "int", "99999999999"}, 2, "", "not an int"},
        {{"set", "x", "int", ""}, 2, "", "not an int"},
        {{"set", "x", "int", " 5"}, 2, "", "not an int"},
        {{"set", "x", "float", "abc"}, 2, "", "not a finite float"},
        {{"set", "x", "float", "1e39"}, 2, "", "not a finite float"},
        {{"set", "x", "float", "nan"}, 2, "", "not a finite float"},
        {{"set", "x", "float", "1e-50"}, 2, "", "'1e-50' is too close to 0 for a float"},
        {{"set", "x", "bool", "1"}, 2, "", "unknown kind 'bool'"},
        {{"set", "x", "int"}, 2, "", "usage:"},
        {{"get"}, 2, "", "usage:"},
        {{"frobnicate"}, 2, "", "unknown command"},
        {{"list", "extra"}, 2, "", "usage:"},
        {{"list"}, 0, "nama\tstring\tBudi\\tSantoso\nposisi_1_x\tfloat\t-3\nvolume\tfloat\t0.1\n", ""},
    };
    for (const Step& step : steps) {
        std::vector<std::string> args = step.args;
        args.insert(args.begin(), store_);
        SCOPED_TRACE(::testing::PrintToString(args));
        Outcome got = run(args);
        EXPECT_EQ(got.code, step.code) << got.err;
        EXPECT_EQ(got.out, step.out);
        // Searching for an empty fragment would succeed on any text, so steps that expect silence
        // need an exact comparison.
        if (step.err_has.empty()) {
            EXPECT_EQ(got.err, "");
        } else {
            EXPECT_NE(got.err.find(step.err_has), std::string::npos) << got.err;
        }
    }
    std::string line;
    auto game = SqlitePreferences::open(store_, &line);
    ASSERT_TRUE(game) << line;
    // The fallback 0 differs from the stored value, so a missing key fails here. Exact equality
    // also requires the text "0.1" to have become the float nearest to 0.1.
    EXPECT_EQ(game->get_float("volume", 0), 0.1f);
    EXPECT_EQ(game->get_float("posisi_1_x", 0), -3.0f);
    EXPECT_EQ(game->get_string("nama", ""), "Budi\tSantoso");
    EXPECT_FALSE(game->has_key("money"));
    // The loop above puts the store path first in every call, so the case with no arguments at all
    // is run separately.
    EXPECT_EQ(run({}).code, 2);
    // An empty STORE is the user's slip, whatever HOME holds.
    Outcome empty = run({"", "list"});
    EXPECT_EQ(empty.code, 2);
    EXPECT_NE(empty.err.find("the STORE path is empty"), std::string::npos) << empty.err;
}

// list and get only read: an unreadable store is reported and left where it is, and a store
// with one cell they cannot read lists every other key and names that one.
TEST_F(PrefsCommand, ReadingCommandsReportWhatTheyCannotReadAndChangeNothing) {
    fs::create_directories(fs::path(store_).parent_path());
    // The temporary stream closes at the end of this statement, so the text is on disk before any
    // command opens the file.
    std::ofstream(store_) << "garbage, not a store";
    for (const char* op : {"list", "get"}) {
        std::vector<std::string> args{store_, op};
        // Without a key, get would stop at its usage message and never reach the store.
        if (std::string(op) == "get") args.push_back("UANG");
        Outcome got = run(args);
        EXPECT_EQ(got.code, 2);
        EXPECT_EQ(got.out, "");
        EXPECT_EQ(got.err, "preferences: store " + store_ + " is unreadable (file is not a database); left as it is\n");
        EXPECT_FALSE(fs::exists(store_ + ".corrupt-1"));
    }

    fs::remove(store_);
    ASSERT_EQ(run({store_, "set", "UANG", "int", "500"}).code, 0);
    ASSERT_EQ(run({store_, "set", "level1", "int", "3"}).code, 0);
    // What the sqlite3 shell does with `UPDATE prefs SET ival = 500.5`.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(store_.c_str(), &db), SQLITE_OK);
    // SQLite keeps 500.5 as a real because turning it into an integer would lose the fraction,
    // which leaves a cell that does not fit its int kind.
    ASSERT_EQ(sqlite3_exec(db, "UPDATE prefs SET ival = 500.5 WHERE key = 'UANG'", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    const std::string warning =
        "preferences: store " + store_ + ": key 'UANG' (a bad int value '500.5') cannot be read; it reads as its default\n";
    Outcome list = run({store_, "list"});
    EXPECT_EQ(list.code, 0);
    EXPECT_EQ(list.out, "level1\tint\t3\n");
    EXPECT_EQ(list.err, warning);
    Outcome get = run({store_, "get", "level1"});
    EXPECT_EQ(get.code, 0);
    EXPECT_EQ(get.out, "3\n");
    Outcome bad = run({store_, "get", "UANG"});
    EXPECT_EQ(bad.code, 2);
    // A cell that cannot be read counts as an absent key for get, so the warning is followed by
    // the usual error and code 2, while list still ends with 0.
    EXPECT_EQ(bad.err, warning + "kedai prefs: no key 'UANG' in " + store_ + "\n");
    EXPECT_FALSE(fs::exists(store_ + ".corrupt-1"));
}

}  // namespace
}  // namespace kedai
