/*
 * Runs the day clock and turns the hour into daylight. MULAIJAM makes one minute step and then
 * starts itself again; on_frame derives the light from the hour in the stall record, writes it
 * back there and uses it as a grey ambient colour.
 */
#include "stall/UIjamsiangmalam.h"

#include "core/StallRecord.h"
#include "engine/Game.h"
#include "engine/Registry.h"

namespace kedai {

std::string clock_text(int jam, int menit) {
    auto two = [](int v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    return two(jam) + ":" + two(menit);
}

void UIjamsiangmalam::on_start() {
    text = Ref<Text>(get_component<Text>());
    start_routine("MULAIJAM", MULAIJAM());
}

void UIjamsiangmalam::on_frame() {
    auto& r = ctx<StallRecord>();
    // JAMSORE mirrors the afternoon: hour 18 has level 6, the same 0.54 as 6 in the morning.
    const int level = r.JAM < 12 ? r.JAM : r.JAMSORE;
    r.intensitascahaya = static_cast<float>(level) * 0.09f;
    const float v = r.intensitascahaya;
    game().render_settings().ambient_light = Vec4(v, v, v, 1.0f);
}

Routine UIjamsiangmalam::MULAIJAM() {
    co_await wait_seconds(0.8f);
    langkah_menit();
    stop_routines("MULAIJAM");
    start_routine("MULAIJAM", MULAIJAM());
}

void UIjamsiangmalam::langkah_menit() {
    auto& r = ctx<StallRecord>();
    // Midnight takes a step of its own: 23:59 goes to 24:00, and the next step only sets the hour
    // to 0.
    if (r.JAM >= 24) {
        r.JAM = 0;
    } else if (r.MENIT < 59) {
        r.MENIT += 1;
    } else {
        r.JAM += 1;
        if (r.JAM >= 12) {
            // At 13:00 this gives 11, and at 24:00 it reaches 0. The decrement on entering hour 12
            // is overwritten by the reset to 12 below.
            r.JAMSORE -= 1;
            prefs().set_int("JAMSORE", r.JAMSORE);
        }
        r.MENIT = 0;
    }
    if (r.JAM == 12) {
        r.JAMSORE = 12;
        prefs().set_int("JAMSORE", r.JAMSORE);
    }
    if (Text* t = text.get()) t->text = clock_text(r.JAM, r.MENIT);
    else log_missing("text");
    prefs().set_int("JAM", r.JAM);
}

void UIjamsiangmalam::describe(TypeBuilder<UIjamsiangmalam>& t) { t.field("text", &UIjamsiangmalam::text); }

}  // namespace kedai
