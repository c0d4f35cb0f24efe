/*
 * Follows the target in player_go at the horizontal distance measured shortly after the start. The
 * routine copies the target to player, stores the offsets and then sets endSEARCH, which lets
 * on_frame begin moving the object. With no target it logs and ends without trying again.
 */
#include "input/FollowPosisiTarget.h"

#include "engine/Registry.h"
#include "engine/Time.h"
#include "input/FollowOffset.h"

namespace kedai {

void FollowPosisiTarget::on_start() { start_routine("mulaifollow", mulaifollow()); }

Routine FollowPosisiTarget::mulaifollow() {
    co_await wait_seconds(0.1f);
    Object* p = player_go.get();
    if (!p) {
        log_missing("player_go");
        co_return;
    }
    player = player_go;
    const Vec3 own = object().position();
    offsetX = own.x - p->position().x;
    offsetZ = own.z - p->position().z;
    // Set last, once the offsets are known. player may already be set before the routine runs, and
    // following it then would use offsets not yet measured.
    endSEARCH = true;
}

void FollowPosisiTarget::on_frame() {
    Object* p = player.get();
    if (!endSEARCH || !p) return;
    follow_offset_step(object(), *p, offsetX, offsetZ, velocity, dampTime, time().delta_time());
}

void FollowPosisiTarget::describe(TypeBuilder<FollowPosisiTarget>& t) {
    t.field("player", &FollowPosisiTarget::player)
        .field("offsetX", &FollowPosisiTarget::offsetX)
        .field("offsetZ", &FollowPosisiTarget::offsetZ)
        .field("dampTime", &FollowPosisiTarget::dampTime)
        .field("velocity", &FollowPosisiTarget::velocity)
        .field("player_go", &FollowPosisiTarget::player_go)
        .field("endSEARCH", &FollowPosisiTarget::endSEARCH);
}

}  // namespace kedai
