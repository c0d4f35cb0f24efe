/*
 * Keeps the input state of one frame: held keys, the presses and releases that happened in it,
 * axis values and touches. The driving methods write this state and the readers in the class
 * return it unchanged. begin_frame must run before a frame's events are applied, since it clears
 * what lasts one frame; called after them, it would wipe presses nobody has read yet. Pointer 0
 * also drives the mouse position and Mouse0.
 */
#include "engine/Input.h"

#include <algorithm>

namespace kedai {

namespace {
// Indexed by the value of Key, so the order here must match the enum entry for entry; a name out
// of place would shift both lookups below.
constexpr std::array<std::string_view, static_cast<std::size_t>(Key::Count)> kNames = {
    "A",       "B",         "C",          "D",           "E",
    "F",       "G",         "H",          "I",           "J",
    "K",       "L",         "M",          "N",           "O",
    "P",       "Q",         "R",          "S",           "T",
    "U",       "V",         "W",          "X",           "Y",
    "Z",       "Alpha0",    "Alpha1",     "Alpha2",      "Alpha3",
    "Alpha4",  "Alpha5",    "Alpha6",     "Alpha7",      "Alpha8",
    "Alpha9",  "Keypad0",   "Keypad1",    "Keypad2",     "Keypad3",
    "Keypad4", "Keypad5",   "Keypad6",    "Keypad7",     "Keypad8",
    "Keypad9", "Space",     "Escape",     "Return",      "Backspace",
    "Tab",     "LeftShift", "RightShift", "LeftControl", "RightControl",
    "UpArrow", "DownArrow", "LeftArrow",  "RightArrow",  "Mouse0",
    "Mouse1",  "Mouse2"};
}

// Full names are matched first, with case. Single lower-case letters and digits are shorthands:
// "c" gives 'c' - 'a' = 2, Key::C, and "7" gives Alpha0 + 7, Alpha7.
std::optional<Key> key_from_name(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<Key>(i);
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') return static_cast<Key>(name[0] - 'a');
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
        return static_cast<Key>(static_cast<int>(Key::Alpha0) + name[0] - '0');
    return std::nullopt;
}

std::string_view key_name(Key k) { return kNames[static_cast<std::size_t>(k)]; }

// A value given by set_axis wins over the keys from then on, even when it is 0. Otherwise opposite
// keys cancel: D and A together give 1 - 1 = 0. An unknown name reads as 0.
float Input::axis(std::string_view name) const {
    if (name == "Horizontal") {
        if (horizontal_set_) return horizontal_;
        return (key(Key::D) || key(Key::RightArrow) ? 1.0f : 0.0f) - (key(Key::A) || key(Key::LeftArrow) ? 1.0f : 0.0f);
    }
    if (name == "Vertical") {
        if (vertical_set_) return vertical_;
        return (key(Key::W) || key(Key::UpArrow) ? 1.0f : 0.0f) - (key(Key::S) || key(Key::DownArrow) ? 1.0f : 0.0f);
    }
    if (name == "Mouse ScrollWheel") return scroll_;
    return 0.0f;
}

void Input::begin_frame() {
    down_.reset();
    up_.reset();
    scroll_ = 0;
    // A touch that ended stays readable for the rest of its frame and is dropped here, at the
    // start of the next.
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(), [](const Touch& t) { return t.phase == TouchPhase::Ended; }),
                   touches_.end());
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.delta = Vec2(0);
    }
}

void Input::press(Key k) {
    // Pressing a held key again makes no second down edge. A press and release within one frame
    // leave both edges set, though the key no longer reads as held.
    if (!held_[idx(k)]) down_[idx(k)] = true;
    held_[idx(k)] = true;
}

void Input::release(Key k) {
    if (held_[idx(k)]) up_[idx(k)] = true;
    held_[idx(k)] = false;
}

void Input::set_axis(std::string_view name, float v) {
    if (name == "Horizontal") {
        horizontal_ = v;
        horizontal_set_ = true;
    } else if (name == "Vertical") {
        vertical_ = v;
        vertical_set_ = true;
    } else if (name == "Mouse ScrollWheel") {
        scroll_ = v;
    }
}

void Input::pointer_down(int id, Vec2 pos) {
    // One touch per id: a second down without an up replaces the first.
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(), [id](const Touch& t) { return t.id == id; }), touches_.end());
    touches_.push_back({id, pos, Vec2(0), TouchPhase::Began});
    if (id == 0) {
        mouse_ = pos;
        press(Key::Mouse0);
    }
}

void Input::pointer_move(int id, Vec2 pos) {
    for (auto& t : touches_)
        if (t.id == id) {
            // Moves within a frame add up: x going 10, 15, 18 gives a delta of 8. A touch that
            // began this frame stays Began, so its start is not lost.
            t.delta += pos - t.position;
            t.position = pos;
            if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
        }
    if (id == 0) mouse_ = pos;
}

void Input::pointer_up(int id, Vec2 pos) {
    for (auto& t : touches_)
        if (t.id == id) {
            t.delta += pos - t.position;
            t.position = pos;
            t.phase = TouchPhase::Ended;
        }
    if (id == 0) {
        mouse_ = pos;
        release(Key::Mouse0);
    }
}

}  // namespace kedai
