/*
 * Polls the animator's kick trigger counts and shows the hitbox for a short time whenever their
 * sum changes.
 */
#include "player/KickHitbox.h"

#include "engine/Registry.h"

namespace kedai {

int KickHitbox::kick_count() const {
    const Animator* a = anim.get();
    if (!a) return 0;
    return a->trigger_count("kick") + a->trigger_count("kick2") + a->trigger_count("kick3") + a->trigger_count("kick4");
}

void KickHitbox::on_start() {
    // Takes the starting count as the baseline, so earlier kicks do not show the box.
    kicks_seen_ = kick_count();
    if (Object* h = hitbox.get()) h->set_active(false);
}

void KickHitbox::on_frame() {
    const int n = kick_count();
    if (n == kicks_seen_) return;
    kicks_seen_ = n;
    Object* h = hitbox.get();
    if (!h) {
        log_missing("hitbox");
        return;
    }
    h->set_active(true);
    // Restarts the timer: with 0.3 seconds, a second kick at 0.2 keeps the box up until 0.5.
    stop_routines("hide_later");
    start_routine("hide_later", hide_later());
}

Routine KickHitbox::hide_later() {
    co_await wait_seconds(seconds);
    if (Object* h = hitbox.get()) h->set_active(false);
}

void KickHitbox::describe(TypeBuilder<KickHitbox>& t) {
    t.required("anim", &KickHitbox::anim).required("hitbox", &KickHitbox::hitbox).field("seconds", &KickHitbox::seconds);
}

}  // namespace kedai
