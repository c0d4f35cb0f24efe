#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/Handle.h"
#include "engine/ComponentPool.h"
#include "engine/Math.h"
#include "engine/Refs.h"
#include "engine/RoutineScheduler.h"
#include "engine/SlotPool.h"

namespace kedai {

class Component;
class Context;
class Game;
class Input;
class Log;
class Object;
class Preferences;
class Random;
class Registry;
class Time;
struct TypeInfo;

// A template of a scene file: the JSON of one object tree, cloned on demand.
struct TemplateData;
struct SceneData;

// A phase's call for a run of components of one type, in order, skipping the holes (null);
// each registered type has its own (see TypeInfo::frame_loop).
using ComponentRunLoop = void (*)(Component* const* items, std::size_t n);

// What a physics contact event says: a trigger pair began or ended, a collision began or ended;
// a pair that ended because one of its colliders was switched off, deactivated or destroyed
// (neither body moved out) is "lost", not an exit.
enum class ContactKind : std::uint8_t { TriggerEnter, TriggerExit, CollisionEnter, CollisionExit, TriggerLost, CollisionLost };

// The physics layer as the host drives it: told of the scene graph's changes, stepped by the
// Game once per fixed step (its contacts become events at the end of the step).
class PhysicsHooks {
public:
    virtual ~PhysicsHooks() = default;
    virtual void step(float dt) = 0;
    virtual void component_added(Component& c) = 0;
    virtual void component_removed(Component& c) = 0;
    virtual void object_active_changed(Object& o) = 0;
    // A watched object's transform was written (see Object::watch_pose).
    virtual void pose_changed(Object& o) = 0;
    // A flush of deferred destroys has released its objects (removals may be batched till now).
    virtual void destroys_flushed() {}
};

// What the World's components reach besides the scene graph; owned by its Game, which sets
// them before anything runs.
struct WorldServices {
    Context* context = nullptr;
    Preferences* prefs = nullptr;
    const Time* time = nullptr;
    const Input* input = nullptr;
    Random* random = nullptr;
    Log* log = nullptr;
};

// The scene graph: objects, tags, the component lists and the lifecycle contract.
//
// Frame order (driven by Game::frame): pending on_starts; for each whole fixed step every
// on_physics_step, the physics step and its contact events; every on_frame; routines whose
// waits ended; deferred destroys; a requested scene load. Within a phase, components run in
// creation order. Components added during a phase first run in the next one.
// The frame and physics phases walk lists of runnable components only: membership changes at
// start, enable, disable, activation, deactivation and destroy, never by a per-call check.
// Only types that override the hook are listed at all. A list is called in runs of one type,
// each through that type's own loop (a direct call, no vtable), reading per component one
// list entry and the component's own fields: never the engine's record of it.
// Components live in the World's pools, one per concrete type (see ComponentPool.h): made by
// Object::add_component, scene builds and clones, freed with their object.
class World {
public:
    World(Game& game, const Registry& registry, RoutineScheduler& routines);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Game& game() const { return game_; }
    const WorldServices& services() const { return services_; }
    void set_services(const WorldServices& s) { services_ = s; }
    const Registry& registry() const { return registry_; }
    RoutineScheduler& routines() { return routines_; }

    // Objects. A new object is inactive in hierarchy until activate() (scene builds) or
    // immediately live when made with create_object(..., activate = true).
    Object& create_object(std::string name, Object* parent = nullptr, bool activate = true);
    Object* get(ObjectHandle h) const;  // null when gone or being destroyed
    Object* get_even_if_destroying(ObjectHandle h) const;
    // Deferred to the end of the frame; from now on the object reads as gone.
    void destroy(Object& o);
    void keep_alive(Object& o);
    // Copies a template or a scene object at once; on_create/on_enable now, on_start next frame.
    Object* instantiate(const Prefab& prefab, const Vec3& position, const Quat& rotation, Object* parent = nullptr);
    Object* instantiate(const Prefab& prefab);

    void set_active(Object& o, bool active);
    void set_enabled(Component& c, bool enabled);

    // First active object with the tag (constant time per tag bucket).
    Object* find_with_tag(std::string_view tag) const;
    std::vector<Object*> find_all_with_tag(std::string_view tag) const;
    // Path "A/B/C" from a root, or a bare name; inactive objects included.
    Object* find(std::string_view path) const;
    std::vector<Object*> roots() const;
    template <class F> void for_each_object(F&& f) const {
        for (auto& o : slots_)
            if (o && !is_gone(*o)) f(*o);
    }
    std::size_t object_count() const;

    // Scenes: loads happen at the end of the frame.
    void set_scene_list(std::vector<std::string> names, std::function<std::string(const std::string&)> file_of);
    const std::vector<std::string>& scene_list() const { return scene_list_; }
    const std::string& scene_name() const { return scene_name_; }
    int scene_index() const;
    void load_scene(std::string_view name);
    void load_scene(int index);
    bool scene_load_pending() const { return !pending_scene_.empty(); }
    // Loads a scene now (start of the run, and the end-of-frame step). Throws LoadError.
    void load_scene_now(const std::string& name);
    void load_scene_file(const std::string& file, const std::string& name);
    // The same with a file already read (and checked) by the caller.
    void load_scene_data(const SceneData& data, const std::string& name);

    // Frame phases.
    void run_starts();
    void run_physics_steps();
    void run_frames();
    void flush_destroys();
    void run_pending_scene_load();
    void send_app_pause(bool paused);
    void dispatch_contact(Object& a, Object& b, ContactKind kind);

    void set_physics_hooks(PhysicsHooks* h) { physics_ = h; }
    void pose_touched(Object& o) {
        if (physics_) physics_->pose_changed(o);
    }

    // Templates of the current scene, by name.
    std::shared_ptr<const TemplateData> find_template(std::string_view name) const;

    void set_tag(Object& o, std::string_view tag);
    bool is_gone(const Object& o) const;

    // Where this World's components live, by type (see ComponentPool.h).
    const ComponentPools& component_pools() const { return pools_; }

private:
    friend class Object;
    friend class Component;
    friend class SceneBuilder;

    // Adds a component made in this World's pools (Object::add_component, scene builds).
    Component* attach(Object& o, ComponentPtr c);
    ObjectHandle alloc_slot(SlotPool<Object>::Ptr o);
    void activate_tree(Object& root);
    void activate_trees(std::span<Object* const> roots);
    void link_parent(Object& child, Object& parent);
    void refresh_tree(Object& o, bool parent_active, std::vector<Component*>& went_on, std::vector<Component*>& went_off);
    void mark_destroying(Object& o);
    void release_tree(Object& o, bool parent_going = false);
    void unlist(Component& c);
    void compact_lists();
    void queue_start(Component& c);

    Game& game_;
    WorldServices services_;
    const Registry& registry_;
    RoutineScheduler& routines_;
    PhysicsHooks* physics_ = nullptr;

    // Before the objects: every component goes with its object, so the pools outlive them all.
    ComponentPools pools_;
    SlotPool<Object> object_pool_;
    std::vector<SlotPool<Object>::Ptr> slots_;
    std::vector<std::uint32_t> generations_;
    std::vector<std::uint32_t> free_slots_;
    // Objects by tag, in creation order. Destroyed objects leave stale handles (their
    // generation no longer matches) that are dropped in bulk, so a flush stays linear.
    struct TagBucket {
        std::vector<ObjectHandle> handles;
        std::size_t stale = 0;
    };
    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, TagBucket, StringHash, std::equal_to<>> tags_;

    std::uint64_t next_serial_ = 1;
    // The components a phase calls: only runnable ones (started, enabled, on an active
    // object, not being destroyed), in creation order. Leaving leaves a hole; joining waits
    // in `joining` until the phase next begins, so a phase never sees its list move.
    // The list is cut into runs of one type, each called by that type's loop (TypeInfo's
    // frame_loop and physics_loop). Runs are made when the list is (tidy); a hole stays
    // inside its run.
    struct Run {
        ComponentRunLoop loop;
        std::size_t end;  // the run is items [the previous run's end, end)
    };
    struct RunList {
        std::vector<Component*> items;
        std::vector<Component*> joining;
        std::vector<Run> runs;
        std::size_t holes = 0;
        std::size_t ComponentState::*index;
        ComponentRunLoop TypeInfo::*loop;
    };
    static constexpr std::size_t kJoining = SIZE_MAX - 1;
    void relist(Component& c);
    void set_listed(RunList& l, Component& c, bool runnable);
    void tidy(RunList& l);
    static void append_run(RunList& l, Component& c, std::size_t end);
    static void run_list(const RunList& l);
    RunList frame_run_{{}, {}, {}, 0, nullptr, nullptr};
    RunList physics_run_{{}, {}, {}, 0, nullptr, nullptr};
    std::vector<Component*> all_list_;
    std::size_t list_holes_ = 0;
    std::vector<Component*> pending_starts_;
    std::vector<ObjectHandle> destroy_queue_;

    std::vector<std::string> scene_list_;
    std::function<std::string(const std::string&)> scene_file_of_;
    std::string scene_name_;
    std::string pending_scene_;
    std::unordered_map<std::string, std::shared_ptr<const TemplateData>> templates_;
};

}  // namespace kedai
