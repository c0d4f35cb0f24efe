#pragma once
#include <string>

#include "engine/Component.h"

namespace kedai {

template <class T> class TypeBuilder;

// Keeps an AI runner's waypoint beside whichever character is tagged "PLAYER" (the one
// the player controls), so the partner follows it along the course. Scene-side helper.
class WaypointMover : public Component {
public:
    std::string follow_tag = "PLAYER";
    Vec3 offset{-1.5f, 0, -1.5f};
    // Holds still while the player may not move (dead), so the partner does not follow it down.
    bool only_while_alive = true;

    void on_frame() override;
    static void describe(TypeBuilder<WaypointMover>& t);
};

}  // namespace kedai
