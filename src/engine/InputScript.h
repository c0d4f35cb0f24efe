#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Input.h"
#include "engine/Math.h"
#include "engine/PointerRouter.h"

namespace kedai {

class Game;

// The player actions an input script holds, each read and checked once when the script is.
namespace input_event {
struct KeyPress {
    Key key;
    bool down;
};
struct JoystickSet {
    std::string path;
    Vec2 value;
};
struct Pointer {
    PointerPhase phase;
    int id;
    Vec2 pos;
};
struct AxisSet {
    std::string axis;
    float value;
};
struct Click {
    std::string path;
};
// The argument stays a JSON value until the target is found: its operation decides its kind.
struct Call {
    std::string object, component, op;
    std::optional<nlohmann::json> arg;
};
struct Pause {
    bool paused;
};
// "cards" (shows wait for the player from now on), or an action on a card.
struct AdCard {
    bool hold_for_cards;
    int id;
    std::string action;
};
}  // namespace input_event
using InputEvent = std::variant<input_event::KeyPress, input_event::JoystickSet, input_event::Pointer, input_event::AxisSet,
                                input_event::Click, input_event::Call, input_event::Pause, input_event::AdCard>;

// A timed list of player actions. An event with "at" applies in the first frame whose
// time has reached it; one with "frame" in that frame (1 = the first). File order holds
// within a frame.
class InputScript {
public:
    static std::unique_ptr<InputScript> from_file(const std::string& file);  // throws LoadError
    static std::unique_ptr<InputScript> from_json(const nlohmann::json& events, const std::string& file);
    void apply_due(Game& game);
    // Adds one event while the script runs (a window's live input); an event due in a frame
    // already past applies in the next one. Throws LoadError like from_json.
    void push(const nlohmann::json& event);
    bool finished() const { return next_ >= events_.size(); }

private:
    struct Event {
        double at = -1;
        std::int64_t frame = -1;
        InputEvent what;
        nlohmann::json body;  // as the script gave it, for the trace (dropped once applied)
        std::string path;
    };
    void apply(Game& game, const Event& e);
    static void click(Game& game, const std::string& at, const std::string& path);
    static void call(Game& game, const std::string& at, const input_event::Call& c);
    std::vector<Event> events_;
    std::size_t next_ = 0;  // events applied so far
    // Indices into events_ of each timing kind, in due order (file order among equals),
    // with a cursor each: a frame looks only at the events that are due.
    std::vector<std::size_t> by_time_, by_frame_;
    std::size_t time_cursor_ = 0, frame_cursor_ = 0;
    std::vector<std::size_t> due_;
};

}  // namespace kedai
