#pragma once
#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "engine/Component.h"
#include "engine/Game.h"
#include "engine/UiLayout.h"
#include "engine/components/Ui.h"

namespace kedai::test {

// The canvas elements a player sees, bottom to top as the window draws them (root canvases
// by render mode, sort order and creation; within one, depth first), each with its rectangle
// in screen pixels (lower-left origin).
struct UiElement {
    const Object* object = nullptr;
    UiRect screen;
    bool covers = false;         // draws something opaque or takes the pointer
    bool button = false;         // an active, enabled Button
    const Text* text = nullptr;  // an enabled Text with something to say
};

inline std::string ui_path(const Object& o) {
    std::string p = o.name();
    for (const Object* cur = o.parent(); cur; cur = cur->parent()) p = cur->name() + "/" + p;
    return p;
}

inline std::vector<UiElement> ui_elements(Game& game) {
    const std::vector<Canvas*> roots = root_canvases_in_draw_order(game.world());
    std::vector<UiElement> out;
    for (Canvas* c : roots) {
        auto walk = [&](auto& self, const Object& o, const UiRect& parent, bool root) -> void {
            if (!o.active_in_hierarchy()) return;
            UiRect rect = parent;
            if (!root)
                if (auto* rt = o.get_component<RectTransform>()) rect = place_in_parent(*rt, parent).rect;
            UiElement e;
            e.object = &o;
            const Vec2 lo = canvas_to_screen(*c, rect.min), hi = canvas_to_screen(*c, rect.max());
            e.screen = {lo, hi - lo};
            auto* img = o.get_component<Image>();
            auto* txt = o.get_component<Text>();
            auto* btn = o.get_component<Button>();
            const bool image = img && img->enabled() && img->color.w > 0.5f;
            e.text = txt && txt->enabled() && !txt->text.empty() ? txt : nullptr;
            e.button = btn && btn->enabled();
            e.covers = !root && (image || (img && img->enabled() && img->raycast_target) ||
                                 (txt && txt->enabled() && txt->raycast_target));
            out.push_back(e);
            for (auto h : o.children())
                if (const Object* child = o.resolve(h)) self(self, *child, rect, false);
        };
        walk(walk, c->object(), canvas_rect(*c), true);
    }
    return out;
}

inline bool is_under(const Object& maybe_child, const Object& parent) {
    for (const Object* cur = &maybe_child; cur; cur = cur->parent())
        if (cur == &parent) return true;
    return false;
}

inline bool rect_inside(const UiRect& inner, const UiRect& outer, float slack = 0.5f) {
    return inner.min.x >= outer.min.x - slack && inner.min.y >= outer.min.y - slack && inner.max().x <= outer.max().x + slack &&
           inner.max().y <= outer.max().y + slack;
}

// The share of a's area that b's rectangle covers.
inline float covered_share(const UiRect& a, const UiRect& b) {
    const Vec2 lo = glm::max(a.min, b.min), hi = glm::min(a.max(), b.max());
    const float area = a.size.x * a.size.y;
    if (hi.x <= lo.x || hi.y <= lo.y || area <= 0) return 0;
    return (hi.x - lo.x) * (hi.y - lo.y) / area;
}

// The element drawn later (not a part of element i, nor one it is part of) that covers at
// least `share` of element i's rectangle (1: all of it); nullptr when none does.
inline const UiElement* covered_by(const std::vector<UiElement>& all, std::size_t i, float share = 1.0f) {
    for (std::size_t j = i + 1; j < all.size(); ++j) {
        const UiElement& top = all[j];
        if (!top.covers || is_under(*top.object, *all[i].object) || is_under(*all[i].object, *top.object)) continue;
        if (share >= 1.0f ? rect_inside(all[i].screen, top.screen) : covered_share(all[i].screen, top.screen) >= share)
            return &top;
    }
    return nullptr;
}

}  // namespace kedai::test
