#pragma once
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/window/CanvasPainter.h"
#include "app/window/PngWriter.h"
#include "app/window/WorldRenderer.h"

union SDL_Event;
struct SDL_Window;

namespace kedai {

class AdOverlaySource;
class Game;
class DebugPanel;

// No window could be opened (no display server, no OpenGL 3.3 core).
class WindowError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct WindowOptions {
    int width = 960;  // window size in points
    int height = 540;
    bool hidden = false;  // tests and screenshots: never shown
    bool vsync = true;
};

// A Game played in an SDL2 window with OpenGL 3.3 core.
//
// The game keeps its own screen (Input::screen_size, 1920x1080 unless set), letterboxed
// into the window, so pointer positions mean the same as in an input script. What the
// player does becomes input-script events ("frame": the next game frame), pushed into the
// game's input script, so it reaches the game exactly as a replayed file would, through the
// same pointer routing; recorded(), written next to the events of the script the run started
// with, replays headless to the same state. Logic advances only by step(): the frame
// delta stays the game's fixed one whatever the display does. One WindowPlayer at a time
// per process (Dear ImGui's backends are global).
class WindowPlayer {
public:
    WindowPlayer(Game& game, WindowOptions options = {});  // throws WindowError
    ~WindowPlayer();
    WindowPlayer(const WindowPlayer&) = delete;
    WindowPlayer& operator=(const WindowPlayer&) = delete;

    // Takes the window's pending events; false once the window was asked to close (its close
    // button, SIGINT, SIGTERM or SIGHUP).
    bool poll_events();
    // One SDL event as the window would take it (tests feed synthetic ones).
    void handle_event(const SDL_Event& e);
    // Runs game frames; input taken since the last step is due in the first of them.
    void step(int frames = 1);
    // Draws the world, the canvas, the ad cards and (when shown) the inspector; present()
    // shows it. stats() counts the draw calls of the last render().
    void render();
    void present();
    Picture read_pixels();  // the last rendered frame, rows from the top
    FrameStats stats() const { return stats_; }

    // The interactive loop: steps at the fixed delta paced by the wall clock (times the
    // inspector's speed), renders at the display rate; returns when the window closes or the
    // game quits.
    void run();

    // Input events taken from the window so far, in order, each with its frame.
    const std::vector<nlohmann::json>& recorded() const { return recorded_; }
    // The screen point (lower-left origin) to window points (top-left origin).
    Vec2 window_point(Vec2 screen) const;
    void set_ad_source(AdOverlaySource* source) { ads_ = source; }
    CanvasPainter& canvas() { return canvas_; }
    bool inspector_shown() const { return show_inspector_; }
    void show_inspector(bool shown) { show_inspector_ = shown; }

    // Pacing, driven by the inspector: paused, one frame asked for, speed (game seconds per
    // wall-clock second).
    bool paused = false;
    bool single_step = false;
    float speed = 1.0f;

private:
    // The offscreen target every frame is drawn into: read back for screenshots, shown by a
    // blit (a hidden window's own buffer holds no defined pixels).
    struct Target {
        unsigned fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0;
    };
    void ensure_target(int w, int h);
    void release_target();
    void queue(nlohmann::json event);
    void flush_input();
    void draw_ad_overlays();
    void card_action(int id, const char* action);
    ScreenView screen_view() const;
    int pointer_for_finger(long long finger, bool create);

    Game& game_;
    WindowOptions options_;
    SDL_Window* window_ = nullptr;
    void* gl_ = nullptr;
    std::unique_ptr<WorldRenderer> world_;
    CanvasPainter canvas_;
    std::unique_ptr<DebugPanel> inspector_;
    AdOverlaySource* ads_ = nullptr;
    std::vector<nlohmann::json> pending_;
    std::vector<nlohmann::json> recorded_;
    std::map<long long, int> fingers_;
    bool mouse_down_ = false;
    Vec2 mouse_at_{0, 0};  // window points, from the last mouse event
    bool mouse_inside_ = false;
    bool show_inspector_ = false;
    bool closed_ = false;
    bool vsync_ = false;  // the display paces present()
    FrameStats stats_;
    Target target_;
};

}  // namespace kedai
