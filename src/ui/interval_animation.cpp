/*
 * Sets an animator trigger on pause and ignores resume; the animator is looked up at each pause,
 * and its absence is logged.
 */
#include "ui/interval_animation.h"

#include "engine/Registry.h"
#include "engine/components/Rendering.h"

namespace kedai {

void interval_animation::on_app_pause(bool paused) {
    if (!paused) return;
    if (Animator* a = get_component<Animator>()) a->set_trigger("nonaktif");
    else log_missing("anim");
}

void interval_animation::describe(TypeBuilder<interval_animation>& t) { (void)t; }

}  // namespace kedai
