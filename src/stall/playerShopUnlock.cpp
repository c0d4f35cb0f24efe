/*
 * Hides its own object when the saved high score equals or passes the needed score; the check runs
 * only on activation, not while the cover is showing.
 */
#include "stall/playerShopUnlock.h"

#include "core/PlayerSaveRecord.h"
#include "engine/Game.h"
#include "engine/Registry.h"

namespace kedai {

void playerShopUnlock::on_enable() {
    if (ctx<PlayerSaveRecord>().highscoresave >= scoreharusberapa) object().set_active(false);
}

void playerShopUnlock::describe(TypeBuilder<playerShopUnlock>& t) {
    t.field("scoreharusberapa", &playerShopUnlock::scoreharusberapa);
}

}  // namespace kedai
