/*
 * Computes where UI rectangles lie, from the anchors of each RectTransform and the scale of the
 * root canvas. Nothing is cached: each query finds the root canvas, derives its rectangle from the
 * current screen size and lays out the chain of rectangles down to the one asked for. Canvas units
 * have their origin at the screen's centre, and the two conversion functions map between them and
 * screen pixels.
 */
#include "engine/UiLayout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Component.h"
#include "engine/World.h"
#include "engine/components/Rendering.h"
#include "engine/components/Ui.h"

namespace kedai {

UiPlacement place_in_parent(const RectTransform& rt, const UiRect& parent) {
    // Parent min (-400, -300) and size (800, 600), anchors and pivot all 0.5, size (100, 40) and
    // anchored position (10, 0) give pivot point (10, 0) and rect min (-40, -20). With x anchors 0
    // and 1, a size.x of -20 gives a width of 780.
    const Vec2 a_min = parent.min + rt.anchor_min * parent.size;
    const Vec2 a_max = parent.min + rt.anchor_max * parent.size;
    const Vec2 size = (a_max - a_min) + rt.size;
    UiPlacement p;
    p.pivot_point = a_min + (a_max - a_min) * rt.pivot + rt.anchored_position;
    p.rect.size = size;
    p.rect.min = p.pivot_point - rt.pivot * size;
    return p;
}

std::vector<Canvas*> root_canvases_in_draw_order(const World& world) {
    std::vector<Canvas*> roots;
    world.for_each_object([&](Object& o) {
        if (!o.active_in_hierarchy() || o.hidden()) return;
        auto* c = o.get_component<Canvas>();
        if (c && c->enabled() && root_canvas_of(o) == c) roots.push_back(c);
    });
    auto key = [](const Canvas* c) {
        // Any mode other than "camera" sorts as 1. The creation serial settles ties, which
        // std::sort would otherwise leave in no fixed order.
        return std::make_tuple(c->render_mode == "camera" ? 0 : 1, c->sort_order, c->creation_serial());
    };
    std::sort(roots.begin(), roots.end(), [&](const Canvas* a, const Canvas* b) { return key(a) < key(b); });
    return roots;
}

Canvas* root_canvas_of(const Object& o) {
    Canvas* root = nullptr;
    // Climbs to the top instead of stopping at the first Canvas, so a nested canvas gives way to
    // the one above it.
    for (const Object* cur = &o; cur; cur = cur->parent())
        if (auto* c = cur->get_component<Canvas>()) root = c;
    return root;
}

float canvas_scale(const Canvas& c) {
    const float set = c.scale_factor > 0 ? c.scale_factor : 1.0f;
    const Vec2 ref = c.reference_resolution, screen = c.input().screen_size();
    // Sizes of zero or less would break the division and the logarithms below.
    if (ref.x <= 0 || ref.y <= 0 || screen.x <= 0 || screen.y <= 0) return set;
    const float m = std::clamp(c.match_width_or_height, 0.0f, 1.0f);
    // A weighted geometric mean of the two ratios: a 1600x600 screen with an 800x600 reference has
    // ratios 2 and 1, giving 2 at m = 0, 1 at m = 1 and about 1.41 at m = 0.5.
    return set * std::exp(std::log(screen.x / ref.x) * (1 - m) + std::log(screen.y / ref.y) * m);
}

UiRect canvas_rect(const Canvas& c) {
    const float s = canvas_scale(c);
    const Vec2 size = c.input().screen_size() / s;
    return {-size * 0.5f, size};
}

Vec2 screen_to_canvas(const Canvas& c, Vec2 screen) {
    const float s = canvas_scale(c);
    return (screen - c.input().screen_size() * 0.5f) / s;
}

Vec2 canvas_to_screen(const Canvas& c, Vec2 point) {
    const float s = canvas_scale(c);
    return point * s + c.input().screen_size() * 0.5f;
}

Camera* event_camera(const Canvas& c) {
    if (c.render_mode != "camera") return nullptr;
    Object* o = c.camera.get();
    return o ? o->get_component<Camera>() : nullptr;
}

std::optional<UiPlacement> canvas_placement(const RectTransform& rt) {
    const Object& self = rt.object();
    Canvas* canvas = root_canvas_of(self);
    if (!canvas) return std::nullopt;
    const UiRect root = canvas_rect(*canvas);
    UiPlacement placed{root.center(), root};
    const Object* top = &canvas->object();
    // The canvas object's own RectTransform is not applied: it gets the whole root rectangle, with
    // its pivot at the centre.
    if (&self == top) return placed;
    // Rectangles from just below the canvas down to this one.
    std::vector<const RectTransform*> chain;
    for (const Object* cur = &self; cur && cur != top; cur = cur->parent())
        if (cur == &self) chain.push_back(&rt);
        else if (auto* r = cur->get_component<RectTransform>()) chain.push_back(r);
    // Walked from the top down, because each placement needs its parent's finished rectangle.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) placed = place_in_parent(**it, placed.rect);
    return placed;
}

UiRect local_rect(const RectTransform& rt) {
    auto p = canvas_placement(rt);
    if (!p) return {};
    return {p->rect.min - p->pivot_point, p->rect.size};
}

bool screen_point_to_local_point(const RectTransform& rt, Vec2 screen, const Camera* cam, Vec2& local) {
    (void)cam;
    Canvas* canvas = root_canvas_of(rt.object());
    auto p = canvas_placement(rt);
    if (!canvas || !p) return false;
    local = screen_to_canvas(*canvas, screen) - p->pivot_point;
    return true;
}

Vec2 pivot_screen_point(const RectTransform& rt) {
    Canvas* canvas = root_canvas_of(rt.object());
    auto p = canvas_placement(rt);
    if (!canvas || !p) return Vec2(0);
    return canvas_to_screen(*canvas, p->pivot_point);
}

}  // namespace kedai
