#pragma once
#include <array>
#include <bitset>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace kedai {

enum class Key : std::uint8_t {
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Keypad0,
    Keypad1,
    Keypad2,
    Keypad3,
    Keypad4,
    Keypad5,
    Keypad6,
    Keypad7,
    Keypad8,
    Keypad9,
    Space,
    Escape,
    Return,
    Backspace,
    Tab,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    Mouse0,
    Mouse1,
    Mouse2,
    Count
};
std::optional<Key> key_from_name(std::string_view name);
std::string_view key_name(Key k);

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended };
struct Touch {
    int id = 0;
    Vec2 position{0};
    Vec2 delta{0};
    TouchPhase phase = TouchPhase::Began;
};

// What the player does, as the game reads it during one frame. Keys: held, pressed this
// frame, released this frame. Pointer 0 doubles as the mouse (position, button 0).
class Input {
public:
    bool key(Key k) const { return held_[idx(k)]; }
    bool key_down(Key k) const { return down_[idx(k)]; }
    bool key_up(Key k) const { return up_[idx(k)]; }
    // "Horizontal" and "Vertical" fall back to the arrow keys and A/D, W/S when not set by
    // a script; "Mouse ScrollWheel" lasts one frame.
    float axis(std::string_view name) const;
    Vec2 mouse_position() const { return mouse_; }
    bool mouse_button(int b) const { return b >= 0 && b < 3 && key(static_cast<Key>(idx(Key::Mouse0) + b)); }
    bool mouse_button_down(int b) const { return b >= 0 && b < 3 && key_down(static_cast<Key>(idx(Key::Mouse0) + b)); }
    bool mouse_button_up(int b) const { return b >= 0 && b < 3 && key_up(static_cast<Key>(idx(Key::Mouse0) + b)); }
    int touch_count() const { return static_cast<int>(touches_.size()); }
    const Touch& touch(int i) const { return touches_.at(static_cast<std::size_t>(i)); }
    const std::vector<Touch>& touches() const { return touches_; }
    Vec2 screen_size() const { return screen_; }
    void set_screen_size(Vec2 s) { screen_ = s; }

    // Driving it (input scripts, tests): changes take effect for the current frame.
    void begin_frame();
    void press(Key k);
    void release(Key k);
    void set_axis(std::string_view name, float v);
    void pointer_down(int id, Vec2 pos);
    void pointer_move(int id, Vec2 pos);
    void pointer_up(int id, Vec2 pos);

private:
    static std::size_t idx(Key k) { return static_cast<std::size_t>(k); }
    static constexpr std::size_t N = static_cast<std::size_t>(Key::Count);
    std::bitset<N> held_, down_, up_;
    float horizontal_ = 0, vertical_ = 0, scroll_ = 0;
    bool horizontal_set_ = false, vertical_set_ = false;
    Vec2 mouse_{0};
    Vec2 screen_{1920, 1080};
    std::vector<Touch> touches_;
};

}  // namespace kedai
