/*
 * Relies on on_create storing the animator before on_enable reads it; an empty reference is logged
 * at each activation.
 */
#include "ui/resetanim.h"

#include "engine/Registry.h"
#include "engine/components/Rendering.h"

namespace kedai {

void resetanim::on_create() { anim = Ref<Animator>(get_component<Animator>()); }

void resetanim::on_enable() {
    if (Animator* a = anim.get()) a->set_trigger("reset");
    else log_missing("anim");
}

void resetanim::describe(TypeBuilder<resetanim>& t) { t.field("anim", &resetanim::anim); }

}  // namespace kedai
