#pragma once
#include "engine/Component.h"

namespace kedai {

template <class T> class TypeBuilder;
class Rigidbody2D;

// A timed coin or ammo pickup: flung by its 2D body when activated, then destroyed or
// hidden after berapadetik scaled seconds.
class Deaktif_timer2 : public Component {
public:
    float berapadetik = 0;
    bool DESTROY_aja = false;
    bool NONAKTIF_aja = false;
    bool INICOIN = false;
    bool INIISIPELURU = false;
    Ref<Rigidbody2D> rigi;

    // Each activation flings (coins, ammo) and starts the delay afresh.
    void on_enable() override;
    Routine tunggu();
    static void describe(TypeBuilder<Deaktif_timer2>& t);
};

}  // namespace kedai
