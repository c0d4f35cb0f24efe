#pragma once
#include "core/Preferences.h"
#include "core/StallRecord.h"

namespace kedai {

// Money is the stall record's UANG, stored under "UANG" whenever it changes. Every component
// that pays, charges or shows money loads it when it starts or is activated (the stored value,
// with the record's value as the default), so a scene without a PlayerInventory never pays
// into or shows a value that was never loaded.
inline void load_money(StallRecord& r, const Preferences& p) { r.UANG = p.get_int("UANG", r.UANG); }

// Adds (or, negative, takes) money and stores it at once.
inline void pay_money(StallRecord& r, Preferences& p, int amount) {
    r.UANG += amount;
    p.set_int("UANG", r.UANG);
}

}  // namespace kedai
