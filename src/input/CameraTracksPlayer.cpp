/*
 * Follows the object tagged "PLAYER" at the horizontal distance found at the start. A routine
 * waits, looks the object up and stores both offsets; until player refers to an object, on_frame
 * returns early. After that each frame hands the offsets and the carried velocity to
 * follow_offset_step.
 */
#include "input/CameraTracksPlayer.h"

#include "engine/Registry.h"
#include "engine/Time.h"
#include "input/FollowOffset.h"

namespace kedai {

void CameraTracksPlayer::on_start() { start_routine("mulaifollow", mulaifollow()); }

Routine CameraTracksPlayer::mulaifollow() {
    co_await wait_seconds(0.1f);
    Object* p = world().find_with_tag("PLAYER");
    if (!p) {
        log_missing("player_go");
        co_return;
    }
    player_go = ObjectRef(p);
    player = player_go;
    const Vec3 own = object().position();
    // Own position minus the player's: a camera at x 3 and a player at x 1 give 2, which the step
    // later adds back to the player's x.
    offsetX = own.x - p->position().x;
    offsetZ = own.z - p->position().z;
}

void CameraTracksPlayer::on_frame() {
    Object* p = player.get();
    if (!p) return;
    follow_offset_step(object(), *p, offsetX, offsetZ, velocity, dampTime, time().delta_time());
}

void CameraTracksPlayer::describe(TypeBuilder<CameraTracksPlayer>& t) {
    t.field("player", &CameraTracksPlayer::player)
        .field("offsetX", &CameraTracksPlayer::offsetX)
        .field("offsetZ", &CameraTracksPlayer::offsetZ)
        .field("dampTime", &CameraTracksPlayer::dampTime)
        .field("velocity", &CameraTracksPlayer::velocity)
        .field("player_go", &CameraTracksPlayer::player_go);
}

}  // namespace kedai
