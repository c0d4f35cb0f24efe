/*
 * Turns pointer presses, moves and releases into calls on the UI objects under them. A press
 * raycasts once to choose its object and is then kept in presses_ by pointer id; moves and the
 * release go to that object through its handle, wherever the pointer is by then. The release
 * raycasts again to decide whether it was also a click. Handlers can change the scene, so objects
 * are looked up by handle for each event and again after the release handlers have run.
 */
#include "engine/UiSystem.h"

#include <algorithm>
#include <tuple>

#include "engine/Component.h"
#include "engine/UiLayout.h"
#include "engine/components/Rendering.h"
#include "engine/components/Ui.h"

namespace kedai {

namespace {

bool has_enabled_handler(const Object& o) {
    for (auto& c : o.components())
        if (!c->destroyed() && c->enabled() && dynamic_cast<PointerHandler*>(c.get())) return true;
    return false;
}

bool is_raycast_target(const Object& o) {
    if (!o.get_component<RectTransform>()) return false;
    for (auto& c : o.components()) {
        if (c->destroyed() || !c->enabled()) continue;
        if (auto* img = dynamic_cast<Image*>(c.get()); img && img->raycast_target) return true;
        if (auto* txt = dynamic_cast<Text*>(c.get()); txt && txt->raycast_target) return true;
        if (dynamic_cast<PointerHandler*>(c.get())) return true;
    }
    return false;
}

// These count as press targets on their own, without a PointerHandler on the object; up does the
// clicking.
bool is_clickable(const Object& o) {
    auto* b = o.get_component<Button>();
    auto* t = o.get_component<Toggle>();
    return (b && b->enabled()) || (t && t->enabled());
}

// From the hit object up to its root canvas: the first that handles pointer events.
Object* pressed_object(Object* hit) {
    Canvas* root = hit ? root_canvas_of(*hit) : nullptr;
    for (Object* o = hit; o; o = o->parent()) {
        if (has_enabled_handler(*o) || is_clickable(*o)) return o;
        // The canvas object itself has been tested by now; objects above it get no events.
        if (root && o == &root->object()) break;
    }
    return nullptr;
}

// Visits parents before children and overwrites top at each hit, so the last hit in hierarchy
// order wins. An inactive object cuts off its whole subtree, but children are tested even when the
// point misses their parent, since they may reach outside its rectangle.
void hit_tree(Object& o, const UiRect& parent, Vec2 point, Object*& top) {
    if (!o.active_in_hierarchy()) return;
    UiRect rect = parent;
    if (auto* rt = o.get_component<RectTransform>()) rect = place_in_parent(*rt, parent).rect;
    if (rect.contains(point) && is_raycast_target(o)) top = &o;
    for (auto h : o.children())
        if (Object* c = o.resolve(h)) hit_tree(*c, rect, point, top);
}

// Collects the handlers before calling any: a handler may add components and so reallocate the
// list being read. Whether a component is active is tested just before its own call, so one
// handler can switch off the next.
template <class F> void each_handler(Object& o, F&& f) {
    std::vector<PointerHandler*> hs;
    std::vector<Component*> cs;
    for (auto& c : o.components())
        if (auto* h = dynamic_cast<PointerHandler*>(c.get())) {
            hs.push_back(h);
            cs.push_back(c.get());
        }
    for (std::size_t i = 0; i < hs.size(); ++i)
        if (cs[i]->active_and_enabled()) f(*hs[i]);
}

}  // namespace

Object* UiSystem::raycast(Vec2 screen_pos) const {
    const std::vector<Canvas*> roots = root_canvases_in_draw_order(game_.world());
    // Carried across the canvases, so a hit on a later-drawn canvas replaces one from an earlier
    // canvas.
    Object* top = nullptr;
    for (Canvas* c : roots) {
        const UiRect root = canvas_rect(*c);
        const Vec2 point = screen_to_canvas(*c, screen_pos);
        Object& co = c->object();
        // The canvas object spans the screen whatever its own RectTransform says.
        if (root.contains(point) && is_raycast_target(co)) top = &co;
        for (auto h : co.children())
            if (Object* ch = co.resolve(h)) hit_tree(*ch, root, point, top);
    }
    return top;
}

bool UiSystem::pressed(int id) const {
    return std::any_of(presses_.begin(), presses_.end(), [id](const Press& p) { return p.id == id; });
}

UiSystem::Press* UiSystem::find(int id) {
    for (auto& p : presses_)
        if (p.id == id) return &p;
    return nullptr;
}

void UiSystem::pointer_event(PointerPhase phase, int id, Vec2 screen_pos) {
    switch (phase) {
        case PointerPhase::Down: down(id, screen_pos); break;
        case PointerPhase::Move: move(id, screen_pos); break;
        case PointerPhase::Up: up(id, screen_pos); break;
    }
}

static PointerEventData make_event(World& w, int id, Vec2 pos, Vec2 delta, Vec2 press_pos, ObjectHandle cam, Object& target) {
    PointerEventData e;
    e.pointer_id = id;
    e.position = pos;
    e.delta = delta;
    e.press_position = press_pos;
    // The camera is resolved for each event; if it has gone since the press, the field keeps its
    // default.
    if (Object* co = w.get(cam)) e.press_event_camera = co->get_component<Camera>();
    e.pointer_press = ObjectRef(&target);
    return e;
}

void UiSystem::down(int id, Vec2 pos) {
    if (find(id)) up(id, pos);  // a new press ends one whose release never came
    Object* target = pressed_object(raycast(pos));
    if (!target) return;
    Press p;
    p.id = id;
    p.handler = target->handle();
    p.press_position = pos;
    p.last = pos;
    if (Canvas* c = root_canvas_of(*target))
        if (Camera* cam = event_camera(*c)) p.camera = cam->object().handle();
    // Recorded before the handlers run, so pressed(id) is already true inside on_pointer_down.
    presses_.push_back(p);
    const PointerEventData e = make_event(game_.world(), id, pos, Vec2(0), pos, p.camera, *target);
    each_handler(*target, [&](PointerHandler& h) { h.on_pointer_down(e); });
}

void UiSystem::move(int id, Vec2 pos) {
    Press* p = find(id);
    if (!p) return;
    Object* target = game_.world().get(p->handler);
    // The object was destroyed during the press: the press is dropped, and later moves and the
    // release of this pointer are ignored.
    if (!target) {
        presses_.erase(presses_.begin() + (p - presses_.data()));
        return;
    }
    const Vec2 delta = pos - p->last;
    p->last = pos;
    // The event holds copies. p points into presses_, which a handler could change through a
    // nested pointer event, so it is not used after this.
    const PointerEventData e = make_event(game_.world(), id, pos, delta, p->press_position, p->camera, *target);
    each_handler(*target, [&](PointerHandler& h) { h.on_drag(e); });
}

void UiSystem::up(int id, Vec2 pos) {
    Press* found = find(id);
    if (!found) return;
    // Copied and erased before any handler runs, so pressed(id) is false in on_pointer_up and the
    // press ends even if its object is gone.
    const Press p = *found;
    presses_.erase(presses_.begin() + (found - presses_.data()));
    Object* target = game_.world().get(p.handler);
    if (!target) return;
    const PointerEventData e = make_event(game_.world(), id, pos, pos - p.last, p.press_position, p.camera, *target);
    each_handler(*target, [&](PointerHandler& h) { h.on_pointer_up(e); });
    // Clicked when released over the element that took the press.
    target = game_.world().get(p.handler);
    // Looked up again because a handler may have destroyed the object. The new raycast need not
    // hit the same child, as long as the climb from it ends at the same object.
    if (!target || !target->active_in_hierarchy() || pressed_object(raycast(pos)) != target) return;
    if (auto* b = target->get_component<Button>(); b && b->enabled()) b->click();
    // The button's click runs first and may switch the object off, so the active state is read
    // afresh here.
    if (auto* t = target->get_component<Toggle>(); t && t->interactable && t->active_and_enabled()) t->set_is_on(!t->is_on);
}

void install_ui(Game& game) { game.own_pointer_router(std::make_unique<UiSystem>(game)); }

UiSystem* ui_system(Game& game) { return dynamic_cast<UiSystem*>(game.pointer_router()); }

}  // namespace kedai
