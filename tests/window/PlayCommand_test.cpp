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

// An Xvfb of the test's own, to pull from under a session: its display number, or -1.
pid_t start_xvfb(int* display) {
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    ::close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (number.find('\n') == std::string::npos && ::poll(&p, 1, 10000) > 0) {
        char buf[16];
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        number.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    if (number.find('\n') == std::string::npos) return -1;
    *display = std::stoi(number);
    return pid;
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
        int display = -1;
        const pid_t xvfb = c.own_display ? start_xvfb(&display) : -1;
        if (c.own_display && xvfb < 0) GTEST_SKIP() << "no Xvfb of our own";
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (c.own_display) setenv("DISPLAY", (":" + std::to_string(display)).c_str(), 1);
            const std::string scene = std::string(KEDAI_SOURCE_DIR) + "/scenes/menu.json";
            std::vector<std::string> args{"play",    scene,     "--fresh", "--offline", "--size",
                                          "320x180", "--input", input,     "--record",  record};
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            std::exit(play_command(static_cast<int>(argv.size()), argv.data()));  // exit(): as Xlib ends it
        }
        // The window is up once SIGHUP is caught (the player installs its handler last, once set up).
        for (int i = 0; i < 3000 && !catches(child, SIGHUP); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(catches(child, SIGHUP));
        if (c.own_display) {
            ::kill(xvfb, SIGKILL);
            ::waitpid(xvfb, nullptr, 0);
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
