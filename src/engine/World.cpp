/*
 * Owns the scene's objects in generation-checked slots and drives their components from creation
 * to destruction. Attaching and activating run on_create and on_enable and queue on_start;
 * run_starts then lets started components into the lists that run_physics_steps and run_frames
 * walk. Destruction takes two steps: destroy marks a tree and queues it, and flush_destroys later
 * calls the last hooks and frees it. Components that leave a list become null entries and
 * newcomers wait aside, so hooks can change the scene during a walk. Scene loads asked for by name
 * or index are also deferred, to run_pending_scene_load.
 */
#include "engine/World.h"

#include <algorithm>

#include "engine/Component.h"
#include "engine/Game.h"
#include "engine/Registry.h"
#include "engine/SceneBuilder.h"

namespace kedai {

namespace {
// Whether a component's hook does anything: an empty one inherited from Component is not
// called, so a scene's many colliders and renderers are not touched once more per hook.
bool has_hook(const TypeInfo* type, bool TypeInfo::*has) { return !type || type->*has; }
}  // namespace

World::World(Game& game, const Registry& registry, RoutineScheduler& routines)
    : game_(game), registry_(registry), routines_(routines), pools_(registry) {
    // Member pointers tell a RunList which index field and which type loop it uses, so set_listed,
    // tidy and append_run serve both lists with the same code.
    frame_run_.index = &ComponentState::idx_frame_;
    frame_run_.loop = &TypeInfo::frame_loop;
    physics_run_.index = &ComponentState::idx_physics_;
    physics_run_.loop = &TypeInfo::physics_loop;
}

World::~World() {
    // Frames of routines may point into components: end them before the objects go.
    for (auto& o : slots_)
        if (o)
            for (auto& c : o->components_) routines_.stop_all(*c);
    // No on_disable or on_destroy is called from here; for destroyed objects those come from
    // release_tree.
    slots_.clear();
}

ObjectHandle World::alloc_slot(SlotPool<Object>::Ptr o) {
    std::uint32_t index;
    if (!free_slots_.empty()) {
        index = free_slots_.back();
        free_slots_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
        generations_.push_back(0);
    }
    // A first use turns generation 0 into 1. Release raises it to 2 and reuse to 3, so a handle
    // kept from the first object no longer matches. On wrap-around 0 is skipped, because get
    // treats generation 0 as no object.
    std::uint32_t gen = ++generations_[index];
    if (gen == 0) gen = ++generations_[index];
    ObjectHandle h{index, gen};
    o->handle_ = h;
    slots_[index] = std::move(o);
    return h;
}

Object& World::create_object(std::string name, Object* parent, bool activate) {
    auto o = object_pool_.make_unique(*this, ObjectHandle{}, std::move(name));
    Object* raw = o.get();
    // The object is built with an empty handle and gets its real one here, so the tag bucket and
    // the parent link must come after.
    alloc_slot(std::move(o));
    tags_[raw->tag_].handles.push_back(raw->handle_);
    if (parent) link_parent(*raw, *parent);
    // With activate false no hook runs until the caller passes the tree to activate_tree or
    // activate_trees, which lets a tree be completed first.
    if (activate) activate_tree(*raw);
    return *raw;
}

// A fresh object joins its parent without any hooks; activation comes with activate_tree.
void World::link_parent(Object& child, Object& parent) {
    const std::uint64_t version_before = child.pose_version();
    child.parent_ = parent.handle_;
    parent.children_.push_back(child.handle_);
    // A parent's count includes its children's, so a child that joins brings its whole count
    // along; release_tree takes it off again.
    if (child.listeners_) parent.add_listeners(child.listeners_);
    child.restart_pose_serial(version_before);
    child.touch_pose();
}

// Hidden objects are left out of counts, roots and find, but a handle to one still resolves
// through get.
bool World::is_gone(const Object& o) const { return o.destroying_ || o.hidden_; }

Object* World::get(ObjectHandle h) const {
    Object* o = get_even_if_destroying(h);
    return o && !o->destroying_ ? o : nullptr;
}

Object* World::get_even_if_destroying(ObjectHandle h) const {
    // Release moves the generation on before the slot is emptied or reused, so an outdated handle
    // fails here and does not reach the slot's next owner.
    if (h.generation == 0 || h.index >= slots_.size() || generations_[h.index] != h.generation) return nullptr;
    return slots_[h.index].get();
}

std::size_t World::object_count() const {
    std::size_t n = 0;
    for (auto& o : slots_)
        if (o && !is_gone(*o)) ++n;
    return n;
}

void World::set_tag(Object& o, std::string_view tag) {
    if (o.tag_ == tag) return;
    // Usually just added (scene builds tag fresh objects): search from the back.
    auto& old = tags_[o.tag_].handles;
    // std::next(it).base() is the forward iterator to the element that the reverse iterator it
    // refers to. Erasing in place keeps the others in order, which decides what find_with_tag
    // returns first.
    if (auto it = std::find(old.rbegin(), old.rend(), o.handle_); it != old.rend()) old.erase(std::next(it).base());
    o.tag_ = std::string(tag);
    tags_[o.tag_].handles.push_back(o.handle_);
}

Object* World::find_with_tag(std::string_view tag) const {
    auto it = tags_.find(tag);
    if (it == tags_.end()) return nullptr;
    // Handles of released objects can linger in the bucket until release_tree prunes it; get
    // filters them out.
    for (auto h : it->second.handles)
        if (Object* o = get(h); o && o->active_in_hierarchy_ && !o->hidden_) return o;
    return nullptr;
}

std::vector<Object*> World::find_all_with_tag(std::string_view tag) const {
    std::vector<Object*> out;
    auto it = tags_.find(tag);
    if (it == tags_.end()) return out;
    for (auto h : it->second.handles)
        if (Object* o = get(h); o && o->active_in_hierarchy_ && !o->hidden_) out.push_back(o);
    return out;
}

std::vector<Object*> World::roots() const {
    std::vector<Object*> out;
    // This is slot order, which differs from creation order once freed slots have been reused.
    for (auto& o : slots_)
        if (o && !is_gone(*o) && o->parent_.empty()) out.push_back(o.get());
    return out;
}

Object* World::find(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (auto& o : slots_) {
        if (!o || is_gone(*o)) continue;
        // A plain name matches an object at any depth. With a slash, as in "Hud/Score", "Hud" must
        // be a root and "Score" is looked up below it; if that fails, the search goes on to the
        // next root named "Hud". Inactive objects match too.
        if (slash == std::string_view::npos) {
            if (o->name_ == first) return o.get();
        } else if (o->parent_.empty() && o->name_ == first) {
            if (Object* d = o->find_descendant(path.substr(slash + 1))) return d;
        }
    }
    return nullptr;
}

Component* World::attach(Object& o, ComponentPtr c) {
    Component* raw = c.get();
    raw->state()->object_ = &o;
    // The type comes from the pool in the pointer's deleter, so it must be read before c is moved
    // into the object.
    if (!raw->state()->type_) raw->state()->type_ = c.get_deleter().pool->type();
    raw->state()->serial_ = next_serial_++;
    o.components_.push_back(std::move(c));
    raw->state()->idx_all_ = all_list_.size();
    all_list_.push_back(raw);
    if (physics_) physics_->component_added(*raw);
    // On an object that is not active yet the hooks wait: activate_trees or set_active finds the
    // component by its created_ flag.
    if (o.active_in_hierarchy_ && !o.hidden_ && !o.destroying_) {
        // Set before the hook, so an activation started from inside on_create does not call it a
        // second time.
        raw->state()->created_ = true;
        if (has_hook(raw->state()->type_, &TypeInfo::has_create)) raw->on_create();
        // on_create may have disabled the component or switched its object off, so both are read
        // again.
        if (raw->state()->enabled_ && o.active_in_hierarchy_) {
            if (has_hook(raw->state()->type_, &TypeInfo::has_enable)) raw->on_enable();
            queue_start(*raw);
        }
    }
    return raw;
}

void World::queue_start(Component& c) {
    // The flags keep a component from being queued twice. The index saved below lets unlist blank
    // the entry if the component goes before its start.
    if (c.state()->started_ || c.state()->start_pending_) return;
    c.state()->start_pending_ = true;
    c.state()->idx_start_ = pending_starts_.size();
    pending_starts_.push_back(&c);
}

void World::activate_tree(Object& root) {
    Object* r = &root;
    activate_trees(std::span<Object* const>(&r, 1));
}

// Every tree is switched on before the first hook runs, so a lookup at activation sees all
// of them; then on_create/on_enable run in creation order.
void World::activate_trees(std::span<Object* const> roots) {
    std::vector<Component*> on, off;
    for (Object* root : roots) {
        Object* parent = root->parent();
        refresh_tree(*root, parent ? parent->active_in_hierarchy_ : true, on, off);
    }
    // Trees come in creation order but for a reparented or reactivated child: check before sorting.
    const auto by_serial = [](Component* a, Component* b) { return a->state()->serial_ < b->state()->serial_; };
    if (!std::is_sorted(on.begin(), on.end(), by_serial)) std::sort(on.begin(), on.end(), by_serial);
    for (Component* c : on) {
        // An earlier hook in this loop may have destroyed or deactivated a later component's
        // object; such a component is passed over.
        if (c->state()->destroyed_ || !c->state()->object_->active_in_hierarchy_ || c->state()->object_->destroying_) continue;
        if (!c->state()->created_) {
            c->state()->created_ = true;
            if (has_hook(c->state()->type_, &TypeInfo::has_create)) c->on_create();
        }
        if (c->state()->enabled_ && c->state()->object_->active_in_hierarchy_ && !c->state()->object_->destroying_) {
            if (has_hook(c->state()->type_, &TypeInfo::has_enable)) c->on_enable();
            queue_start(*c);
        }
    }
}

void World::refresh_tree(Object& o, bool parent_active, std::vector<Component*>& went_on, std::vector<Component*>& went_off) {
    // Works out the effective state of a subtree and collects the components it concerns without
    // calling their hooks; the callers run those once the whole tree is consistent.
    const bool now = parent_active && o.active_self_ && !o.hidden_;
    if (now != o.active_in_hierarchy_) {
        const bool was_listening = o.listening();
        o.active_in_hierarchy_ = now;
        // Whether an object listens can depend on its active state, so the count kept up the
        // parents moves by one when the answer changes.
        if (o.listening() != was_listening) o.add_listeners(was_listening ? -1 : 1);
        for (auto& c : o.components_) {
            (now ? went_on : went_off).push_back(c.get());
            relist(*c);
        }
        if (physics_) physics_->object_active_changed(o);
    } else if (now && !o.hidden_) {
        // Already active: only components never created yet (freshly built trees).
        for (auto& c : o.components_)
            if (!c->state()->created_) went_on.push_back(c.get());
    }
    // Children are visited even if this object's state did not change, because newly built objects
    // may hang below one that was already active.
    for (auto h : o.children_)
        if (Object* ch = get_even_if_destroying(h)) refresh_tree(*ch, now, went_on, went_off);
}

void World::set_active(Object& o, bool active) {
    // This compares the object's own flag, not its effective state.
    if (o.active_self_ == active) return;
    o.active_self_ = active;
    // A destroying object gets no further calls; its end-of-life hooks come with the flush.
    if (o.hidden_ || o.destroying_) return;
    std::vector<Component*> on, off;
    Object* parent = o.parent();
    // Under an inactive parent both lists stay empty and only the flag has changed.
    refresh_tree(o, parent ? parent->active_in_hierarchy_ : true, on, off);
    for (Component* c : off)
        if (c->state()->created_ && c->state()->enabled_ && !c->state()->destroyed_) c->on_disable();
    // After the on_disable calls, so a routine started by one of them is ended as well.
    for (Component* c : off) routines_.stop_all(*c);
    // The collected pointers outlive a destroy made by a hook, since destroy only marks and
    // queues; the memory goes in flush_destroys.
    for (Component* c : on) {
        if (c->state()->destroyed_ || !c->state()->object_->active_in_hierarchy_) continue;
        if (!c->state()->created_) {
            c->state()->created_ = true;
            c->on_create();
        }
        if (c->state()->enabled_ && c->state()->object_->active_in_hierarchy_) {
            c->on_enable();
            queue_start(*c);
        }
    }
}

void World::set_enabled(Component& c, bool enabled) {
    if (c.state()->enabled_ == enabled) return;
    c.state()->enabled_ = enabled;
    Object& o = *c.state()->object_;
    // On an inactive object the flag alone is stored, and the activation code reads it later.
    if (!o.active_in_hierarchy_ || o.destroying_ || c.state()->destroyed_) return;
    if (enabled) {
        if (!c.state()->created_) {
            c.state()->created_ = true;
            c.on_create();
        }
        c.on_enable();
        queue_start(c);
    } else if (c.state()->created_) {
        c.on_disable();
    }
    // Reads the state as the hook left it. A component enabled for the first time has not started
    // yet, so it enters the run lists through run_starts.
    relist(c);
    if (physics_) physics_->object_active_changed(o);
}

// Marks the subtree and ends its routines: from the destroy call on it gets no calls.
void World::mark_destroying(Object& o) {
    // From here get returns null for the object, while get_even_if_destroying still finds it until
    // release_tree frees it.
    o.destroying_ = true;
    for (auto& c : o.components_) {
        routines_.stop_all(*c);
        relist(*c);
    }
    if (physics_) physics_->object_active_changed(o);
    for (auto h : o.children_)
        if (Object* ch = get_even_if_destroying(h)) mark_destroying(*ch);
}

void World::destroy(Object& o) {
    // Also covers a child whose parent was destroyed first: the marking reached it, so it is not
    // queued a second time.
    if (o.destroying_) return;
    mark_destroying(o);
    destroy_queue_.push_back(o.handle_);
}

void World::keep_alive(Object& o) {
    // load_scene_data checks keep_alive_ on roots alone. Left under a parent, the object would go
    // with that parent; as a root it stays and keeps its children.
    if (!o.parent_.empty()) o.set_parent(nullptr, true);
    o.keep_alive_ = true;
}

void World::unlist(Component& c) {
    // The entry is blanked, not erased, so the indexes of the other components and of any loop
    // over the list stay right.
    if (c.state()->idx_all_ != SIZE_MAX) all_list_[c.state()->idx_all_] = nullptr, ++list_holes_;
    c.state()->idx_all_ = SIZE_MAX;
    set_listed(frame_run_, c, false);
    set_listed(physics_run_, c, false);
    // run_starts swaps the queue away, so the saved index may belong to the old batch; comparing
    // the pointer avoids blanking another component's entry.
    if (c.state()->start_pending_ && c.state()->idx_start_ < pending_starts_.size() &&
        pending_starts_[c.state()->idx_start_] == &c)
        pending_starts_[c.state()->idx_start_] = nullptr;
}

void World::compact_lists() {
    // Compacts once there are at least 64 holes making up a quarter of the list: 64 holes suffice
    // for 256 entries but not for 257. Loops such as send_app_pause hold an index and an old size,
    // so this must not run inside them.
    if (list_holes_ < 64 || list_holes_ * 4 < all_list_.size()) return;
    auto squeeze = [](std::vector<Component*>& v, std::size_t ComponentState::*idx) {
        std::size_t w = 0;
        for (std::size_t r = 0; r < v.size(); ++r)
            if (v[r]) {
                v[w] = v[r];
                v[w]->state()->*idx = w;
                ++w;
            }
        v.resize(w);
    };
    squeeze(all_list_, &ComponentState::idx_all_);
    list_holes_ = 0;
}

void World::relist(Component& c) {
    // Requiring started_ is what puts on_start ahead of a component's first frame or physics call.
    const bool runnable = c.state()->started_ && c.state()->enabled_ && !c.state()->destroyed_ &&
                          c.state()->object_->active_in_hierarchy_ && !c.state()->object_->destroying_ && c.state()->type_;
    if (c.state()->type_ && c.state()->type_->has_frame) set_listed(frame_run_, c, runnable);
    if (c.state()->type_ && c.state()->type_->has_physics) set_listed(physics_run_, c, runnable);
}

void World::set_listed(RunList& l, Component& c, bool runnable) {
    // The index has three states: SIZE_MAX means not listed, kJoining means waiting in l.joining,
    // and any other value is the position in l.items.
    std::size_t& at = c.state()->*l.index;
    if (runnable == (at != SIZE_MAX)) return;
    if (runnable) {
        // Set aside instead of appended: run_list may be walking l.items, and growing the vector
        // could move it.
        at = kJoining;
        l.joining.push_back(&c);
    } else if (at == kJoining) {
        l.joining.erase(std::find(l.joining.begin(), l.joining.end(), &c));
        at = SIZE_MAX;
    } else {
        // Blanked in place for the same reason, so the type loops must expect null entries, both
        // during a walk and in later ones until tidy merges.
        l.items[at] = nullptr;
        ++l.holes;
        at = SIZE_MAX;
    }
}

// Before a phase: joiners go in by creation order; holes are squeezed out once they are many.
void World::tidy(RunList& l) {
    if (l.joining.empty() && (l.holes < 64 || l.holes * 4 < l.items.size())) return;
    const auto by_serial = [](const Component* a, const Component* b) { return a->state()->serial_ < b->state()->serial_; };
    if (!std::is_sorted(l.joining.begin(), l.joining.end(), by_serial)) std::sort(l.joining.begin(), l.joining.end(), by_serial);
    // The serial of the last live item, or 0 when there is none.
    std::uint64_t last = 0;
    for (auto it = l.items.rbegin(); it != l.items.rend(); ++it)
        if (*it) {
            last = (*it)->state()->serial_;
            break;
        }
    // With items 3 and 7, a joiner with serial 9 is simply appended. Serial 5 has to go between
    // them, so the list is rebuilt as 3, 5, 7. Any hole also forces the rebuild when there are
    // joiners.
    if (l.holes == 0 && (l.joining.empty() || l.joining.front()->state()->serial_ > last)) {
        for (Component* c : l.joining) {
            c->state()->*l.index = l.items.size();
            l.items.push_back(c);
            append_run(l, *c, l.items.size());
        }
    } else {
        std::vector<Component*> merged;
        merged.reserve(l.items.size() - l.holes + l.joining.size());
        auto j = l.joining.begin();
        for (Component* c : l.items) {
            if (!c) continue;
            while (j != l.joining.end() && (*j)->state()->serial_ < c->state()->serial_) merged.push_back(*j++);
            merged.push_back(c);
        }
        merged.insert(merged.end(), j, l.joining.end());
        // Positions have shifted, and joiners still hold kJoining, so every index is written anew
        // before set_listed can use it again.
        for (std::size_t i = 0; i < merged.size(); ++i) merged[i]->state()->*l.index = i;
        l.items.swap(merged);
        l.holes = 0;
        l.runs.clear();
        for (std::size_t i = 0; i < l.items.size(); ++i) append_run(l, *l.items[i], i + 1);
    }
    l.joining.clear();
}

// c is the list's item before `end`, after every run so far: its type's run grows to end, or
// a new one starts.
void World::append_run(RunList& l, Component& c, std::size_t end) {
    const ComponentRunLoop loop = c.state()->type_->*l.loop;
    // Runs store only their end. Components with loops A, A, B, A give ends 2, 3 and 4; the last A
    // starts a new run because creation order is kept over grouping.
    if (!l.runs.empty() && l.runs.back().loop == loop) l.runs.back().end = end;
    else l.runs.push_back({loop, end});
}

// Every component of the list in order, one run of a type at a time.
void World::run_list(const RunList& l) {
    // The pointer is taken once, so l.items must not be resized during the walk. set_listed keeps
    // to that, and tidy must not be called from a hook.
    Component* const* items = l.items.data();
    std::size_t begin = 0;
    for (const Run& r : l.runs) {
        r.loop(items + begin, r.end - begin);
        begin = r.end;
    }
}

// Calls the end-of-life hooks of a tree (children first), then frees it.
void World::release_tree(Object& o, bool parent_going) {
    // A copy, because the hooks of one child can change the list; a child already released no
    // longer resolves and is skipped.
    for (auto h : std::vector<ObjectHandle>(o.children_))
        if (Object* ch = get_even_if_destroying(h)) release_tree(*ch, true);
    // Index loop: an on_destroy may add components to the object.
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        Component* c = o.components_[i].get();
        if (c->state()->destroyed_) continue;
        // If the object was inactive, its on_disable already came with the deactivation or was
        // never due.
        if (c->state()->created_ && c->state()->enabled_ && o.active_in_hierarchy_) c->on_disable();
        if (c->state()->created_) c->on_destroy();
        c->state()->destroyed_ = true;
        routines_.stop_all(*c);
        if (physics_) physics_->component_removed(*c);
        unlist(*c);
    }
    // A parent going in the same release drops its whole child list with itself.
    if (Object* p = parent_going ? nullptr : get_even_if_destroying(o.parent_)) {
        auto& ch = p->children_;
        ch.erase(std::remove(ch.begin(), ch.end(), o.handle_), ch.end());
        // Takes this subtree's share out of the counts above it, the reverse of link_parent.
        if (o.listeners_) p->add_listeners(-static_cast<std::int64_t>(o.listeners_));
    }
    const std::uint32_t index = o.handle_.index;
    // From here the object's handles are dead, so the pruning below drops this one too. alloc_slot
    // raises the generation once more on reuse.
    ++generations_[index];
    if (generations_[index] == 0) ++generations_[index];
    TagBucket& bucket = tags_[o.tag_];
    // Prunes when more than 32 handles are stale and they exceed half the bucket: 33 stale out of
    // 65 are pruned, 33 out of 66 wait. This spreads the cost of the scan over many releases.
    if (++bucket.stale > 32 && bucket.stale * 2 > bucket.handles.size()) {
        std::erase_if(bucket.handles, [this](ObjectHandle h) { return !get_even_if_destroying(h); });
        bucket.stale = 0;
    }
    free_slots_.push_back(index);
    // Moved out first, so the slot is already null while the object's destructor runs.
    SlotPool<Object>::Ptr dead = std::move(slots_[index]);
    dead.reset();
}

void World::flush_destroys() {
    // An on_destroy may destroy further objects. They land in the emptied queue and are handled by
    // the next pass, so the queue is empty on return.
    while (!destroy_queue_.empty()) {
        std::vector<ObjectHandle> batch;
        batch.swap(destroy_queue_);
        for (auto h : batch)
            if (Object* o = get_even_if_destroying(h)) release_tree(*o);
    }
    if (physics_) physics_->destroys_flushed();
    compact_lists();
}

void World::run_starts() {
    if (pending_starts_.empty()) return;
    std::vector<Component*> batch;
    // Starts queued by an on_start go into the fresh list and wait for the next call.
    batch.swap(pending_starts_);
    // Usually queued in creation order already (a scene's load): a sort only when not.
    const auto first_made = [](Component* a, Component* b) {
        // Entries blanked by unlist sort to the end. Two nulls compare as equal, as a strict
        // ordering requires.
        if (!a || !b) return a != nullptr && b == nullptr;
        return a->state()->serial_ < b->state()->serial_;
    };
    if (!std::is_sorted(batch.begin(), batch.end(), first_made)) std::sort(batch.begin(), batch.end(), first_made);
    for (Component* c : batch) {
        if (!c) continue;
        // Cleared before the checks below, so a component passed over now can be queued again by
        // queue_start.
        c->state()->start_pending_ = false;
        if (c->state()->started_ || c->state()->destroyed_) continue;
        if (!c->state()->enabled_ || !c->state()->object_->active_in_hierarchy_ || c->state()->object_->destroying_)
            continue;  // queued again when enabled
        c->state()->started_ = true;
        if (has_hook(c->state()->type_, &TypeInfo::has_start)) c->on_start();
        // on_start may have disabled or destroyed its owner; relist goes by the state it finds
        // now.
        relist(*c);
    }
}

void World::run_physics_steps() {
    // Components that became runnable since the last step join here; one that becomes runnable
    // during the walk waits for the next step.
    tidy(physics_run_);
    run_list(physics_run_);
}

void World::run_frames() {
    tidy(frame_run_);
    run_list(frame_run_);
}

void World::send_app_pause(bool paused) {
    // The size is fixed up front, so components added by a hook are not called in this round. The
    // list is indexed afresh each time because attach may reallocate it.
    const std::size_t n = all_list_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = all_list_[i];
        if (c && c->state()->created_ && c->state()->enabled_ && c->state()->object_->active_in_hierarchy_ &&
            !c->state()->object_->destroying_)
            c->on_app_pause(paused);
    }
}

void World::dispatch_contact(Object& a, Object& b, ContactKind kind) {
    // Calls a's components with b as the argument; for b's side the caller must dispatch with the
    // two swapped.
    if (a.destroying_ || !a.active_in_hierarchy_) return;
    // Index loop: a handler may add components to the object.
    for (std::size_t i = 0; i < a.components_.size(); ++i) {
        Component* c = a.components_[i].get();
        // Repeated for each component, since a handler may have destroyed or deactivated a. If b
        // is being destroyed, the next line ends the dispatch.
        if (c->state()->destroyed_ || !c->state()->created_ || a.destroying_ || !a.active_in_hierarchy_) continue;
        if (b.destroying_) return;
        switch (kind) {
            case ContactKind::TriggerEnter: c->on_trigger_enter(b); break;
            case ContactKind::TriggerExit: c->on_trigger_exit(b); break;
            case ContactKind::CollisionEnter: c->on_collision_enter(b); break;
            case ContactKind::CollisionExit: c->on_collision_exit(b); break;
            case ContactKind::TriggerLost: c->on_trigger_lost(b); break;
            case ContactKind::CollisionLost: c->on_collision_lost(b); break;
        }
    }
}

void World::set_scene_list(std::vector<std::string> names, std::function<std::string(const std::string&)> file_of) {
    scene_list_ = std::move(names);
    scene_file_of_ = std::move(file_of);
}

int World::scene_index() const {
    for (std::size_t i = 0; i < scene_list_.size(); ++i)
        if (scene_list_[i] == scene_name_) return static_cast<int>(i);
    return -1;
}

void World::load_scene(std::string_view name) {
    if (std::find(scene_list_.begin(), scene_list_.end(), name) == scene_list_.end()) {
        game_.log().fault("scene '" + std::string(name) + "' is not in the game's scene list; not loaded");
        return;
    }
    // Only recorded here, so the calling component is not freed under its own feet. A later
    // request before the load replaces this one.
    pending_scene_ = std::string(name);
}

void World::load_scene(int index) {
    if (index < 0 || index >= static_cast<int>(scene_list_.size())) {
        game_.log().fault("scene index " + std::to_string(index) + " is out of range; not loaded");
        return;
    }
    pending_scene_ = scene_list_[static_cast<std::size_t>(index)];
}

void World::run_pending_scene_load() {
    if (pending_scene_.empty()) return;
    std::string name;
    // Emptied before loading, so a hook of the new scene can ask for another one and have it kept
    // for the next call.
    name.swap(pending_scene_);
    try {
        load_scene_now(name);
    } catch (const std::exception& e) {
        game_.log().fault(e.what());
        // A failed load may have left the old scene already gone, so the game quits with code 1
        // instead of running on.
        game_.request_quit(1);
    }
}

void World::load_scene_now(const std::string& name) {
    load_scene_file(scene_file_of_ ? scene_file_of_(name) : name + ".json", name);
}

void World::load_scene_file(const std::string& file, const std::string& name) {
    // Throws before anything changes.
    load_scene_data(SceneBuilder::parse_scene(with_field_settings(read_json_document(file), game_.options().field_settings, file),
                                              file, registry_),
                    name);
}

void World::load_scene_data(const SceneData& data, const std::string& name) {
    const std::string& file = data.file;
    // Everything not kept alive goes, with its hooks, before the new scene exists.
    for (auto& o : slots_)
        if (o && !o->keep_alive_ && o->parent_.empty() && !o->destroying_) destroy(*o);
    // Frees the old objects at once, so this must not be reached from one of their hooks.
    flush_destroys();
    // A load is a pause anyway: the store's checkpoint happens here, not inside a frame.
    game_.prefs().flush();
    SceneBuilder builder(*this, file);
    std::vector<Object*> roots = builder.build_scene_checked(data, game_.options().documents.get());  // nothing has run yet
    scene_name_ = data.name.empty() ? name : data.name;
    // A name given by the caller wins over the one in the data, which serves when the argument is
    // empty.
    if (!name.empty()) scene_name_ = name;
    // Replaced before activation, so an on_create in the new scene already finds its templates.
    templates_ = data.templates;
    game_.trace_event({{"event", "scene_load"}, {"scene", scene_name_}});
    game_.log().info("scene " + scene_name_ + " loaded");
    activate_trees(roots);
    // Objects kept alive from the previous scene are told as well. New components have had
    // on_create and on_enable by now, but their on_start waits for run_starts.
    const std::size_t n = all_list_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = all_list_[i];
        if (c && c->state()->created_ && c->state()->enabled_ && c->state()->object_->active_in_hierarchy_ &&
            !c->state()->object_->destroying_)
            c->on_scene_loaded(scene_name_);
    }
}

std::shared_ptr<const TemplateData> World::find_template(std::string_view name) const {
    auto it = templates_.find(std::string(name));
    // The shared pointer keeps the template valid for its holder after a later load replaces
    // templates_.
    return it == templates_.end() ? nullptr : it->second;
}

Object* World::instantiate(const Prefab& prefab) {
    // A template starts at the origin without rotation; a live object is cloned where it stands.
    if (prefab.template_data()) return instantiate(prefab, Vec3(0), Quat(1, 0, 0, 0));
    Object* src = prefab.object().get();
    if (!src) return nullptr;
    return instantiate(prefab, src->position(), src->rotation());
}

Object* World::instantiate(const Prefab& prefab, const Vec3& position, const Quat& rotation, Object* parent) {
    SceneBuilder builder(*this, "");
    Object* root = nullptr;
    try {
        // If the prefab has neither template data nor a live object, root stays null and so does
        // the result.
        if (prefab.template_data()) root = builder.build_template(*prefab.template_data(), parent);
        else if (Object* src = prefab.object().get()) root = builder.clone_object(*src, parent);
    } catch (const std::exception& e) {
        game_.log().fault(std::string("clone failed: ") + e.what());
        return nullptr;
    }
    if (!root) return nullptr;
    // Placed after parenting and before activation, so on_create and on_enable see the final
    // position and rotation.
    root->set_position(position);
    root->set_rotation(rotation);
    game_.trace_event({{"event", "clone"}, {"object", root->path()}, {"from", prefab.name()}});
    activate_tree(*root);
    return root;
}

}  // namespace kedai
