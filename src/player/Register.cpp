/*
 * Enters the component classes of the player folder into the registry, pairing each class with a
 * string spelled exactly like it. A class and its string are set on one line, so a new component
 * needs its header included above and a line here.
 */
#include "engine/Registry.h"
#include "player/BTNSummon.h"
#include "player/ButtonSummon.h"
#include "player/GANTI_PLAYER.h"
#include "player/HeightFollower.h"
#include "player/KickHitbox.h"
#include "player/PlatformMover.h"
#include "player/PlayerControlFps.h"
#include "player/PlayerSave.h"
#include "player/Player_AI_mode.h"
#include "player/Reward_Checkpoint.h"
#include "player/WaypointMover.h"
#include "player/btn_summon.h"
#include "player/buttonSKILL.h"
#include "player/button_skiplevel_rewardvideo.h"
#include "player/cooldownbutton.h"
#include "player/logicOBJECT.h"
#include "player/shop_skill.h"

namespace kedai {

// The component types of this module, each under its own name.
void register_player_components(Registry& r) {
    r.add<PlayerSave>("PlayerSave");
    r.add<PlayerControlFps>("PlayerControlFps");
    r.add<GANTI_PLAYER>("GANTI_PLAYER");
    r.add<Reward_Checkpoint>("Reward_Checkpoint");
    // Declared in Reward_Checkpoint.h beside the reward panel, which is why it has no include of
    // its own.
    r.add<checkpoint>("checkpoint");
    r.add<PlatformMover>("PlatformMover");
    r.add<HeightFollower>("HeightFollower");
    r.add<Player_AI_mode>("Player_AI_mode");
    r.add<logicOBJECT>("logicOBJECT");
    r.add<WaypointMover>("WaypointMover");
    r.add<KickHitbox>("KickHitbox");
    r.add<buttonSKILL>("buttonSKILL");
    r.add<shop_skill>("shop_skill");
    r.add<cooldownbutton>("cooldownbutton");
    // BTNSummon, btn_summon and ButtonSummon are three separate classes from three headers, so
    // case and underscores in these strings matter.
    r.add<BTNSummon>("BTNSummon");
    r.add<btn_summon>("btn_summon");
    r.add<ButtonSummon>("ButtonSummon");
    r.add<button_skiplevel_rewardvideo>("button_skiplevel_rewardvideo");
}

}  // namespace kedai
