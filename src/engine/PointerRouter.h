#pragma once
#include <cstdint>

#include "engine/Math.h"

namespace kedai {

enum class PointerPhase : std::uint8_t { Down, Move, Up };

// Routes pointer events to UI elements (the canvas layer installs one).
class PointerRouter {
public:
    virtual ~PointerRouter() = default;
    virtual void pointer_event(PointerPhase phase, int id, Vec2 screen_pos) = 0;
};

}  // namespace kedai
