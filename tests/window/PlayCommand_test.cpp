#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "WindowFixture.h"
#include "app/window/PlayCommand.h"

namespace kedai::test {
namespace {

namespace fs = std::filesystem;

// Whether process `pid` catches `sig` (its handler is in place).
bool catches(pid_t pid, int sig) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (sig - 1)) & 1;
    return false;
}

// Waits until `pid` catches SIGHUP (the player installs its handler last, once its window is
// up); else why not: it ended first, or it is not up after a long while (it is then killed).
std::string window_up(pid_t pid) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!catches(pid, SIGHUP)) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return "the session ended before its window was up, status " + std::to_string(status);
        if (std::chrono::steady_clock::now() > until) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            return "the session's window was not up after 60 s";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return "";
}

class PlayCommandTest : public WindowFixture {};

// However a recorded session ends (its terminal hangs up, its display server goes away),
// the record file is written and is a valid input script with what was played.
TEST_F(PlayCommandTest, ARecordedSessionEndedByAHangupOrALostDisplayIsKept) {
    const std::string input = write_file("input.json", R"([{"frame": 2, "key": "W", "down": true}])");
    struct Case {
        const char* name;
        bool own_display;  // the session's display server is pulled away, not the terminal
        int exit_code;
    };
    for (const Case& c : {Case{"SIGHUP", false, 0}, Case{"display lost", true, 1}}) {
        SCOPED_TRACE(c.name);
        const std::string record = (tmp / (std::string(c.name) + ".json")).string();
        Xvfb own = c.own_display ? Xvfb::start("640x480x24") : Xvfb{};
        if (c.own_display && own.display < 0) GTEST_SKIP() << "no Xvfb of our own";
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (c.own_display) setenv("DISPLAY", (":" + std::to_string(own.display)).c_str(), 1);
            const std::string scene = std::string(KEDAI_SOURCE_DIR) + "/scenes/menu.json";
            std::vector<std::string> args{"play",    scene,     "--fresh", "--offline", "--size",
                                          "320x180", "--input", input,     "--record",  record};
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            std::exit(play_command(static_cast<int>(argv.size()), argv.data()));  // exit(): as Xlib ends it
        }
        if (const std::string why = window_up(child); !why.empty()) {
            own.stop(SIGKILL);
            FAIL() << why;
        }
        if (c.own_display) {
            own.stop(SIGKILL);
        } else {
            ::kill(child, SIGHUP);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), c.exit_code);
        std::ifstream in(record);
        const nlohmann::json events = nlohmann::json::parse(in, nullptr, false);
        ASSERT_TRUE(events.is_array()) << record;
        EXPECT_NE(std::find(events.begin(), events.end(), nlohmann::json{{"frame", 2}, {"key", "W"}, {"down", true}}),
                  events.end())
            << events.dump();
    }
}

}  // namespace
}  // namespace kedai::test
