/*
 * Sells stock and upgrades against the money in StallRecord. The button methods supply a price, a
 * reference into the record and a preference key to buy_stock or buy_level, which check the money,
 * change the record, save both values and show a notice. The clothing upgrade follows the same
 * steps by itself because its price is fixed and its limit differs. The keys match those
 * PlayerInventory::on_start reads, so purchases survive a restart.
 */
#include "stall/PlayerShop.h"

#include "core/Money.h"
#include "core/StallRecord.h"
#include "engine/Game.h"
#include "engine/Registry.h"

namespace kedai {

void PlayerShop::on_enable() { load_money(ctx<StallRecord>(), prefs()); }

void PlayerShop::notice(const Prefab& p, const char* field) {
    // An unset prefab is logged under its field name in place of the notice; the purchase itself
    // is not affected.
    if (!p) {
        log_missing(field);
        return;
    }
    world().instantiate(p, object().position(), object().rotation());
}

// stock refers to the field in the record, so the new amount is usable at once. key must name that
// same field, or the saved value would load into another one.
void PlayerShop::buy_stock(int price, int& stock, const char* key) {
    auto& r = ctx<StallRecord>();
    // Having exactly the price is enough: 500 buys a 500 item and leaves 0.
    if (r.UANG < price) {
        notice(KURANG_UANG, "KURANG_UANG");
        return;
    }
    r.UANG -= price;
    stock += 1;
    prefs().set_int(key, stock);
    prefs().set_int("UANG", r.UANG);
    notice(BERHASIL_BELI, "BERHASIL_BELI");
}

void PlayerShop::buy_level(const int* prices, int count, int& level, const char* key) {
    // Guards the table index below. With five prices, levels 1 to 5 can be raised and level 6
    // returns without a notice; count must equal the table's length.
    if (level < 1 || level > count) return;
    auto& r = ctx<StallRecord>();
    // The price belongs to the level being left: BAKSO level 2 pays prices[1], 100000, and becomes
    // 3.
    const int price = prices[level - 1];
    if (r.UANG < price) {
        notice(KURANG_UANG, "KURANG_UANG");
        return;
    }
    r.UANG -= price;
    level += 1;
    prefs().set_int("UANG", r.UANG);
    prefs().set_int(key, level);
    notice(BERHASIL_BELI, "BERHASIL_BELI");
}

void PlayerShop::BELI_TOGE() { buy_stock(500, ctx<StallRecord>().stokTOGE, "stokTOGE"); }
void PlayerShop::BELI_BIHUN() { buy_stock(500, ctx<StallRecord>().stokBIHUN, "stokBIHUN"); }
void PlayerShop::BELI_MIE() { buy_stock(500, ctx<StallRecord>().stokMIE, "stokMIE"); }
void PlayerShop::BELI_PANGSIT() { buy_stock(500, ctx<StallRecord>().stokPANGSIT, "stokPANGSIT"); }
// Bowl stock costs more with a higher number, from 8000 for number 1 to 20000 for number 6.
void PlayerShop::BELI_STOK_BAKSO1() { buy_stock(8000, ctx<StallRecord>().stokBAKSO1, "stokBAKSO1"); }
void PlayerShop::BELI_STOK_BAKSO2() { buy_stock(9000, ctx<StallRecord>().stokBAKSO2, "stokBAKSO2"); }
void PlayerShop::BELI_STOK_BAKSO3() { buy_stock(10500, ctx<StallRecord>().stokBAKSO3, "stokBAKSO3"); }
void PlayerShop::BELI_STOK_BAKSO4() { buy_stock(14000, ctx<StallRecord>().stokBAKSO4, "stokBAKSO4"); }
void PlayerShop::BELI_STOK_BAKSO5() { buy_stock(17000, ctx<StallRecord>().stokBAKSO5, "stokBAKSO5"); }
void PlayerShop::BELI_STOK_BAKSO6() { buy_stock(20000, ctx<StallRecord>().stokBAKSO6, "stokBAKSO6"); }

void PlayerShop::BELI_UPGRADE_BAKSO() {
    static constexpr int prices[] = {50000, 100000, 150000, 200000, 250000};
    buy_level(prices, 5, ctx<StallRecord>().BAKSOSUDAHLEVELBERAPA, "BAKSOSUDAHLEVELBERAPA");
}

void PlayerShop::BELI_UPGRADE_KECEPATANMASAK() {
    static constexpr int prices[] = {20000, 40000, 60000, 80000, 100000};
    buy_level(prices, 5, ctx<StallRecord>().KECEPATANMASAKLEVELBERAPA, "KECEPATANMASAKLEVELBERAPA");
}

void PlayerShop::BELI_UPGRADE_LEVEL_MEJA() {
    // Three steps lead to level 4, where NPCpembeli::on_enable gives a patience of 220. Customers
    // already active keep the patience they had.
    static constexpr int prices[] = {80000, 125000, 250000};
    buy_level(prices, 3, ctx<StallRecord>().MEJALEVELBERAPA, "MEJALEVELBERAPA");
}

void PlayerShop::BELI_UPGRADE_LEVEL_BAJU() {
    auto& r = ctx<StallRecord>();
    // The last sale raises the maximum from 11 to 12. From then on the button shows the same
    // notice as for too little money.
    if (r.maksimalSKINPLAYER > 11 || r.UANG < 25000) {
        notice(KURANG_UANG, "KURANG_UANG");
        return;
    }
    r.UANG -= 25000;
    r.maksimalSKINPLAYER += 1;
    prefs().set_int("UANG", r.UANG);
    prefs().set_int("maksimalSKINPLAYER", r.maksimalSKINPLAYER);
    notice(BERHASIL_BELI, "BERHASIL_BELI");
}

// Registers the two notice prefabs and the purchase methods by name; the shared helpers stay
// private to the class.
void PlayerShop::describe(TypeBuilder<PlayerShop>& t) {
    t.field("BERHASIL_BELI", &PlayerShop::BERHASIL_BELI)
        .field("KURANG_UANG", &PlayerShop::KURANG_UANG)
        .op("BELI_TOGE", &PlayerShop::BELI_TOGE)
        .op("BELI_BIHUN", &PlayerShop::BELI_BIHUN)
        .op("BELI_MIE", &PlayerShop::BELI_MIE)
        .op("BELI_PANGSIT", &PlayerShop::BELI_PANGSIT)
        .op("BELI_STOK_BAKSO1", &PlayerShop::BELI_STOK_BAKSO1)
        .op("BELI_STOK_BAKSO2", &PlayerShop::BELI_STOK_BAKSO2)
        .op("BELI_STOK_BAKSO3", &PlayerShop::BELI_STOK_BAKSO3)
        .op("BELI_STOK_BAKSO4", &PlayerShop::BELI_STOK_BAKSO4)
        .op("BELI_STOK_BAKSO5", &PlayerShop::BELI_STOK_BAKSO5)
        .op("BELI_STOK_BAKSO6", &PlayerShop::BELI_STOK_BAKSO6)
        .op("BELI_UPGRADE_BAKSO", &PlayerShop::BELI_UPGRADE_BAKSO)
        .op("BELI_UPGRADE_KECEPATANMASAK", &PlayerShop::BELI_UPGRADE_KECEPATANMASAK)
        .op("BELI_UPGRADE_LEVEL_MEJA", &PlayerShop::BELI_UPGRADE_LEVEL_MEJA)
        .op("BELI_UPGRADE_LEVEL_BAJU", &PlayerShop::BELI_UPGRADE_LEVEL_BAJU);
}

}  // namespace kedai
