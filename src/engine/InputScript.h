#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace kedai {

class Game;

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
        nlohmann::json body;
        std::string path;
    };
    void apply(Game& game, const Event& e);
    std::vector<Event> events_;
    std::size_t next_ = 0;  // events applied so far
    // Indices into events_ of each timing kind, in due order (file order among equals),
    // with a cursor each: a frame looks only at the events that are due.
    std::vector<std::size_t> by_time_, by_frame_;
    std::size_t time_cursor_ = 0, frame_cursor_ = 0;
    std::vector<std::size_t> due_;
};

}  // namespace kedai
