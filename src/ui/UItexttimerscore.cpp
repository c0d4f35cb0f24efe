/*
 * Counts play time in the shared PlayerSaveRecord and stores it under preference keys that end in
 * the scene name. One routine both shows and counts; the key handler changes only the best values,
 * not the running clock.
 */
#include "ui/UItexttimerscore.h"

#include "core/PlayerFlags.h"
#include "core/PlayerSaveRecord.h"
#include "core/Preferences.h"
#include "engine/Input.h"
#include "engine/Registry.h"
#include "engine/components/Ui.h"
#include "ui/UItext.h"

namespace kedai {

void UItexttimerscore::on_start() {
    text = Ref<Text>(get_component<Text>());
    if (!text) log_missing("text");
    // Lets on_enable tell a later activation from one that comes before the text lookup.
    started_ = true;
    stop_routines("MULAITIMER");
    start_routine("MULAITIMER", MULAITIMER());
}

void UItexttimerscore::on_enable() {
    // A paused routine carries on by itself; a second one would count every second twice.
    if (started_ && !routine_running("MULAITIMER")) start_routine("MULAITIMER", MULAITIMER());
}

Routine UItexttimerscore::MULAITIMER() {
    for (;;) {
        co_await wait_seconds(1.0f);
        auto& save = ctx<PlayerSaveRecord>();
        // Drawn before the finish check, so a finished level still shows its time; the second
        // added below appears one tick later.
        if (Text* t = text.get()) t->text = elapsed_text(save.saveSCOREtimer, save.detik);
        if (ctx<PlayerFlags>().PLAYERSUDAHFINISH) continue;
        // 3 minutes 59 becomes 4 minutes 0.
        if (save.detik >= 59) {
            save.detik = 0;
            save.saveSCOREtimer += 1;
        } else {
            save.detik += 1;
        }
        // Stored on both branches: a stale 59 beside the new minute would resume a minute ahead.
        prefs().set_int("detik" + scene_name(), save.detik);
        prefs().set_int("saveSCOREtimer" + scene_name(), save.saveSCOREtimer);
    }
}

void UItexttimerscore::on_frame() {
    if (!input().key_down(Key::Q)) return;
    auto& save = ctx<PlayerSaveRecord>();
    save.saveHIGHSCOREDEAD = 1000;
    save.saveHIGHSCOREtimer = 1000;
    save.saveHIGHSCOREdetik = 1000;
    const std::string& s = scene_name();
    prefs().set_int("saveHIGHSCOREtimer" + s, save.saveHIGHSCOREtimer);
    prefs().set_int("saveHIGHSCOREdetik" + s, save.saveHIGHSCOREdetik);
    prefs().set_int("saveHIGHSCOREDEAD" + s, save.saveHIGHSCOREDEAD);
}

void UItexttimerscore::describe(TypeBuilder<UItexttimerscore>& t) { t.field("text", &UItexttimerscore::text); }

}  // namespace kedai
