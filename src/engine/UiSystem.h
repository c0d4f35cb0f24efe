#pragma once
#include <string>
#include <vector>

#include "core/Handle.h"
#include "engine/Game.h"

namespace kedai {

class Canvas;
class Component;
class Object;

// Routes pointer events to UI elements.
//
// Raycast targets are active objects under an enabled root Canvas that have a
// RectTransform and an enabled Image or Text with raycast_target, or an enabled
// PointerHandler component. The topmost target under the pointer wins: root canvases
// stack by render mode (overlay above camera), then sort_order, then creation order; within
// a canvas a later element in hierarchy order (depth first, children in order) is on top.
// From the hit object upward, the first object with an enabled PointerHandler takes the
// press; every move of that pointer until its release is a drag to the same object, and
// the release goes there too (no drag threshold). A Button or Toggle at or above the hit
// object is clicked on release when the pointer is still over it.
class UiSystem final : public PointerRouter {
public:
    explicit UiSystem(Game& game) : game_(game) {}
    void pointer_event(PointerPhase phase, int id, Vec2 screen_pos) override;

    // The topmost raycast target under a screen point; null when none.
    Object* raycast(Vec2 screen_pos) const;
    // Whether a press of this pointer is being held by a UI element.
    bool pressed(int id) const;

private:
    struct Press {
        int id = 0;
        ObjectHandle hit{};
        ObjectHandle handler{};
        ObjectHandle click{};
        Vec2 press_position{0};
        Vec2 last{0};
        ObjectHandle camera{};
    };
    void down(int id, Vec2 pos);
    void move(int id, Vec2 pos);
    void up(int id, Vec2 pos);
    Press* find(int id);

    Game& game_;
    std::vector<Press> presses_;
};

// Installs a UiSystem as the Game's pointer router (owned by the Game).
void install_ui(Game& game);
// The Game's UiSystem; null when install_ui was not called.
UiSystem* ui_system(Game& game);

}  // namespace kedai
