#pragma once
#include <cstdint>
#include <unordered_set>

#include "engine/Component.h"
#include "engine/components/Ui.h"
#include "stall/PlayerInventory.h"
#include "stall/PlayerShop.h"
#include "stall/antarBAKSO.h"
#include "stall/pilihBAKSO.h"

namespace kedai {

template <class T> class TypeBuilder;

// Our own headless player of a stall day, placed in the scene. It plays through the public
// operations only and reads orders the way a player does, from the icons in the bubbles:
// for each seated, waiting customer it picks the kind, sets the extras toggles, cooks and
// carries the bowl to that seat; it leaves every `abaikansetiap`-th customer unserved, and
// sleeps at `jamtidur`. Like a player it buys, through the shop, any kind its customers can
// order (and any extra) whose stock falls below `stokminimal`, and never cooks from an empty
// stock: a bowl it cannot make, even after buying, is not cooked and the customer waits. An
// input script cannot do this: what to cook depends on which customer ordered what.
class StallDayBot : public Component {
public:
    Ref<PlayerInventory> inventory;
    Ref<PlayerShop> shop;
    Ref<pilihBAKSO> pilih;
    Ref<antarBAKSO> antar;
    Ref<Toggle> toggleTOGE, toggleBIHUN, toggleMIE, togglePANGSIT;
    int UANGawal = 0;       // money brought from level play, given once when the store has none
    int abaikansetiap = 4;  // every n-th seated customer is left to run out of patience
    int jamtidur = 21;      // hour at which the bot sleeps
    int stokminimal = 3;    // buys an item whose stock is below this
    float jedaaksi = 0.5f;  // seconds between the bot's actions

    void on_start() override;
    void on_frame() override;
    static void describe(TypeBuilder<StallDayBot>& t);

private:
    bool serve_next();
    void buy_low_stock();
    // Buys one portion of what the bowl lacks; false when it still lacks something.
    bool stock_for(int kind, const bool (&extras)[4]);
    double next_action_ = 0;
    int seen_ = 0;
    bool slept_ = false;
    std::unordered_set<std::uint64_t> handled_;  // creation serials of customers already cooked for or skipped
};

}  // namespace kedai
