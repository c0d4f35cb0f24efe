/*
 * Sends a trigger to the animator on each activation and keeps no state, so there are no fields to
 * describe.
 */
#include "ui/animreset.h"

#include "engine/Registry.h"
#include "engine/components/Rendering.h"

namespace kedai {

void animreset::on_enable() {
    if (Animator* a = get_component<Animator>()) a->set_trigger("reset");
    else log_missing("anim");
}

void animreset::describe(TypeBuilder<animreset>& t) { (void)t; }

}  // namespace kedai
