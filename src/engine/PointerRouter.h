#pragma once
#include <string>

#include "engine/Math.h"

namespace kedai {

// Routes pointer events to UI elements (the canvas layer installs one).
class PointerRouter {
public:
    virtual ~PointerRouter() = default;
    virtual void pointer_event(const std::string& kind, int id, Vec2 screen_pos) = 0;
};

}  // namespace kedai
