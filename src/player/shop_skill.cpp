/*
 * Sells charges of one skill by raising a count in the preferences, the same count buttonSKILL
 * displays. The key ends in namaskill_nomor as text, so "2" pairs with NOMORBERAPA 2 but "02"
 * would not.
 */
#include "player/shop_skill.h"

#include "core/Money.h"
#include "core/StallRecord.h"
#include "engine/Registry.h"

namespace kedai {

void shop_skill::on_enable() {
    load_money(ctx<StallRecord>(), prefs());
    if (btn.empty()) btn = Ref<Button>(get_component<Button>());
    maxlevelskill = 999;
    skilllevel = prefs().get_int(key(), 0);
    if (skilllevel >= 999)
        if (Button* b = btn.get()) b->interactable = false;
    if (Text* t = text_hargajual.get()) t->text = "price : " + std::to_string(hargajual);
    else log_missing("text_hargajual");
}

void shop_skill::on_frame() { tes_ = prefs().get_int(key(), 0); }

void shop_skill::clone_here(const Prefab& p, const char* field) {
    if (!p) {
        log_missing(field);
        return;
    }
    world().instantiate(p, object().position(), object().rotation());
}

void shop_skill::BELI_SKILL() {
    // Reads the count afresh, since it may have changed after on_enable.
    skilllevel = prefs().get_int(key(), 0);
    harga = hargajual;
    // Checked before the money, so a press at the cap costs nothing.
    if (skilllevel >= maxlevelskill) {
        if (Button* b = btn.get()) b->interactable = false;
        return;
    }
    auto& st = ctx<StallRecord>();
    // Having exactly the price is enough to buy.
    if (st.UANG < hargajual) {
        clone_here(KURANG_UANG, "KURANG_UANG");
        return;
    }
    // The negative amount charges the price. The count then grows by one, from 3 to 4 for example.
    pay_money(st, prefs(), -hargajual);
    prefs().set_int(key(), skilllevel + 1);
    clone_here(BERHASIL_BELI, "BERHASIL_BELI");
}

void shop_skill::describe(TypeBuilder<shop_skill>& t) {
    using C = shop_skill;
    t.field("skilllevel", &C::skilllevel)
        .field("namaskill_nomor", &C::namaskill_nomor)
        .field("hargajual", &C::hargajual)
        .field("text_hargajual", &C::text_hargajual)
        .field("harga", &C::harga)
        .field("maxlevelskill", &C::maxlevelskill)
        .field("BERHASIL_BELI", &C::BERHASIL_BELI)
        .field("KURANG_UANG", &C::KURANG_UANG)
        .field("btn", &C::btn)
        .field("tes_", &C::tes_)
        .op("BELI_SKILL", &C::BELI_SKILL);
}

}  // namespace kedai
