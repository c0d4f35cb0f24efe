/*
 * Runs a game in a desktop window: SDL events become input-script events, game frames advance at a
 * fixed delta, and each picture is drawn offscreen before it is shown. Events wait in pending_
 * until step() stamps them with the next frame number, pushes them into the game's script and
 * keeps them in recorded_. render() layers the world, canvas, ad cards and inspector into one
 * framebuffer, which present() copies to the window and read_pixels() copies to memory. run()
 * repeats poll, step, render and present, while the wall clock decides how many game frames each
 * round gets.
 */
#include "app/window/WindowPlayer.h"

#include <signal.h>

#include <csignal>

#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "app/window/DebugPanel.h"
#include "core/AdOverlays.h"
#include "engine/Game.h"
#include "engine/Input.h"
#include "engine/InputScript.h"

namespace kedai {

namespace {

// The offsets need Key to list its letters, digits and keypad digits consecutively in SDL's order:
// SDLK_c is two past SDLK_a, so it gives Key::A + 2. Keys without a game counterpart give nullopt
// and are dropped by handle_event().
std::optional<Key> game_key(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return static_cast<Key>(static_cast<int>(Key::Keypad1) + (k - SDLK_KP_1));
    switch (k) {
        case SDLK_KP_0: return Key::Keypad0;
        case SDLK_SPACE: return Key::Space;
        case SDLK_ESCAPE: return Key::Escape;  // the phone's back key
        case SDLK_RETURN: return Key::Return;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_TAB: return Key::Tab;
        case SDLK_LSHIFT: return Key::LeftShift;
        case SDLK_RSHIFT: return Key::RightShift;
        case SDLK_LCTRL: return Key::LeftControl;
        case SDLK_RCTRL: return Key::RightControl;
        case SDLK_UP: return Key::UpArrow;
        case SDLK_DOWN: return Key::DownArrow;
        case SDLK_LEFT: return Key::LeftArrow;
        case SDLK_RIGHT: return Key::RightArrow;
        default: return std::nullopt;
    }
}

nlohmann::json pos_json(Vec2 p) { return nlohmann::json::array({p.x, p.y}); }

}  // namespace

// Makes the framebuffer match the drawable size. The three GL names are created once; a resize
// only gives the renderbuffers new storage and attaches them again. Framebuffer 0 is bound on
// return, so the caller binds the target itself.
void WindowPlayer::ensure_target(int w, int h) {
    if (target_.fbo && target_.width == w && target_.height == h) return;
    if (!target_.fbo) {
        glGenFramebuffers(1, &target_.fbo);
        glGenRenderbuffers(1, &target_.color);
        glGenRenderbuffers(1, &target_.depth);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, target_.color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, target_.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, target_.fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target_.color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target_.depth);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    target_.width = w;
    target_.height = h;
}

void WindowPlayer::release_target() {
    if (!target_.fbo) return;
    glDeleteFramebuffers(1, &target_.fbo);
    glDeleteRenderbuffers(1, &target_.color);
    glDeleteRenderbuffers(1, &target_.depth);
    target_ = {};
}

namespace {
// Set by SIGHUP (the terminal that started the session went away).
volatile std::sig_atomic_t g_hangup = 0;
void on_hangup(int) { g_hangup = 1; }
}  // namespace

WindowPlayer::WindowPlayer(Game& game, WindowOptions options) : game_(game), options_(options) {
#ifdef __GLIBC__
    // A software GL driver takes and frees large vertex buffers every frame; served by mmap,
    // each frame would fault its pages in afresh. Keep them in the heap instead.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_TOP_PAD, 64 << 20);
#endif
    // Touches and the mouse stay apart: each reaches the game as its own pointer.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) throw WindowError(std::string("no display: ") + SDL_GetError());
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!options_.hidden && (driver == "offscreen" || driver == "dummy")) {
        SDL_Quit();
        throw WindowError("no display server to show a window on (set DISPLAY; --screenshot works without one)");
    }
    // SDL reads these attributes when it creates the window and the context, so they come first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.hidden) flags |= SDL_WINDOW_HIDDEN;
    window_ = SDL_CreateWindow("kedai", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width, options_.height, flags);
    if (!window_) {
        // The message is copied before SDL_Quit(), which may discard it. The destructor does not
        // run after a throw in the constructor, so these branches undo the earlier steps
        // themselves.
        const std::string err = SDL_GetError();
        SDL_Quit();
        throw WindowError("cannot open a window: " + err);
    }
    gl_ = SDL_GL_CreateContext(window_);
    // epoxy encodes the version as major times ten plus minor, so 33 is 3.3. SDL has already made
    // the new context current, which the query needs.
    if (!gl_ || epoxy_gl_version() < 33) {
        const std::string err = gl_ ? "OpenGL 3.3 core is not available" : SDL_GetError();
        if (gl_) SDL_GL_DeleteContext(gl_);
        SDL_DestroyWindow(window_);
        SDL_Quit();
        throw WindowError("cannot create an OpenGL 3.3 context: " + err);
    }
    SDL_GL_MakeCurrent(window_, gl_);
    // Stays false when the driver refuses the interval; run() then paces itself.
    vsync_ = options_.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!vsync_) SDL_GL_SetSwapInterval(0);
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.Fonts->AddFontDefault();
    canvas_.load_fonts(*io.Fonts);
    ImGui_ImplSDL2_InitForOpenGL(window_, gl_);
    ImGui_ImplOpenGL3_Init("#version 330 core");
    world_ = std::make_unique<WorldRenderer>();
    inspector_ = std::make_unique<DebugPanel>();
    // flush_input() pushes into the game's script without a check, so a game that has none gets an
    // empty one.
    if (!game_.input_script()) game_.set_input_script(InputScript::from_json(nlohmann::json::array(), "live input"));
    // SDL turns SIGINT and SIGTERM into a close; a hangup ends the session the same way. The
    // handler goes in last, once the window, its context and the renderers exist, as the sign
    // that the session runs: a display lost while Mesa is still setting up crashes inside Mesa.
    g_hangup = 0;
    struct sigaction hangup {};
    hangup.sa_handler = on_hangup;
    sigemptyset(&hangup.sa_mask);
    sigaction(SIGHUP, &hangup, nullptr);
}

// GL objects go first, while the context lives: left to the member destructors, world_ would
// delete its buffers after the context was gone. The ImGui backends shut down before the ImGui
// context they use, and SDL goes last.
WindowPlayer::~WindowPlayer() {
    world_.reset();
    canvas_.release();
    release_target();
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    SDL_GL_DeleteContext(gl_);
    SDL_DestroyWindow(window_);
    SDL_Quit();
}

// Fits the game screen into the window at one scale and centres it. A 1920x1080 screen in a
// 960x640 window scales by min(0.5, 0.59) = 0.5 to 960x540, with the origin at (0, 50), leaving
// bars above and below.
ScreenView WindowPlayer::screen_view() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    ScreenView v;
    v.screen = game_.input().screen_size();
    const float scale = std::min(float(w) / v.screen.x, float(h) / v.screen.y);
    v.size = v.screen * scale;
    v.origin = (Vec2(float(w), float(h)) - v.size) * 0.5f;
    return v;
}

Vec2 WindowPlayer::window_point(Vec2 screen) const { return screen_view().to_window(screen); }

// Maps SDL's finger id to a small pointer id that lasts from touch to release. With create false
// an unknown finger gives -1, so a motion or release whose touch was not seen is ignored.
int WindowPlayer::pointer_for_finger(long long finger, bool create) {
    if (auto it = fingers_.find(finger); it != fingers_.end()) return it->second;
    if (!create) return -1;
    // The lowest free id above the mouse's 0.
    int id = 1;
    // With ids 1 and 3 in use, 1 is taken and 2 is free, so 2 is returned. The inner break leaves
    // before ++id could step past the free one.
    for (bool taken = true; taken; ++id) {
        taken = false;
        for (auto& [f, i] : fingers_) taken = taken || i == id;
        if (!taken) break;
    }
    fingers_[finger] = id;
    return id;
}

// Holds an event until the next step(). A move overwrites the same pointer's latest pending event
// if that is also a move: down, move A, move B becomes down, move B.
void WindowPlayer::queue(nlohmann::json event) {
    // Moves coalesce: the game reads one position per pointer per frame.
    if (event.contains("pointer") && event["pointer"] == "move")
        for (auto it = pending_.rbegin(); it != pending_.rend(); ++it)
            if (it->contains("pointer") && (*it)["id"] == event["id"]) {
                if ((*it)["pointer"] == "move") {
                    (*it)["pos"] = event["pos"];
                    return;
                }
                // A down or up came last, so the move must follow it as an event of its own;
                // merging past it would reorder the gesture.
                break;
            }
    pending_.push_back(std::move(event));
}

// The events are due in the frame about to run, so this must come before game_.frame(). While
// paused nothing steps, and events stay pending without a frame number.
void WindowPlayer::flush_input() {
    if (pending_.empty()) return;
    const auto frame = static_cast<std::int64_t>(game_.time().frame_count()) + 1;
    for (auto& e : pending_) {
        e["frame"] = frame;
        game_.input_script()->push(e);
        // Moved only after the push, since the move may empty e. The log holds the merged,
        // numbered events that the script received.
        recorded_.push_back(std::move(e));
    }
    pending_.clear();
}

void WindowPlayer::handle_event(const SDL_Event& e) {
    ImGui_ImplSDL2_ProcessEvent(&e);
    // The UI takes the pointer from the same events the game does (the backend would poll the
    // system's mouse, which a hidden window or a synthetic event never moves).
    if (e.type == SDL_MOUSEMOTION && e.motion.which != SDL_TOUCH_MOUSEID)
        mouse_at_ = Vec2(e.motion.x, e.motion.y), mouse_inside_ = true;
    if ((e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) && e.button.which != SDL_TOUCH_MOUSEID)
        mouse_at_ = Vec2(e.button.x, e.button.y), mouse_inside_ = true;
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_LEAVE) mouse_inside_ = false;
    const ImGuiIO& io = ImGui::GetIO();
    // WantCaptureMouse counts only while the inspector or an ad card is up, so at other times
    // ImGui cannot take clicks from the game.
    const bool ui_mouse = (show_inspector_ || (ads_ && !ads_->ad_overlays().empty())) && io.WantCaptureMouse;
    const bool ui_keys = show_inspector_ && io.WantCaptureKeyboard;
    const ScreenView view = screen_view();
    switch (e.type) {
        case SDL_QUIT: closed_ = true; break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) closed_ = true;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.keysym.sym == SDLK_F1) {
                if (e.type == SDL_KEYDOWN && !e.key.repeat) show_inspector_ = !show_inspector_;
                break;
            }
            // A release passes even when the UI has the keyboard, so a key pressed in the game
            // does not stay down.
            if (e.key.repeat || (ui_keys && e.type == SDL_KEYDOWN)) break;
            if (auto k = game_key(e.key.keysym.sym)) queue({{"key", std::string(key_name(*k))}, {"down", e.type == SDL_KEYDOWN}});
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
            // A press on the UI leaves mouse_down_ false, so its drag and release are dropped too.
            if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID || ui_mouse) break;
            mouse_down_ = true;
            queue({{"pointer", "down"}, {"id", 0}, {"pos", pos_json(view.to_screen(Vec2(e.button.x, e.button.y)))}});
            break;
        case SDL_MOUSEMOTION:
            if (!mouse_down_ || e.motion.which == SDL_TOUCH_MOUSEID) break;
            queue({{"pointer", "move"}, {"id", 0}, {"pos", pos_json(view.to_screen(Vec2(e.motion.x, e.motion.y)))}});
            break;
        case SDL_MOUSEBUTTONUP:
            // Tests mouse_down_ and not ui_mouse: a drag that began in the game must end there
            // even when released over a card.
            if (e.button.button != SDL_BUTTON_LEFT || !mouse_down_) break;
            mouse_down_ = false;
            queue({{"pointer", "up"}, {"id", 0}, {"pos", pos_json(view.to_screen(Vec2(e.button.x, e.button.y)))}});
            break;
        case SDL_MOUSEWHEEL:
            if (ui_mouse) break;
            queue({{"axis", "Mouse ScrollWheel"}, {"value", 0.1f * static_cast<float>(e.wheel.y)}});
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int w = 0, h = 0;
            SDL_GetWindowSize(window_, &w, &h);
            // Finger coordinates run from 0 to 1 across the window: x = 0.5 in a 960-point window
            // is 480 before the letterbox mapping.
            const Vec2 at = view.to_screen(Vec2(e.tfinger.x * float(w), e.tfinger.y * float(h)));
            const int id = pointer_for_finger(static_cast<long long>(e.tfinger.fingerId), e.type == SDL_FINGERDOWN);
            if (id < 0) break;
            const char* kind = e.type == SDL_FINGERDOWN ? "down" : e.type == SDL_FINGERUP ? "up" : "move";
            queue({{"pointer", kind}, {"id", id}, {"pos", pos_json(at)}});
            if (e.type == SDL_FINGERUP) fingers_.erase(static_cast<long long>(e.tfinger.fingerId));
            break;
        }
        default: break;
    }
}

// Drains SDL's whole queue even after a close event. closed_ is never reset, so once the result is
// false it stays false.
bool WindowPlayer::poll_events() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle_event(e);
    if (g_hangup) closed_ = true;
    return !closed_;
}

void WindowPlayer::step(int frames) {
    for (int i = 0; i < frames && !game_.quit_requested(); ++i) {
        flush_input();
        game_.frame();
    }
}

namespace {
const ImVec2 kCardButton(140, 40);  // window points
}  // namespace

// Runs inside render(), so the event waits for the next step(); the card itself is not changed
// here.
void WindowPlayer::card_action(int id, const char* action) {
    // An input event like any other, so a recording replays the ad's outcome headless.
    queue({{"ad", {{"id", id}, {"action", action}}}});
}

void WindowPlayer::draw_ad_overlays() {
    if (!ads_) return;
    const ScreenView view = screen_view();
    const float px = view.size.y / view.screen.y;
    for (const AdOverlay& ad : ads_->ad_overlays()) {
        ImGui::PushID(ad.id);
        const std::string title = "##ad" + std::to_string(ad.id);
        if (ad.kind == AdOverlay::Kind::Banner) {
            const ImVec2 size(ad.width * px, ad.height * px);
            // Any position other than top or center means bottom: with px 0.5 and a view 540 high
            // at origin 0, a banner 100 units high is 50 points and starts at y = 490.
            const float y = ad.position == "top"      ? view.origin.y
                            : ad.position == "center" ? view.origin.y + (view.size.y - size.y) * 0.5f
                                                      : view.origin.y + view.size.y - size.y;
            const float x = ad.align == "left"    ? view.origin.x
                            : ad.align == "right" ? view.origin.x + view.size.x - size.x
                                                  : view.origin.x + (view.size.x - size.x) * 0.5f;
            ImGui::SetNextWindowPos(ImVec2(x, y));
            ImGui::SetNextWindowSize(size);
            ImGui::Begin(title.c_str(), nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
            ImGui::Text("%s banner %s", ad.network.c_str(), ad.unit_id.c_str());
            ImGui::End();
        } else {
            ImGui::SetNextWindowPos(ImVec2(view.origin.x, view.origin.y));
            ImGui::SetNextWindowSize(ImVec2(view.size.x, view.size.y));
            ImGui::SetNextWindowBgAlpha(0.96f);
            ImGui::Begin(title.c_str(), nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
            // The card's words in the canvas font, at a size a phone's ad would use.
            const float text_px = std::max(13.0f, 34.0f * px);
            ImFont* font = canvas_.font_for(text_px);
            ImGui::PushFont(font);
            ImGui::SetWindowFontScale(text_px / font->FontSize);
            const bool rewarded = ad.kind == AdOverlay::Kind::Rewarded;
            ImGui::Text("%s %s", ad.network.c_str(), rewarded ? "rewarded video" : "interstitial");
            ImGui::Text("unit %s", ad.unit_id.c_str());
            if (rewarded) {
                ImGui::Text("reward in %.1f s", std::max(0.0, ad.seconds_left));
                if (ImGui::Button("skip")) card_action(ad.id, "skip");
                ImGui::SameLine();
                if (ImGui::Button("watch to the end")) card_action(ad.id, "complete");
                if (ad.seconds_left <= 0) {
                    ImGui::SameLine();
                    if (ImGui::Button("close")) card_action(ad.id, "close");
                }
            } else {
                // The close button in the card's top right corner, as full-screen ads place it.
                ImGui::SetCursorPos(ImVec2(view.size.x - kCardButton.x - 8, 8));
                if (ImGui::Button("close", kCardButton)) card_action(ad.id, "close");
            }
            ImGui::PopFont();
            ImGui::End();
        }
        ImGui::PopID();
    }
}

void WindowPlayer::render() {
    SDL_GL_MakeCurrent(window_, gl_);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    // Has to sit between the SDL backend's NewFrame, which may write its own mouse position, and
    // ImGui::NewFrame, which reads it.
    if (mouse_inside_) ImGui::GetIO().MousePos = ImVec2(mouse_at_.x, mouse_at_.y);
    ImGui::NewFrame();
    int dw = 0, dh = 0, ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    SDL_GetWindowSize(window_, &ww, &wh);
    ensure_target(dw, dh);
    glBindFramebuffer(GL_FRAMEBUFFER, target_.fbo);
    glViewport(0, 0, dw, dh);
    // Black fills the whole target; the world later clears only its own rectangle, so the
    // letterbox bars stay black.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const ScreenView view = screen_view();
    const float sx = ww > 0 ? float(dw) / float(ww) : 1.0f, sy = wh > 0 ? float(dh) / float(wh) : 1.0f;
    const int vx = int(std::lround(view.origin.x * sx)), vw = int(std::lround(view.size.x * sx));
    const int vh = int(std::lround(view.size.y * sy));
    // ScreenView measures from the top and GL from the bottom. With dh 640, origin 50 and height
    // 540, vy is 640 - 50 - 540 = 50.
    const int vy = dh - int(std::lround(view.origin.y * sy)) - vh;
    world_->draw(game_, vx, vy, vw, vh);

    canvas_.paint(game_, *ImGui::GetBackgroundDrawList(), view);
    draw_ad_overlays();
    if (show_inspector_) inspector_->draw(game_, *this, ads_);
    ImGui::Render();
    glViewport(0, 0, dw, dh);
    ImDrawData* data = ImGui::GetDrawData();
    ImGui_ImplOpenGL3_RenderDrawData(data);
    int ui_calls = 0;
    for (int i = 0; i < data->CmdListsCount; ++i) ui_calls += data->CmdLists[i]->CmdBuffer.Size;
    stats_ = world_->stats();
    stats_.draw_calls += ui_calls;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Source and destination sizes are equal, so the blit copies pixel for pixel. With vsync on, the
// swap waits for the display and paces run().
void WindowPlayer::present() {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, target_.width, target_.height, 0, 0, target_.width, target_.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    SDL_GL_SwapWindow(window_);
}

// Before the first render() there is no target and the picture is 0x0, which write_png() refuses.
Picture WindowPlayer::read_pixels() {
    Picture p;
    if (!target_.fbo) return p;
    p.width = target_.width;
    p.height = target_.height;
    std::vector<unsigned char> raw(static_cast<std::size_t>(p.width) * p.height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target_.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, p.width, p.height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    p.rgba.resize(raw.size());
    const std::size_t row = static_cast<std::size_t>(p.width) * 4;
    // GL returns the bottom row first: in a picture 3 rows high, output row 0 comes from raw row
    // 2.
    for (int y = 0; y < p.height; ++y) std::copy_n(raw.data() + row * (p.height - 1 - y), row, p.rgba.data() + row * y);
    return p;
}

void WindowPlayer::run() {
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    double banked = 0;
    const double dt = game_.options().dt;
    while (poll_events() && !game_.quit_requested()) {
        auto now = clock::now();
        // Without vsync the display rate is ours to keep: about 120 frames a second.
        if (!vsync_ && now - last < std::chrono::microseconds(8000)) {
            // If 3 ms have passed, sleeps the remaining 5; the cast drops fractions of a
            // millisecond.
            SDL_Delay(static_cast<Uint32>(
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::microseconds(8000) - (now - last)).count()));
            now = clock::now();
        }
        // A long stall counts as at most a quarter of a second, which bounds the catch-up.
        const double elapsed = std::min(0.25, std::chrono::duration<double>(now - last).count());
        last = now;
        int frames = 0;
        if (!paused) {
            // Time not yet played carries over: with dt 1/60 and speed 1, 20 ms gives one frame
            // and leaves about 3.3 ms banked.
            banked += elapsed * speed;
            frames = static_cast<int>(banked / dt);
            banked -= frames * dt;
            // A slow machine plays slower rather than falling ever further behind.
            if (frames > 8) {
                // At dt 1/60 and speed 1 a 0.25 s stall asks for about 15 frames; 8 run and the
                // rest are discarded with the bank.
                frames = 8;
                banked = 0;
            }
        } else if (single_step) {
            frames = 1;
            single_step = false;
        }
        step(frames);
        render();
        present();
    }
}

}  // namespace kedai
