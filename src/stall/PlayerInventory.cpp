/*
 * Fills the shared StallRecord from the saved preferences and changes it when the player picks
 * extras, cooks or sleeps. The toggles set the pakai flags and the surcharge; MULAI_MASAK then
 * turns those choices into stock use and into the sudahpakai flags, which NPCpembeli::serve
 * compares with an order. Stock is saved as soon as a bowl is cooked. Sleeping runs as a routine
 * that moves the clock to 07:00, the time at which customers remove themselves.
 */
#include "stall/PlayerInventory.h"

#include "core/AdRecord.h"
#include "core/Money.h"
#include "core/StallRecord.h"
#include "engine/Game.h"
#include "engine/Registry.h"

namespace kedai {

void PlayerInventory::on_start() {
    auto& r = ctx<StallRecord>();
    auto& p = prefs();
    r.JAM = 7;
    r.JAM = p.get_int("JAM", 7);
    r.JAMSORE = 12;
    r.JAMSORE = p.get_int("JAMSORE", 12);
    // The selected bowl is not loaded from the preferences; each start begins with number 1.
    r.iniBAKSONOMORBERAPA = 1;
    load_money(r, p);
    // From here on the fallback is the record's own value, so a key that was not saved yet leaves
    // the field as it was.
    r.skinPLAYER = p.get_int("skinPLAYER", r.skinPLAYER);
    r.maksimalSKINPLAYER = p.get_int("maksimalSKINPLAYER", r.maksimalSKINPLAYER);
    r.stokBAKSO1 = p.get_int("stokBAKSO1", r.stokBAKSO1);
    r.stokBAKSO2 = p.get_int("stokBAKSO2", r.stokBAKSO2);
    r.stokBAKSO3 = p.get_int("stokBAKSO3", r.stokBAKSO3);
    r.stokBAKSO4 = p.get_int("stokBAKSO4", r.stokBAKSO4);
    r.stokBAKSO5 = p.get_int("stokBAKSO5", r.stokBAKSO5);
    r.stokBAKSO6 = p.get_int("stokBAKSO6", r.stokBAKSO6);
    r.stokTOGE = p.get_int("stokTOGE", r.stokTOGE);
    r.stokBIHUN = p.get_int("stokBIHUN", r.stokBIHUN);
    r.stokMIE = p.get_int("stokMIE", r.stokMIE);
    r.stokPANGSIT = p.get_int("stokPANGSIT", r.stokPANGSIT);
    r.BAKSOSUDAHLEVELBERAPA = p.get_int("BAKSOSUDAHLEVELBERAPA", r.BAKSOSUDAHLEVELBERAPA);
    r.KECEPATANMASAKLEVELBERAPA = p.get_int("KECEPATANMASAKLEVELBERAPA", r.KECEPATANMASAKLEVELBERAPA);
    r.MEJALEVELBERAPA = p.get_int("MEJALEVELBERAPA", r.MEJALEVELBERAPA);
}

namespace {
// The surcharge moves by 1000 per call without looking at the old choice, so calls must alternate:
// true then false brings it back to where it began.
void toggle_extra(StallRecord& r, bool& chosen, bool value) {
    chosen = value;
    r.tambahanhargaBAKSO += value ? 1000 : -1000;
}
// One extra of a bowl: taken from stock when chosen; the flag describes the bowl just cooked.
void cook_extra(bool chosen, int& stock, bool& in_bowl) {
    if (chosen) --stock;
    in_bowl = chosen;
}
}  // namespace

void PlayerInventory::boolTOGE(bool value) { toggle_extra(ctx<StallRecord>(), ctx<StallRecord>().pakaiTOGE, value); }
void PlayerInventory::boolBIHUN(bool value) { toggle_extra(ctx<StallRecord>(), ctx<StallRecord>().pakaiBIHUN, value); }
void PlayerInventory::boolMIE(bool value) { toggle_extra(ctx<StallRecord>(), ctx<StallRecord>().pakaiMIE, value); }
void PlayerInventory::boolPANGSIT(bool value) { toggle_extra(ctx<StallRecord>(), ctx<StallRecord>().pakaiPANGSIT, value); }

// Cooks one bowl from the current choices. The pakai flags are kept, so the next bowl starts with
// the same extras.
void PlayerInventory::MULAI_MASAK() {
    auto& r = ctx<StallRecord>();
    cook_extra(r.pakaiPANGSIT, r.stokPANGSIT, r.sudahpakaiPANGSIT);
    cook_extra(r.pakaiTOGE, r.stokTOGE, r.sudahpakaiTOGE);
    cook_extra(r.pakaiBIHUN, r.stokBIHUN, r.sudahpakaiBIHUN);
    cook_extra(r.pakaiMIE, r.stokMIE, r.sudahpakaiMIE);
    // Takes one unit of the selected bowl; a number outside 1 to 6 takes none, though the extras
    // above are still used.
    switch (r.iniBAKSONOMORBERAPA) {
        case 1: --r.stokBAKSO1; break;
        case 2: --r.stokBAKSO2; break;
        case 3: --r.stokBAKSO3; break;
        case 4: --r.stokBAKSO4; break;
        case 5: --r.stokBAKSO5; break;
        case 6: --r.stokBAKSO6; break;
        default: break;
    }
    auto& p = prefs();
    // The ten stocks are written together, whether or not this bowl changed them, under the keys
    // on_start reads.
    p.set_int("stokTOGE", r.stokTOGE);
    p.set_int("stokMIE", r.stokMIE);
    p.set_int("stokBIHUN", r.stokBIHUN);
    p.set_int("stokPANGSIT", r.stokPANGSIT);
    p.set_int("stokBAKSO1", r.stokBAKSO1);
    p.set_int("stokBAKSO2", r.stokBAKSO2);
    p.set_int("stokBAKSO3", r.stokBAKSO3);
    p.set_int("stokBAKSO4", r.stokBAKSO4);
    p.set_int("stokBAKSO5", r.stokBAKSO5);
    p.set_int("stokBAKSO6", r.stokBAKSO6);
}

// Clears the bowl's flag for an extra whose stock is zero or less: with stokTOGE at 0 the flag
// drops, with 1 it stays. The surcharge and the pakai choices are not changed.
void PlayerInventory::RESETTAMBAHANHARGA() {
    auto& r = ctx<StallRecord>();
    if (r.sudahpakaiTOGE && r.stokTOGE <= 0) r.sudahpakaiTOGE = false;
    if (r.sudahpakaiBIHUN && r.stokBIHUN <= 0) r.sudahpakaiBIHUN = false;
    if (r.sudahpakaiMIE && r.stokMIE <= 0) r.sudahpakaiMIE = false;
    if (r.sudahpakaiPANGSIT && r.stokPANGSIT <= 0) r.sudahpakaiPANGSIT = false;
}

void PlayerInventory::btn_TIDUR() {
    start_routine("TIDUR", TIDUR());
    // Raised right after the routine is started, without waiting for the sleep to end.
    ctx<AdRecord>().SHOW_INTER = true;
    auto& counter = ctx<StallRecord>().intervalINTER;
    // Alternates between presses: 0 becomes 1, and 1 becomes 0.
    counter = counter > 0 ? 0 : counter + 1;
}

// Five scaled seconds of sleep, then 07:00; the clock saves "JAM" at its next step.
Routine PlayerInventory::TIDUR() {
    co_await wait_seconds(5.0f);
    auto& r = ctx<StallRecord>();
    // Hour and minute are set together with no wait between them, so no frame sees hour 7 with the
    // old minute.
    r.JAM = 7;
    r.MENIT = 0;
}

void PlayerInventory::describe(TypeBuilder<PlayerInventory>& t) {
    t.op("boolTOGE", &PlayerInventory::boolTOGE)
        .op("boolBIHUN", &PlayerInventory::boolBIHUN)
        .op("boolMIE", &PlayerInventory::boolMIE)
        .op("boolPANGSIT", &PlayerInventory::boolPANGSIT)
        .op("MULAI_MASAK", &PlayerInventory::MULAI_MASAK)
        .op("RESETTAMBAHANHARGA", &PlayerInventory::RESETTAMBAHANHARGA)
        .op("btn_TIDUR", &PlayerInventory::btn_TIDUR);
}

}  // namespace kedai
