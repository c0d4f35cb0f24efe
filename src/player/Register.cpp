#include "engine/Registry.h"
#include "player/GANTI_PLAYER.h"
#include "player/PlatformMover.h"
#include "player/PlayerControlFps.h"
#include "player/PlayerSave.h"
#include "player/Reward_Checkpoint.h"
#include "player/logicOBJECT.h"

namespace kedai {

// The component types of this module, each under its own name.
void register_player_components(Registry& r) {
    r.add<PlayerSave>("PlayerSave");
    r.add<PlayerControlFps>("PlayerControlFps");
    r.add<GANTI_PLAYER>("GANTI_PLAYER");
    r.add<Reward_Checkpoint>("Reward_Checkpoint");
    r.add<checkpoint>("checkpoint");
    r.add<PlatformMover>("PlatformMover");
    r.add<logicOBJECT>("logicOBJECT");
}

}  // namespace kedai
