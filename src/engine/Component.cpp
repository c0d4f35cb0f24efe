/*
 * Gives components their route to the engine: nearly every call here starts at the component's
 * record, takes the object in it, and goes on to that object's world and the world's services or
 * routine scheduler. Components therefore hold no service pointers of their own. Anything that
 * goes through the object needs a component attached to one, since a detached record's object is
 * null.
 */
#include "engine/Component.h"

#include "core/Log.h"
#include "engine/Registry.h"

namespace kedai {

namespace {
// What a component made outside any World reads (see Component::state); never written: only a
// World's pools attach components, and each of those has a record of its own.
const ComponentState kDetached;
}  // namespace

// The cast only meets state()'s non-const return type; kDetached is itself const, so writing
// through this pointer is undefined behaviour.
ComponentState* Component::detached_state() { return const_cast<ComponentState*>(&kDetached); }

World& Component::world() const { return state()->object_->world(); }
Game& Component::game() const { return state()->object_->world().game(); }
Context& Component::context() const { return *world().services().context; }
Preferences& Component::prefs() const { return *world().services().prefs; }
const Time& Component::time() const { return *world().services().time; }
const Input& Component::input() const { return *world().services().input; }
Random& Component::random() const { return *world().services().random; }
const std::string& Component::scene_name() const { return world().scene_name(); }

// A detached record has no type, so the fallback is a static string, which keeps the returned
// reference valid.
const std::string& Component::type_name() const {
    static const std::string unknown = "Component";
    return state()->type_ ? state()->type_->name : unknown;
}

void Component::set_enabled(bool enabled) { world().set_enabled(*this, enabled); }

bool Component::active_and_enabled() const {
    const ComponentState& s = *state();
    return s.enabled_ && !s.destroyed_ && s.object_->active_in_hierarchy() && !s.object_->destroying();
}

// The enabled flag is not tested, so a disabled component on an active object can still start
// routines.
void Component::start_routine(std::string_view name, Routine routine) {
    const ComponentState& s = *state();
    if (s.destroyed_ || s.object_->destroying() || !s.object_->active_in_hierarchy()) return;  // routines need an active object
    world().routines().start(*this, name, std::move(routine));
}
void Component::stop_routines(std::string_view name) { world().routines().stop(*this, name); }
void Component::stop_all_routines() { world().routines().stop_all(*this); }
bool Component::routine_running(std::string_view name) const { return world().routines().running(*this, name); }

void Component::log_info(std::string_view text) const { world().services().log->info(text); }
void Component::log_error(std::string_view text) const { world().services().log->error(text); }
// Only logs; the caller must skip the step itself. Type Door, path a/b and field target give: Door
// on 'a/b': reference 'target' is empty; step skipped.
void Component::log_missing(std::string_view field) const {
    world().services().log->fault(type_name() + " on '" + object().path() + "': reference '" + std::string(field) +
                                  "' is empty; step skipped");
}

ObjectRef Component::self_ref() const { return ObjectRef(state()->object_); }

}  // namespace kedai
