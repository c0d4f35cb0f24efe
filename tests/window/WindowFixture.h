#pragma once
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/window/WindowPlayer.h"
#include "engine/InputScript.h"
#include "engine/UiLayout.h"
#include "engine/components/Ui.h"
#include "support/GameFixture.h"

namespace kedai::test {

// An Xvfb of the test's own, on the first free display number (-displayfd). -noreset: by
// default a server resets when its last client leaves, and a client that connects while it
// does is dropped ("x11 not available"); every window a test closes is such a last client.
struct Xvfb {
    pid_t pid = -1;
    int display = -1;  // -1: it did not start

    static Xvfb start(const char* screen) {
        Xvfb x;
        int fds[2];
        if (::pipe(fds) != 0) return x;
        const pid_t parent = ::getpid();
        x.pid = ::fork();
        if (x.pid == 0) {
            ::close(fds[0]);
            // A test binary that crashes takes its server with it.
            if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) _exit(127);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-noreset", "-screen", "0", screen, "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        ::close(fds[1]);
        // A loaded machine takes its time to start a server: wait for its number, not for a moment.
        std::string number;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (x.pid > 0 && number.find('\n') == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            pollfd p{fds[0], POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
            char buf[16];
            const ssize_t n = ::read(fds[0], buf, sizeof buf);
            if (n <= 0) break;  // it exited without a display
            number.append(buf, static_cast<std::size_t>(n));
        }
        ::close(fds[0]);
        if (number.find('\n') == std::string::npos) {
            x.stop(SIGKILL);
            return x;
        }
        x.display = std::stoi(number);
        return x;
    }
    // Ends the server and reaps it, so its display number is free once this returns.
    void stop(int sig = SIGTERM) {
        if (pid > 0) {
            ::kill(pid, sig);
            ::waitpid(pid, nullptr, 0);
        }
        pid = -1;
    }
};

// A display for the whole test binary: the one in DISPLAY, else an Xvfb of our own; Mesa's
// software renderer either way. Why not, when none can be had (the tests then skip), or when
// ours started but cannot be reached (they fail). The binary stays connected to it throughout,
// so that no server, ours or another's, ever sees its last client leave between two windows.
class Display {
public:
    static const Display& get() {
        static Display d;
        return d;
    }
    const std::string& why_not() const { return why_not_; }
    bool unreachable() const { return unreachable_; }

private:
    Display() {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        if (const char* d = std::getenv("DISPLAY"); d && *d && connect()) return;
        server_ = Xvfb::start("1280x800x24");
        if (server_.display < 0) {
            why_not_ = "no display server: DISPLAY is unset or unreachable and Xvfb could not be started (install xvfb)";
            return;
        }
        setenv("DISPLAY", (":" + std::to_string(server_.display)).c_str(), 1);
        if (!connect()) {
            why_not_ = "Xvfb started on " + std::string(std::getenv("DISPLAY")) + " but cannot be reached";
            unreachable_ = true;
        }
    }
    bool connect() {
        held_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(held_) == 0) return true;
        xcb_disconnect(held_);
        held_ = nullptr;
        return false;
    }
    ~Display() {
        if (::getpid() != owner_) return;  // a forked child that exits leaves both to its parent
        if (held_) xcb_disconnect(held_);
        server_.stop();
    }
    Xvfb server_;
    xcb_connection_t* held_ = nullptr;
    pid_t owner_ = ::getpid();
    std::string why_not_;
    bool unreachable_ = false;
};

// A headless-equal Game (GameFixture) shown in a hidden window of the game's 16:9 shape.
class WindowFixture : public GameFixture {
protected:
    std::unique_ptr<WindowPlayer> player;

    void SetUp() override {
        GameFixture::SetUp();
        const Display& display = Display::get();
        if (display.unreachable()) FAIL() << display.why_not();
        if (!display.why_not().empty()) GTEST_SKIP() << display.why_not();
    }
    void TearDown() override {
        player.reset();
        GameFixture::TearDown();
    }
    // Opens the window on the current game; skips the test when no window can be opened.
    bool open_window(int width = 640, int height = 360) {
        try {
            player = std::make_unique<WindowPlayer>(*game, WindowOptions{width, height, true, false});
            return true;
        } catch (const WindowError& e) {
            ADD_FAILURE() << "a display server is running but no window opened: " << e.what();
            return false;
        }
    }
    // Game frames through the window, so its input is taken as it would be.
    void step(int n = 1) {
        if (player) player->step(n);
        else game->step(n);
    }
    Picture frame_picture() {
        player->render();
        return player->read_pixels();
    }
    // Mean colour (0..255) of a picture region given in fractions of its size, from the top left.
    static Vec3 mean_color(const Picture& p, float x0, float y0, float x1, float y1) {
        Vec3 sum(0);
        int n = 0;
        for (int y = int(y0 * p.height); y < int(y1 * p.height); ++y)
            for (int x = int(x0 * p.width); x < int(x1 * p.width); ++x) {
                const unsigned char* px = &p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4];
                sum += Vec3(px[0], px[1], px[2]);
                ++n;
            }
        return n ? sum / float(n) : sum;
    }
    // The first differences between two dumps, readable (a whole dump is too long to print).
    static std::string differences(const nlohmann::json& a, const nlohmann::json& b) {
        const nlohmann::json d = nlohmann::json::diff(a, b);
        std::string out;
        for (std::size_t i = 0; i < d.size() && i < 8; ++i) out += d[i].dump() + "\n";
        return out;
    }
    static float luminance(Vec3 c) { return 0.2126f * c.x + 0.7152f * c.y + 0.0722f * c.z; }

    // Synthetic window events, in window points.
    void key(SDL_Keycode k, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = k;
        player->handle_event(e);
    }
    void mouse(Uint32 type, Vec2 at) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = int(at.x);
            e.motion.y = int(at.y);
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = int(at.x);
            e.button.y = int(at.y);
        }
        player->handle_event(e);
    }
    // The window point at the centre of a UI element.
    Vec2 window_point_of(const std::string& path) {
        auto* rt = component<RectTransform>(path);
        EXPECT_NE(rt, nullptr) << path;
        auto placed = rt ? canvas_placement(*rt) : std::nullopt;
        Canvas* c = rt ? root_canvas_of(rt->object()) : nullptr;
        if (!placed || !c) return Vec2(0);
        return player->window_point(canvas_to_screen(*c, placed->rect.center()));
    }
};

}  // namespace kedai::test
