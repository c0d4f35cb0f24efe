#pragma once
#include <optional>
#include <vector>

#include "engine/Math.h"

namespace kedai {

class Camera;
class Canvas;
class Object;
class RectTransform;
class World;

// An axis-aligned rectangle: lower-left corner and size.
struct UiRect {
    Vec2 min{0};
    Vec2 size{0};
    Vec2 max() const { return min + size; }
    Vec2 center() const { return min + size * 0.5f; }
    bool contains(Vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y; }
};

// Where a rectangle lies, in the space of the rectangle it is laid out in: the point of its
// pivot (its local origin) and its full rectangle.
struct UiPlacement {
    Vec2 pivot_point{0};
    UiRect rect;
};

// Lays a rectangle out in its parent's rectangle: the anchors mark points of the parent,
// the size adds to their span, the anchored position offsets the pivot from the point
// between the anchors that the pivot selects.
UiPlacement place_in_parent(const RectTransform& rt, const UiRect& parent);

// The outermost Canvas at or above the object; UI geometry is relative to it.
Canvas* root_canvas_of(const Object& o);
// The enabled root canvases of the live scene in the order they are drawn: camera canvases
// first, then by sort order, then as made. Pointer hits take the last one drawn.
std::vector<Canvas*> root_canvases_in_draw_order(const World& world);
// Screen pixels per canvas unit of a root canvas (see Canvas).
float canvas_scale(const Canvas& c);
// A root canvas's rectangle in its own units: the screen (Input::screen_size) divided by
// the scale factor, centred on the origin.
UiRect canvas_rect(const Canvas& c);
Vec2 screen_to_canvas(const Canvas& c, Vec2 screen);
Vec2 canvas_to_screen(const Canvas& c, Vec2 point);
// The camera events on this canvas report: its camera in "camera" mode, else none.
Camera* event_camera(const Canvas& c);

// The rectangle's placement in canvas units, through every RectTransform between it and
// its root canvas (objects without one pass their parent's rectangle on). None outside a
// canvas.
std::optional<UiPlacement> canvas_placement(const RectTransform& rt);
// The rectangle in its own space (origin at its pivot); size 0 outside a canvas.
UiRect local_rect(const RectTransform& rt);

// A screen point as a point of the rectangle's own space (origin at its pivot). False when
// the rectangle is not inside a canvas. The camera is the event camera of the press; a
// screen-space canvas fills its camera's view, so it does not change the mapping.
bool screen_point_to_local_point(const RectTransform& rt, Vec2 screen, const Camera* cam, Vec2& local);
// The screen point of the rectangle's pivot; (0, 0) outside a canvas.
Vec2 pivot_screen_point(const RectTransform& rt);

}  // namespace kedai
