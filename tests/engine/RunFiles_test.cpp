#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "engine/Dump.h"
#include "engine/EngineTestKit.h"
#include "engine/Game.h"

namespace kedai::test {
namespace {

namespace fs = std::filesystem;

std::string read_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The files a run writes (the dump, the trace) replace whatever is at their path: a link
// planted there (symbolic or hard) is replaced, and the file it leads to keeps its bytes.
TEST_F(EngineTest, OutputFilesNeverWriteThroughAPlantedLink) {
    const fs::path target = tmp / "precious.txt";
    struct Output {
        const char* name;
        std::function<void(const std::string& path)> write;
    };
    const Output outputs[] = {
        {"dump",
         [](const std::string& path) {
             std::string error;
             ASSERT_TRUE(write_file_atomically(path, "{}\n", &error)) << error;
         }},
        {"trace",
         [&](const std::string& path) {
             GameOptions opts;
             opts.trace_path = path;
             Game traced(registry, opts);
             traced.log().info("hello");
         }},
    };
    const std::pair<const char*, std::function<void(const fs::path&)>> links[] = {
        {"symbolic link", [&](const fs::path& at) { fs::create_symlink(target, at); }},
        {"hard link", [&](const fs::path& at) { fs::create_hard_link(target, at); }},
    };
    for (const Output& out : outputs)
        for (const auto& [kind, plant] : links) {
            SCOPED_TRACE(std::string(out.name) + " at a " + kind);
            const fs::path at = tmp / (std::string(out.name) + ".json");
            fs::remove(at);
            std::ofstream(target) << "keep me";
            plant(at);
            out.write(at.string());
            EXPECT_EQ(read_text(target), "keep me");
            EXPECT_FALSE(fs::is_symlink(at));
            EXPECT_NE(read_text(at), "keep me");
            EXPECT_NE(read_text(at), "");
        }
    for (const auto& entry : fs::directory_iterator(tmp))  // no temporary file is left behind
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();

    // A temporary name that can be guessed (the process id) is no way in either.
    const fs::path dump = tmp / "dump.json";
    std::ofstream(target) << "keep me";
    fs::create_symlink(target, dump.string() + ".tmp-" + std::to_string(::getpid()));
    std::string error;
    ASSERT_TRUE(write_file_atomically(dump.string(), "{}\n", &error)) << error;
    EXPECT_EQ(read_text(target), "keep me");
    EXPECT_EQ(read_text(dump), "{}\n");
}

// Files may not grow past `bytes` (a full disk) in this process.
void limit_file_size(rlim_t bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit full{};
    ::getrlimit(RLIMIT_FSIZE, &full);
    full.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &full);
}

// A run whose last writes cannot be saved says so at its end, and how they stand: lost (the
// hand-off itself failed) or waiting in the hand-off file for the next open.
TEST_F(EngineTest, AFlushThatFailsAtTheEndOfARunIsAnError) {
    struct Case {
        const char* name;
        rlim_t room;
        std::size_t value_bytes;  // the last frame's string: a long one outgrows the hand-off's reserve
        const char* ending;
    };
    const Case cases[] = {
        {"nothing can grow", 0, 1 << 20, "; the run's last writes are lost"},
        {"only the store cannot grow", 1024, 0, "-handoff for the next open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string store = (tmp / (std::string(c.name) + ".db")).string();
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            GameOptions opts;
            opts.prefs_path = store;
            Game run(registry, opts);
            run.prefs().set_int("UANG", 1);
            run.frame();
            limit_file_size(c.room);
            run.prefs().set_int("UANG", 2);
            if (c.value_bytes) run.prefs().set_string("SAVE", std::string(c.value_bytes, 'x'));
            run.frame();
            const std::string line = run.flush_prefs_at_exit();
            (void)!::write(fds[1], line.data(), line.size());
            std::_Exit(0);
        }
        ::close(fds[1]);
        std::string line;
        char buf[512];
        for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) line.append(buf, static_cast<size_t>(n));
        ::close(fds[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_EQ(line.rfind("preferences: flush to " + store + " failed (", 0), 0u) << line;
        EXPECT_TRUE(line.ends_with(c.ending)) << line;
    }
}

}  // namespace
}  // namespace kedai::test
