/*
 * Switches an animator on and off by the distance to the player, using references looked up once
 * at start.
 */
#include "ui/animatorDETECT.h"

#include <glm/geometric.hpp>

#include "engine/Registry.h"
#include "engine/components/Rendering.h"

namespace kedai {

void animatorDETECT::on_start() {
    if (Object* p = world().find_with_tag("PLAYER")) player_go = ObjectRef(p);
    else log_missing("player_go");
    anim = Ref<Animator>(get_component<Animator>());
    Animator* a = anim.get();
    if (!a) {
        // With no animator there is nothing to switch, so the per-frame check is turned off.
        set_enabled(false);
        return;
    }
    a->speed = ANIMSPEED + 1;
}

void animatorDETECT::on_frame() {
    Animator* a = anim.get();
    Object* p = player_go.get();
    // If the player is gone, the animator keeps its last state.
    if (!a || !p) return;
    a->set_enabled(glm::distance(object().position(), p->position()) <= kRange);
}

void animatorDETECT::describe(TypeBuilder<animatorDETECT>& t) {
    t.field("ANIMSPEED", &animatorDETECT::ANIMSPEED)
        .field("anim", &animatorDETECT::anim)
        .field("player_go", &animatorDETECT::player_go);
}

}  // namespace kedai
