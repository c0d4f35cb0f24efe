#include "engine/Registry.h"
#include "player/PlayerSave.h"

namespace kedai {

// The component types of this module, each under its own name.
void register_player_components(Registry& r) { r.add<PlayerSave>("PlayerSave"); }

}  // namespace kedai
