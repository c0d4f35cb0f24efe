#include "stall/playerShopUnlock.h"

#include "core/Records.h"
#include "engine/Game.h"
#include "engine/Registry.h"

namespace kedai {

void playerShopUnlock::on_enable() {
    if (records().PlayerSave.highscoresave >= scoreharusberapa) object().set_active(false);
}

void playerShopUnlock::describe(TypeBuilder<playerShopUnlock>& t) {
    t.field("scoreharusberapa", &playerShopUnlock::scoreharusberapa);
}

}  // namespace kedai
