/*
 * Plays a stall day without a person: on a fixed beat it sleeps, or restocks and serves, by
 * calling the operations of the inventory, shop, bowl picker and carrier. on_frame is the driver;
 * buy_low_stock keeps a reserve, then serve_next picks a customer, has stock_for check and top up
 * the ingredients, and cooks and sends the bowl. The stall record is the shared state for stock,
 * money and hour, while customers are remembered by creation serial.
 */
#include "stall/StallDayBot.h"

#include <algorithm>
#include <string>

#include "core/StallRecord.h"
#include "engine/Game.h"
#include "engine/Registry.h"
#include "stall/NPCpembeli.h"

namespace kedai {

namespace {
// An unset reference counts as not shown, so callers need no null check.
bool shown(const ObjectRef& o) { return o.get() && o->active_self(); }
}  // namespace

void StallDayBot::on_start() {
    auto& r = ctx<StallRecord>();
    // The money is written to the prefs at once, so a later start finds the key and gives nothing.
    if (UANGawal > 0 && !prefs().has_key("UANG")) {
        r.UANG = UANGawal;
        prefs().set_int("UANG", r.UANG);
        log_info("bot: starts with " + std::to_string(UANGawal) + " money brought from level play");
    }
}

void StallDayBot::on_frame() {
    const double now = time().time();
    if (now < next_action_) return;
    // Set before any of the actions, so a turn that finds nothing to do also waits the full
    // jedaaksi.
    next_action_ = now + jedaaksi;
    auto& r = ctx<StallRecord>();
    if (!slept_ && r.JAM >= jamtidur) {
        // The hour stays at or past jamtidur for many turns; the flag keeps btn_TIDUR to one call
        // a night.
        slept_ = true;
        log_info("bot: sleeps at " + std::to_string(r.JAM) + ":" + (r.MENIT < 10 ? "0" : "") + std::to_string(r.MENIT));
        if (PlayerInventory* inv = inventory.get()) inv->btn_TIDUR();
        return;
    }
    // With jamtidur 21 the flag clears from hour 6 to 20; the hours just after midnight do not
    // count as a new day.
    if (r.JAM < jamtidur && r.JAM >= 6) slept_ = false;  // morning again
    buy_low_stock();
    serve_next();
}

namespace {

// Ties a stock counter in the record to the shop operation that refills it, through member
// pointers, so one loop can handle all ten items. The price is what the bot compares with its
// money before it calls buy.
struct Item {
    int StallRecord::*stock;
    int price;
    void (PlayerShop::*buy)();
    const char* name;
};

// Meatball kinds 1 to 6, then the extras in the toggles' order: sprouts, vermicelli, noodles, dumplings.
constexpr Item kItems[10] = {
    {&StallRecord::stokBAKSO1, 8000, &PlayerShop::BELI_STOK_BAKSO1, "meatballs 1"},
    {&StallRecord::stokBAKSO2, 9000, &PlayerShop::BELI_STOK_BAKSO2, "meatballs 2"},
    {&StallRecord::stokBAKSO3, 10500, &PlayerShop::BELI_STOK_BAKSO3, "meatballs 3"},
    {&StallRecord::stokBAKSO4, 14000, &PlayerShop::BELI_STOK_BAKSO4, "meatballs 4"},
    {&StallRecord::stokBAKSO5, 17000, &PlayerShop::BELI_STOK_BAKSO5, "meatballs 5"},
    {&StallRecord::stokBAKSO6, 20000, &PlayerShop::BELI_STOK_BAKSO6, "meatballs 6"},
    {&StallRecord::stokTOGE, 500, &PlayerShop::BELI_TOGE, "sprouts"},
    {&StallRecord::stokBIHUN, 500, &PlayerShop::BELI_BIHUN, "vermicelli"},
    {&StallRecord::stokMIE, 500, &PlayerShop::BELI_MIE, "noodles"},
    {&StallRecord::stokPANGSIT, 500, &PlayerShop::BELI_PANGSIT, "dumplings"},
};

}  // namespace

// One purchase per action: the kinds customers can order (up to the meatball level), then the extras.
void StallDayBot::buy_low_stock() {
    PlayerShop* s = shop.get();
    if (!s) return;
    auto& r = ctx<StallRecord>();
    for (int i = 0; i < 10; ++i) {
        const Item& it = kItems[i];
        // Index 0 is kind 1: at level 2, entries 2 to 5 are skipped and the extras are still
        // looked at.
        if (i < 6 && i + 1 > r.BAKSOSUDAHLEVELBERAPA) continue;
        // An item that is too dear is passed over and the search goes on, so with 600 money a 500
        // extra can still be bought. With stokminimal 3, a stock of 2 leads to a purchase and 3
        // does not.
        if (r.*it.stock < stokminimal && r.UANG >= it.price) {
            (s->*it.buy)();
            log_info(std::string("bot: buys ") + it.name + ", money left " + std::to_string(r.UANG));
            return;
        }
    }
}

bool StallDayBot::stock_for(int kind, const bool (&extras)[4]) {
    auto& r = ctx<StallRecord>();
    PlayerShop* s = shop.get();
    bool ready = true;
    for (int i = 0; i < 10; ++i) {
        const Item& it = kItems[i];
        // Kind 3 with sprouts and dumplings needs entries 2, 6 and 9, as extras[0] belongs to
        // entry 6.
        const bool needed = i < 6 ? i + 1 == kind : extras[i - 6];
        if (!needed || r.*it.stock > 0) continue;
        if (s && r.UANG >= it.price) {
            (s->*it.buy)();
            log_info(std::string("bot: buys ") + it.name + " for this bowl, money left " + std::to_string(r.UANG));
        }
        // The stock is read again after the purchase, so an item that could not be bought makes
        // the bowl not ready, and later items cannot turn that back.
        ready = ready && r.*it.stock > 0;
    }
    return ready;
}

bool StallDayBot::serve_next() {
    antarBAKSO* a = antar.get();
    PlayerInventory* inv = inventory.get();
    // A bowl still in hand ends the turn, since ANTAR_BAKSO would destroy it to make the next one.
    if (!a || !inv || a->baksodibawa.get()) return false;
    for (Object* o : world().find_all_with_tag("NPCpembeli")) {
        auto* c = o->get_component<NPCpembeli>();
        if (!c || !c->sedangDUDUK || !shown(c->dialogbeliBAKSO)) continue;
        // insert reports false for a serial already in the set, so a customer is considered once.
        // The marking comes before the skip and the stock check, so one passed over there is not
        // taken up on a later turn.
        if (!handled_.insert(c->creation_serial()).second) continue;
        // With 4, the 4th, 8th and 12th customers are left; 0 turns this off, and the test also
        // keeps the modulo from dividing by zero.
        if (abaikansetiap > 0 && ++seen_ % abaikansetiap == 0) {
            log_info("bot: lets the customer at " + o->name() + " wait");
            continue;
        }
        const ObjectRef* icons[6] = {&c->baksoNO1, &c->baksoNO2, &c->baksoNO3, &c->baksoNO4, &c->baksoNO5, &c->baksoNO6};
        // Kind 1 stands when no icon is shown; with several shown, the highest number wins.
        int kind = 1;
        for (int k = 0; k < 6; ++k)
            if (shown(*icons[k])) kind = k + 1;
        const ObjectRef* without[4] = {&c->tidakpakaiTOGE, &c->tidakpakaiBIHUN, &c->tidakpakaiMIE, &c->tidakpakaiPANGSIT};
        bool extras[4];
        // These icons say what to leave out, so a visible one means false. without, extras,
        // toggles and the last four entries of kItems share one order and must change together.
        for (int k = 0; k < 4; ++k) extras[k] = !shown(*without[k]);
        if (!stock_for(kind, extras)) {
            log_info("bot: cannot make the bowl for " + o->name() + " (out of stock, money " +
                     std::to_string(ctx<StallRecord>().UANG) + "), it waits");
            continue;
        }
        if (pilihBAKSO* p = pilih.get()) p->PILIH_BAKSO(kind);
        Ref<Toggle>* toggles[4] = {&toggleTOGE, &toggleBIHUN, &toggleMIE, &togglePANGSIT};
        for (int k = 0; k < 4; ++k)
            if (Toggle* t = toggles[k]->get()) t->set_is_on(extras[k]);
        inv->MULAI_MASAK();
        // The seat nearest to the customer: that is where it sits.
        int seat = 0;
        // Seats count from 1, so index 2 gives seat 3. Empty entries are passed over; if no seat
        // is found the number stays 0, which ANTAR_BAKSO turns down with an error line.
        float best = 1e9f;
        for (std::size_t i = 0; i < a->KURSI.size(); ++i)
            if (Object* k = a->KURSI[i].get())
                if (const float d = glm::distance(k->position(), o->position()); d < best)
                    best = d, seat = static_cast<int>(i) + 1;
        a->ANTAR_BAKSO(seat);
        return true;
    }
    return false;
}

void StallDayBot::describe(TypeBuilder<StallDayBot>& t) {
    t.field("inventory", &StallDayBot::inventory)
        .field("shop", &StallDayBot::shop)
        .field("pilih", &StallDayBot::pilih)
        .field("antar", &StallDayBot::antar)
        .field("toggleTOGE", &StallDayBot::toggleTOGE)
        .field("toggleBIHUN", &StallDayBot::toggleBIHUN)
        .field("toggleMIE", &StallDayBot::toggleMIE)
        .field("togglePANGSIT", &StallDayBot::togglePANGSIT)
        .field("UANGawal", &StallDayBot::UANGawal)
        .field("abaikansetiap", &StallDayBot::abaikansetiap)
        .field("jamtidur", &StallDayBot::jamtidur)
        .field("stokminimal", &StallDayBot::stokminimal)
        .field("jedaaksi", &StallDayBot::jedaaksi);
}

}  // namespace kedai
