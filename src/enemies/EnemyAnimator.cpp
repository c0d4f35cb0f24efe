/*
 * Sets an enemy model's playback speed once at start, then checks the distance to the player each
 * frame to enable or disable the Animator and start delayed attack triggers. on_frame looks the
 * player up again when its reference is empty.
 */
#include "enemies/EnemyAnimator.h"

#include "engine/Random.h"
#include "engine/Registry.h"
#include "engine/components/Rendering.h"

namespace kedai {

void EnemyAnimator::on_start() {
    anim = Ref<Animator>(get_component<Animator>());
    if (Object* p = world().find_with_tag("PLAYER")) player_go = ObjectRef(p);
    Animator* a = anim.get();
    if (!a) {
        log_missing("anim");
        return;
    }
    // The highest flag set wins: level1 with level3 gives 2. With none set, the Animator keeps its
    // own speed as the base.
    if (level1) a->speed = 1;
    if (level2) a->speed = 1.5f;
    if (level3) a->speed = 2;
    if (level4) a->speed = 2.5f;
    if (level5) a->speed = 3;
    a->speed += random().range(0.0f, 0.35f);
}

void EnemyAnimator::on_frame() {
    Object* p = player_go.get();
    if (!p) {
        p = world().find_with_tag("PLAYER");
        if (!p) return;
        player_go = ObjectRef(p);
    }
    Animator* a = anim.get();
    if (!a) return;
    if (glm::distance(object().position(), p->position()) <= 50.0f) {
        a->set_enabled(true);
        start_routine("attack", attack());
    } else {
        a->set_enabled(false);
    }
}

Routine EnemyAnimator::attack() {
    co_await wait_seconds(static_cast<float>(random().range(0, 5)));
    // Fetched again after the wait, since the Animator may have gone meanwhile.
    if (Animator* a = anim.get()) a->set_trigger("attack");
}

void EnemyAnimator::describe(TypeBuilder<EnemyAnimator>& t) {
    t.field("player_go", &EnemyAnimator::player_go)
        .field("anim", &EnemyAnimator::anim)
        .field("level1", &EnemyAnimator::level1)
        .field("level2", &EnemyAnimator::level2)
        .field("level3", &EnemyAnimator::level3)
        .field("level4", &EnemyAnimator::level4)
        .field("level5", &EnemyAnimator::level5);
}

}  // namespace kedai
