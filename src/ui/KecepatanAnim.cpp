/*
 * Passes a configured playback speed to the object's animator at start.
 */
#include "ui/KecepatanAnim.h"

#include "engine/Registry.h"
#include "engine/components/Rendering.h"

namespace kedai {

void KecepatanAnim::on_start() {
    if (kecepatananim == 0) {
        // Only the field becomes 1; the animator is not looked up, so a missing one is not logged
        // here.
        kecepatananim = 1;
        return;
    }
    if (Animator* a = get_component<Animator>()) a->speed = kecepatananim;
    else log_missing("anim");
}

void KecepatanAnim::describe(TypeBuilder<KecepatanAnim>& t) { t.field("kecepatananim", &KecepatanAnim::kecepatananim); }

}  // namespace kedai
