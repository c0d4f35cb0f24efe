/*
 * Derives world poses on demand by walking up the parent chain; an object stores local values
 * alone, so moving a parent needs no update of its children. A transform write ends in touch_pose,
 * which raises the object's own serial and then walks down toward listening objects to report the
 * move. Reparenting has to carry the pose version, the listener counts and the active state over
 * to the new chain. Parent and child links are handles that are resolved through the World.
 */
#include "engine/Object.h"

#include <algorithm>

#include "engine/Component.h"
#include "engine/World.h"

namespace kedai {

namespace {
// Scaling the rotation's columns and then setting the last one makes a point get scaled first,
// then rotated, then moved.
glm::mat4 trs(const Vec3& p, const Quat& r, const Vec3& s) {
    glm::mat4 m = glm::mat4_cast(r);
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = glm::vec4(p, 1);
    return m;
}
glm::mat4 world_matrix(const Object& o) {
    const glm::mat4 local = trs(o.local_position(), o.local_rotation(), o.local_scale());
    if (const Object* p = o.parent()) return world_matrix(*p) * local;
    return local;
}
}  // namespace

Object::Object(World& world, ObjectHandle handle, std::string name) : world_(&world), handle_(handle), name_(std::move(name)) {}

Object::~Object() = default;

void Object::set_tag(std::string_view tag) { world_->set_tag(*this, tag); }
void Object::set_active(bool active) { world_->set_active(*this, active); }

Object* Object::resolve(ObjectHandle h) const { return world_->get(h); }
Object* Object::parent() const { return parent_.empty() ? nullptr : world_->get_even_if_destroying(parent_); }

std::uint64_t Object::pose_version() const {
    std::uint64_t v = pose_serial_;
    for (const Object* p = parent(); p; p = p->parent()) v += p->pose_serial_;
    return v;
}

// With serial 4 under a parent at 10 the version is 14; detached with the same serial it would
// fall back to 4, so the serial restarts at 15.
void Object::restart_pose_serial(std::uint64_t version_before) {
    // Every serial only grows, so the sum does too; here it moves past all it was.
    pose_serial_ = version_before + 1;
}

void Object::watch_pose(bool on) {
    if (on == pose_watched_) return;
    // The counts up the chain change just when listening() itself flips. On an inactive object the
    // flag is stored and no count moves.
    const bool was = listening();
    pose_watched_ = on;
    if (listening() != was) add_listeners(was ? -1 : 1);
}

void Object::add_listeners(std::int64_t delta) {
    for (Object* o = this; o; o = o->parent()) o->listeners_ = static_cast<std::uint32_t>(o->listeners_ + delta);
}

void Object::touch_pose() {
    ++pose_serial_;
    if (listeners_) tell_listeners();
}

void Object::tell_listeners() {
    // Counts the listeners still to be reached, so the walk can stop early. With listeners_ at 3
    // and this object listening, 2 remain; a child whose own count is 2 brings that to 0, and the
    // children after it are not looked at.
    std::uint32_t below = listeners_;
    if (listening()) {
        world_->pose_touched(*this);
        --below;
    }
    for (auto h : children_) {
        if (below == 0) break;
        Object* c = resolve(h);
        if (!c || !c->listeners_) continue;
        below -= std::min(below, c->listeners_);
        c->tell_listeners();
    }
}

// Writing the value it already has is no move: the pose version (and so physics) stays.
void Object::set_local_position(const Vec3& p) {
    if (p == local_position_) return;
    local_position_ = p;
    touch_pose();
}
void Object::set_local_rotation(const Quat& q) {
    // The stored rotation is kept at unit length, and the normalized value is the one compared.
    const Quat n = glm::normalize(q);
    if (n == local_rotation_) return;
    local_rotation_ = n;
    touch_pose();
}
void Object::set_local_scale(const Vec3& s) {
    if (s == local_scale_) return;
    local_scale_ = s;
    touch_pose();
}

Vec3 Object::position() const {
    if (const Object* p = parent()) return Vec3(world_matrix(*p) * glm::vec4(local_position_, 1));
    return local_position_;
}

Quat Object::rotation() const {
    if (const Object* p = parent()) return glm::normalize(p->rotation() * local_rotation_);
    return local_rotation_;
}

Vec3 Object::lossy_scale() const {
    // A plain per-axis product: rotations along the chain are ignored, so it is approximate when a
    // rotated child sits under an unevenly scaled parent.
    if (const Object* p = parent()) return p->lossy_scale() * local_scale_;
    return local_scale_;
}

void Object::set_position(const Vec3& p) {
    // The world point is brought into the parent's space, as local values are what is stored.
    // Unlike the local setters, this one counts as a write even if nothing changed.
    if (const Object* par = parent()) local_position_ = Vec3(glm::inverse(world_matrix(*par)) * glm::vec4(p, 1));
    else local_position_ = p;
    touch_pose();
}

void Object::set_rotation(const Quat& q) {
    if (const Object* par = parent()) local_rotation_ = glm::normalize(glm::inverse(par->rotation()) * q);
    else local_rotation_ = glm::normalize(q);
    touch_pose();
}

void Object::look_at(const Vec3& target) {
    const Vec3 d = target - position();
    // A target at the object's own position gives no direction, so the rotation stays.
    if (glm::length(d) < 1e-6f) return;
    set_rotation(look_rotation(d, kUp));
}

Vec3 Object::transform_point(const Vec3& local) const { return Vec3(world_matrix(*this) * glm::vec4(local, 1)); }
Vec3 Object::inverse_transform_point(const Vec3& w) const { return Vec3(glm::inverse(world_matrix(*this)) * glm::vec4(w, 1)); }

void Object::set_parent(Object* parent, bool keep_world) {
    if (parent == this) return;
    for (Object* p = parent; p; p = p->parent())
        if (p == this) return;  // would make a cycle
    // Read while the old parent is still linked; once parent_ changes, the same calls give the
    // pose under the new one.
    const Vec3 wp = position();
    const Quat wr = rotation();
    const Vec3 ws = lossy_scale();
    const std::uint64_t version_before = pose_version();
    if (Object* old = this->parent()) {
        auto& ch = old->children_;
        ch.erase(std::remove(ch.begin(), ch.end(), handle_), ch.end());
        // The count covers the whole subtree, so the old chain loses it and the new chain gains
        // it, while the counts inside the subtree stay as they are.
        if (listeners_) old->add_listeners(-static_cast<std::int64_t>(listeners_));
    }
    parent_ = parent ? parent->handle_ : ObjectHandle{};
    if (parent) {
        parent->children_.push_back(handle_);
        if (listeners_) parent->add_listeners(listeners_);
    }
    restart_pose_serial(version_before);
    if (keep_world) {
        if (parent) {
            local_position_ = Vec3(glm::inverse(world_matrix(*parent)) * glm::vec4(wp, 1));
            local_rotation_ = glm::normalize(glm::inverse(parent->rotation()) * wr);
            const Vec3 ps = parent->lossy_scale();
            // World scale 6 under a parent scale of 2 gives local 3. On an axis where the parent's
            // scale is 0 the world value is taken as it is, which avoids a division by zero.
            local_scale_ = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z);
        } else {
            local_position_ = wp;
            local_rotation_ = wr;
            local_scale_ = ws;
        }
    }
    touch_pose();
    // Activity follows the new parent.
    if (active_in_hierarchy_ != ((parent ? parent->active_in_hierarchy_ : true) && active_self_) && !hidden_) {
        // The flag is inverted first so that World::set_active is handed a value that differs from
        // the stored one, though the object's own setting is meant to stay the same.
        const bool self = active_self_;
        active_self_ = !self;
        world_->set_active(*this, self);
    }
}

Object* Object::child(std::string_view name) const {
    for (auto h : children_)
        if (Object* c = resolve(h); c && c->name_ == name && !c->destroying_) return c;
    return nullptr;
}

Object* Object::find_descendant(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (auto h : children_) {
        Object* c = resolve(h);
        if (!c || c->destroying_ || c->name_ != first) continue;
        if (slash == std::string_view::npos) return c;
        // A miss goes on to the next sibling: for "A/B" with two children named A, the second is
        // searched when the first has no B.
        if (Object* d = c->find_descendant(path.substr(slash + 1))) return d;
    }
    return nullptr;
}

std::string Object::path() const {
    if (const Object* p = parent()) return p->path() + "/" + name_;
    return name_;
}

}  // namespace kedai
