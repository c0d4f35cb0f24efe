#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "core/Preferences.h"
#include "engine/Context.h"
#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/Refs.h"
#include "engine/Routine.h"
#include "engine/Time.h"

namespace kedai {

class Game;
class Input;
class Preferences;
class Random;
class Time;
struct TypeInfo;

// The engine's bookkeeping of one component, kept apart from the component itself: it lives in
// its pool beside the component's slot (see ComponentPool.h), so a component is its vtable
// pointer, the distance to this record and its own fields. The frame and physics phases walk
// components by the thousand, and every byte of a component is a byte of cache line a phase
// pulls in; none of these fields is read there.
struct ComponentState {
    Object* object_ = nullptr;
    Routine::promise_type* routines_ = nullptr;  // the routines it owns, newest first
    const TypeInfo* type_ = nullptr;
    std::uint64_t serial_ = 0;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool start_pending_ = false;
    bool destroyed_ = false;
    std::size_t idx_all_ = SIZE_MAX;
    std::size_t idx_frame_ = SIZE_MAX;
    std::size_t idx_physics_ = SIZE_MAX;
    std::size_t idx_start_ = SIZE_MAX;
};

// Base of every component. Public fields are the scene-settable state; hooks are called by
// the World in the order its frame contract gives (see World.h).
class Component {
public:
    virtual ~Component() = default;
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // Once, when the component first exists on an active object.
    virtual void on_create() {}
    // After on_create, and each time the component becomes enabled on an active object.
    virtual void on_enable() {}
    // Once, before the first on_frame, in the start phase of the frame after creation.
    virtual void on_start() {}
    // Every fixed step (delta = the fixed step), before the physics world steps.
    virtual void on_physics_step() {}
    // Every frame, for enabled components of active objects.
    virtual void on_frame() {}
    // When it stops being enabled and active (deactivation, disabling, destruction).
    virtual void on_disable() {}
    // Once, when destroyed (end of the frame the destroy was asked in).
    virtual void on_destroy() {}
    // After a physics step, for contacts that began or ended; reaches disabled components too.
    virtual void on_trigger_enter(Object& other) {}
    virtual void on_trigger_exit(Object& other) {}
    virtual void on_collision_enter(Object& other) {}
    virtual void on_collision_exit(Object& other) {}
    // A pair ended because the other side's collider was switched off, deactivated or
    // destroyed: nobody moved out. By default the same as the exit.
    virtual void on_trigger_lost(Object& other) { on_trigger_exit(other); }
    virtual void on_collision_lost(Object& other) { on_collision_exit(other); }
    virtual void on_app_pause(bool paused) {}
    // After a scene's objects were created and enabled; reaches enabled components of active objects.
    virtual void on_scene_loaded(const std::string& scene_name) {}

    Object& object() const { return *state()->object_; }
    World& world() const;
    Game& game() const;
    // What the game installed for its components (its records, its networks), by type, in
    // the manner of EnTT's ctx(); a source includes the header of each type it reads, so a
    // record's change rebuilds only its readers. Throws std::logic_error when none is.
    template <class T> T& ctx() const { return context().get<T>(); }
    Context& context() const;
    Preferences& prefs() const;
    const Time& time() const;
    const Input& input() const;
    Random& random() const;
    const std::string& scene_name() const;

    const TypeInfo& type() const { return *state()->type_; }
    const std::string& type_name() const;
    bool enabled() const { return state()->enabled_; }
    void set_enabled(bool enabled);
    // Enabled, on an active object, not being destroyed.
    bool active_and_enabled() const;

    // Routines: run at once up to the first wait; end with the object's deactivation.
    void start_routine(std::string_view name, Routine routine);
    void stop_routines(std::string_view name);
    void stop_all_routines();
    bool routine_running(std::string_view name) const;

    void log_info(std::string_view text) const;
    void log_error(std::string_view text) const;
    // The one error line for an empty reference that a step needed; the step is skipped.
    void log_missing(std::string_view field) const;

    template <class T> T* get_component() const { return object().get_component<T>(); }
    template <class T> T* get_component_in_children(bool include_inactive = false) const {
        return object().get_component_in_children<T>(include_inactive);
    }
    template <class T> T* get_component_in_parent() const { return object().get_component_in_parent<T>(); }

    ObjectRef self_ref() const;
    bool destroyed() const { return state()->destroyed_; }
    std::uint64_t creation_serial() const { return state()->serial_; }

private:
    friend class World;
    friend class Object;
    friend class SceneBuilder;
    friend class RoutineScheduler;
    friend class ComponentPools;
    friend struct ComponentDelete;
    // Its record (see ComponentState), found at a fixed distance from the component: the pool
    // keeps a chunk's records in the chunk's own block, so the distance fits 32 bits and the
    // component pays 4 bytes for it (a derived class's first small field fits beside it).
    // 0 for a component made outside a World (a test's own array), whose record is a shared
    // one reading as enabled, not destroyed, on no object.
    ComponentState* state() const {
        if (state_offset_ == 0) return detached_state();
        return reinterpret_cast<ComponentState*>(reinterpret_cast<std::intptr_t>(this) + state_offset_);
    }
    static ComponentState* detached_state();
    std::int32_t state_offset_ = 0;
};
// What every component pays the engine: the frame phases' walk is as compact as this is.
static_assert(sizeof(Component) == 16);

template <class T> Ref<T>::Ref(T* c) : c_(c) {
    if (c) obj_ = ObjectRef(&static_cast<Component*>(c)->object());
}

template <class T> T* Ref<T>::get() const {
    if (!c_ || !obj_.get() || static_cast<const Component*>(c_)->destroyed()) return nullptr;
    return c_;
}

template <class T> T* Object::get_component() const {
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->state()->destroyed_) return t;
    return nullptr;
}

template <class T> T* Object::get_component_in_children(bool include_inactive) const {
    if (!include_inactive && !active_in_hierarchy_ && !hidden_) return nullptr;
    if (auto* t = get_component<T>()) return t;
    for (auto h : children_)
        if (Object* c = resolve(h)) {
            if (!include_inactive && !c->active_in_hierarchy()) continue;
            if (auto* t = c->get_component_in_children<T>(include_inactive)) return t;
        }
    return nullptr;
}

template <class T> std::vector<T*> Object::get_components_in_children(bool include_inactive) const {
    std::vector<T*> out;
    if (!include_inactive && !active_in_hierarchy_) return out;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->state()->destroyed_) out.push_back(t);
    for (auto h : children_)
        if (Object* c = resolve(h)) {
            auto sub = c->get_components_in_children<T>(include_inactive);
            out.insert(out.end(), sub.begin(), sub.end());
        }
    return out;
}

template <class T> T* Object::get_component_in_parent() const {
    for (const Object* o = this; o; o = o->parent())
        if (auto* t = o->get_component<T>()) return t;
    return nullptr;
}

}  // namespace kedai

#include "engine/World.h"

namespace kedai {
template <class T> T* Object::add_component() { return static_cast<T*>(world_->attach(*this, world_->pools_.make<T>())); }
}  // namespace kedai
