/*
 * Copies the position of a tagged object, plus an offset, onto its own object each frame.
 */
#include "player/WaypointMover.h"

#include "core/PlayerFlags.h"
#include "engine/Registry.h"

namespace kedai {

void WaypointMover::on_frame() {
    if (only_while_alive && !ctx<PlayerFlags>().bisajalan) return;
    // Searched anew each frame, so a tag moved to another character is followed. The offset
    // ignores the leader's rotation.
    if (Object* leader = world().find_with_tag(follow_tag)) object().set_position(leader->position() + offset);
}

void WaypointMover::describe(TypeBuilder<WaypointMover>& t) {
    t.field("follow_tag", &WaypointMover::follow_tag)
        .field("offset", &WaypointMover::offset)
        .field("only_while_alive", &WaypointMover::only_while_alive);
}

}  // namespace kedai
