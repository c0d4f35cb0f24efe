#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Handle.h"
#include "engine/ComponentPool.h"
#include "engine/Math.h"
#include "engine/SmallVector.h"

namespace kedai {

class Component;
class World;

// A scene object: name, tag, active flag, transform and components. Owned by the World;
// game code holds it through ObjectRef/handles and never keeps the pointer across frames.
class Object {
public:
    Object(World& world, ObjectHandle handle, std::string name);
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    World& world() const { return *world_; }
    ObjectHandle handle() const { return handle_; }

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void set_tag(std::string_view tag);
    bool compare_tag(std::string_view tag) const { return tag_ == tag; }

    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const { return active_in_hierarchy_; }
    // Deactivation runs on_disable of enabled components at once and stops their routines.
    void set_active(bool active);
    bool destroying() const { return destroying_; }
    bool kept_alive() const { return keep_alive_; }
    bool hidden() const { return hidden_; }

    // Transform. Local values are relative to the parent; world values are derived.
    const Vec3& local_position() const { return local_position_; }
    const Quat& local_rotation() const { return local_rotation_; }
    const Vec3& local_scale() const { return local_scale_; }
    void set_local_position(const Vec3& p);
    void set_local_rotation(const Quat& q);
    void set_local_euler(const Vec3& degrees) { set_local_rotation(quat_from_euler(degrees)); }
    void set_local_scale(const Vec3& s);

    Vec3 position() const;
    Quat rotation() const;
    Vec3 euler() const { return euler_from_quat(rotation()); }
    Vec3 lossy_scale() const;
    void set_position(const Vec3& p);
    void set_rotation(const Quat& q);
    void set_euler(const Vec3& degrees) { set_rotation(quat_from_euler(degrees)); }
    void translate(const Vec3& world_delta) { set_position(position() + world_delta); }
    void look_at(const Vec3& world_target);

    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }
    Vec3 transform_point(const Vec3& local) const;
    Vec3 inverse_transform_point(const Vec3& world) const;

    // Parent links. With keep_world the world pose is kept (detaching included).
    Object* parent() const;
    void set_parent(Object* parent, bool keep_world = true);
    void detach() { set_parent(nullptr, true); }
    const std::vector<ObjectHandle>& children() const { return children_; }
    Object* child(std::string_view name) const;
    Object* find_descendant(std::string_view path) const;  // "A/B" below this object
    std::string path() const;
    Object* resolve(ObjectHandle h) const;  // through the World; null when gone

    // Grows with every transform write (own or an ancestor's, reparenting included) and never
    // returns to an earlier value; physics compares it. Read in the depth of the object: a
    // write costs the same however many descendants the object has.
    std::uint64_t pose_version() const;
    // A watched object tells the World's physics hooks of each such write (own or an
    // ancestor's) while it is active in the hierarchy; an inactive one hears nothing, its
    // activation is reported instead (physics watches the objects that have colliders).
    void watch_pose(bool on);

    // Components, in the order they were added.
    const SmallVector<ComponentPtr, 4>& components() const { return components_; }
    template <class T> T* get_component() const;
    template <class T> T* get_component_in_children(bool include_inactive = false) const;
    template <class T> T* get_component_in_parent() const;
    template <class T> std::vector<T*> get_components_in_children(bool include_inactive = false) const;
    template <class T> T* add_component();

private:
    friend class World;
    friend class SceneBuilder;
    void touch_pose();
    void refresh_active(bool parent_active);
    // Listening: watched and active in the hierarchy. listeners_ counts the listening objects
    // of this subtree (itself included), so a write walks down only toward listeners.
    bool listening() const { return pose_watched_ && active_in_hierarchy_; }
    void add_listeners(std::int64_t delta);  // to this object and each ancestor
    void tell_listeners();
    // Joined under a new parent: its version so far stays behind (see pose_version).
    void restart_pose_serial(std::uint64_t version_before);

    World* world_;
    ObjectHandle handle_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool active_self_ = true;
    bool active_in_hierarchy_ = false;  // becomes true when the World activates it
    bool destroying_ = false;
    bool keep_alive_ = false;
    bool hidden_ = false;  // template prototypes built for validation only
    bool pose_watched_ = false;
    Vec3 local_position_{0};
    Quat local_rotation_{1, 0, 0, 0};
    Vec3 local_scale_{1};
    ObjectHandle parent_{};
    std::vector<ObjectHandle> children_;
    SmallVector<ComponentPtr, 4> components_;  // most objects have a few: no heap block of their own
    // Own writes; pose_version is the sum along the ancestors, so it follows theirs too.
    std::uint64_t pose_serial_ = 1;
    std::uint32_t listeners_ = 0;
};

}  // namespace kedai
