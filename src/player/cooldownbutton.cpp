/*
 * Fires an animator trigger on a press; it keeps no timer and does not block further presses
 * itself.
 */
#include "player/cooldownbutton.h"

#include "engine/Registry.h"

namespace kedai {

void cooldownbutton::on_enable() {
    if (anim.empty()) anim = Ref<Animator>(get_component<Animator>());
}

void cooldownbutton::USESKILL() {
    if (Animator* a = anim.get()) a->set_trigger("klik");
    else log_missing("anim");
}

void cooldownbutton::describe(TypeBuilder<cooldownbutton>& t) {
    t.field("anim", &cooldownbutton::anim).op("USESKILL", &cooldownbutton::USESKILL);
}

}  // namespace kedai
