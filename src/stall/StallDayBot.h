#pragma once
#include <cstdint>
#include <vector>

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
// carries the bowl to that seat; it leaves every `abaikansetiap`-th customer unserved, buys
// stock that runs low, and sleeps at `jamtidur`. An input script cannot do this: what to
// cook depends on which customer ordered what.
class StallDayBot : public Component {
public:
    Ref<PlayerInventory> inventory;
    Ref<PlayerShop> shop;
    Ref<pilihBAKSO> pilih;
    Ref<antarBAKSO> antar;
    Ref<Toggle> toggleTOGE, toggleBIHUN, toggleMIE, togglePANGSIT;
    int UANGawal = 0;        // money brought from level play, given once when the store has none
    int abaikansetiap = 4;   // every n-th seated customer is left to run out of patience
    int jamtidur = 21;       // hour at which the bot sleeps
    int stokminimal = 3;     // buys an item whose stock is below this
    float jedaaksi = 0.5f;   // seconds between the bot's actions

    void on_start() override;
    void on_frame() override;
    static void describe(TypeBuilder<StallDayBot>& t);

private:
    bool serve_next();
    void buy_low_stock();
    double next_action_ = 0;
    int seen_ = 0;
    bool slept_ = false;
    std::vector<std::uint64_t> handled_;  // creation serials of customers already cooked for or skipped
};

}  // namespace kedai
