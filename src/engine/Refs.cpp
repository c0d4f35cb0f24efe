/*
 * Looks objects up by handle on each call instead of keeping pointers; a reference built from null
 * has no world and reads as nullptr.
 */
#include "engine/Refs.h"

#include "engine/Component.h"
#include "engine/SceneBuilder.h"
#include "engine/World.h"

namespace kedai {

ObjectRef::ObjectRef(Object* o) : world_(o ? &o->world() : nullptr), handle_(o ? o->handle() : ObjectHandle{}) {}

Object* ObjectRef::get() const { return world_ ? world_->get(handle_) : nullptr; }

std::string Prefab::name() const {
    if (template_) return template_->name;
    if (Object* o = object_.get()) return o->name();
    return "";
}

}  // namespace kedai
