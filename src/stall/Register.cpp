/*
 * Tells the engine's registry which component types the stall has, pairing each C++ class with the
 * string it is registered under. One function holds the whole list and keeps no state of its own,
 * so a new component needs its header included here and one more add line. In every line the
 * string spells the class name exactly, capitals included.
 */
#include "engine/Registry.h"
#include "stall/NPCjalanbiasa.h"
#include "stall/NPCpembeli.h"
#include "stall/PlayerInventory.h"
#include "stall/PlayerShop.h"
#include "stall/SkinPlayer.h"
#include "stall/StallDayBot.h"
#include "stall/StallDaySummary.h"
#include "stall/StallStockText.h"
#include "stall/StallSunlight.h"
#include "stall/SummonNPC.h"
#include "stall/UIjamsiangmalam.h"
#include "stall/antarBAKSO.h"
#include "stall/kursiPEMBELI.h"
#include "stall/pilihBAKSO.h"
#include "stall/playerShopUnlock.h"
#include "stall/playerUi.h"
#include "stall/randomBAJUnpc.h"

namespace kedai {

// The component types of this module, each under its own name.
void register_stall_components(Registry& r) {
    r.add<PlayerInventory>("PlayerInventory");
    r.add<PlayerShop>("PlayerShop");
    r.add<SkinPlayer>("SkinPlayer");
    r.add<playerShopUnlock>("playerShopUnlock");
    r.add<playerUi>("playerUi");
    r.add<StallStockText>("StallStockText");
    r.add<StallSunlight>("StallSunlight");
    r.add<NPCpembeli>("NPCpembeli");
    r.add<SummonNPC>("SummonNPC");
    r.add<NPCjalanbiasa>("NPCjalanbiasa");
    r.add<randomBAJUnpc>("randomBAJUnpc");
    r.add<UIjamsiangmalam>("UIjamsiangmalam");
    r.add<pilihBAKSO>("pilihBAKSO");
    r.add<antarBAKSO>("antarBAKSO");
    r.add<kursiPEMBELI>("kursiPEMBELI");
    r.add<StallDayBot>("StallDayBot");
    r.add<StallDaySummary>("StallDaySummary");
}

}  // namespace kedai
