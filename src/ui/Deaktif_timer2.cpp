/*
 * Gives a pickup its starting velocity on activation and removes it after a delay run by a
 * routine.
 */
#include "ui/Deaktif_timer2.h"

#include "engine/Random.h"
#include "engine/Registry.h"
#include "ui/Rigidbody2D.h"

namespace kedai {

void Deaktif_timer2::on_enable() {
    if (INIISIPELURU || INICOIN) {
        rigi = Ref<Rigidbody2D>(get_component<Rigidbody2D>());
        // Replaces the whole velocity, so speed gained from gravity in an earlier activation is
        // dropped.
        if (Rigidbody2D* body = rigi.get()) body->set_velocity(Vec2(static_cast<float>(random().range(-5, 4)), -4.0f));
        else log_missing("rigi");
    }
    // An older wait still pending would end first and remove the object too early.
    stop_routines("tunggu");
    start_routine("tunggu", tunggu());
}

Routine Deaktif_timer2::tunggu() {
    co_await wait_seconds(berapadetik);
    // Destroying wins when both switches are set; with neither, the object stays.
    if (DESTROY_aja) world().destroy(object());
    else if (NONAKTIF_aja) object().set_active(false);
}

void Deaktif_timer2::describe(TypeBuilder<Deaktif_timer2>& t) {
    t.field("berapadetik", &Deaktif_timer2::berapadetik)
        .field("DESTROY_aja", &Deaktif_timer2::DESTROY_aja)
        .field("NONAKTIF_aja", &Deaktif_timer2::NONAKTIF_aja)
        .field("INICOIN", &Deaktif_timer2::INICOIN)
        .field("INIISIPELURU", &Deaktif_timer2::INIISIPELURU)
        .field("rigi", &Deaktif_timer2::rigi);
}

}  // namespace kedai
