#pragma once
#include "engine/Math.h"

namespace kedai {

// Scene-wide rendering values the game sets at run time; the viewer draws with them.
struct RenderSettings {
    Vec4 ambient_light{0.212f, 0.227f, 0.259f, 1.0f};  // ambient light colour (r, g, b, a)
};

}  // namespace kedai
