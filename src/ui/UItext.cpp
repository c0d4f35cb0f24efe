/*
 * Turns values of the shared save and stall records into one HUD text, as chosen by switches.
 * on_enable looks up the elements and starts the one-second routines; these change only numbers,
 * and on_frame draws them. For the slider, data runs the other way, from the element into the
 * record and the preferences. elapsed_text also serves UItexttimerscore.
 */
#include "ui/UItext.h"

#include "core/Money.h"
#include "core/PlayerFlags.h"
#include "core/PlayerSaveRecord.h"
#include "core/Preferences.h"
#include "core/StallRecord.h"
#include "engine/Input.h"
#include "engine/Registry.h"
#include "engine/components/Ui.h"

namespace kedai {

std::string countdown_text(int timer) {
    if (timer < 0) timer = 0;
    const int m = timer / 60;
    const int s = timer % 60;
    return "0" + std::to_string(m) + (s >= 10 ? ":" : ":0") + std::to_string(s);
}

std::string elapsed_text(int minutes, int seconds) {
    // Seconds are not carried into minutes, so callers keep them in 0 to 59: 0 and 75 would give
    // "00:75".
    return (minutes <= 9 ? "0" : "") + std::to_string(minutes) + (seconds <= 9 ? ":0" : ":") + std::to_string(seconds);
}

bool UItext::shows_text() const {
    // iniSENSITIVE is left out because it needs a slider and no text.
    return iniTIMER || saveDEAD || saveSCOREtimer || saveHIGHSCOREDEAD || saveHIGHSCOREtimer || iniUANG || initextREVIVE ||
           initext_LEVELBERAPA;
}

void UItext::on_enable() {
    if (shows_text()) text = Ref<Text>(get_component<Text>());
    if (iniUANG) load_money(ctx<StallRecord>(), prefs());
    if (iniTIMER) {
        // Without the stop, an earlier routine could go on beside the new one and both would take
        // seconds off the timer.
        stop_routines("mulaitimer");
        start_routine("mulaitimer", mulaitimer());
    }
    if (iniSENSITIVE) {
        slider = Ref<Slider>(get_component<Slider>());
        // The slider writes its value back every frame: it must start from the stored one,
        // also when it is activated before the scene's PlayerSave has started.
        auto& save = ctx<PlayerSaveRecord>();
        save.speedsensitivetambahan = prefs().get_float("speedsensitivetambahan", save.speedsensitivetambahan);
        if (auto* s = slider.get()) s->set_value(save.speedsensitivetambahan);
        else log_missing("slider");
    }
    if (initextREVIVE) {
        // Each activation gives the full count again, whatever was left from the last one.
        hitungmundur = 4;
        stop_routines("mulairevive");
        start_routine("mulairevive", mulairevive());
    }
}

void UItext::on_frame() {
    auto& save = ctx<PlayerSaveRecord>();
    Text* t = text.get();
    // on_frame repeats, so a missing text is logged once; a component with only the slider never
    // gets here.
    if (!t && shows_text() && !text_missing_logged_) {
        text_missing_logged_ = true;
        log_missing("text");
    }
    if (iniTIMER) {
        minutes = save.timer / 60;
        seconds = save.timer % 60;
        if (t) t->text = countdown_text(save.timer);
    }
    // The displays share one text, so with several switches on the last write wins: iniTIMER with
    // iniUANG shows the money.
    if (t) {
        if (saveDEAD) t->text = "Total Death : " + std::to_string(save.saveDEAD);
        if (saveSCOREtimer) t->text = elapsed_text(save.saveSCOREtimer, save.detik);
        if (saveHIGHSCOREDEAD) t->text = "Total Death : " + std::to_string(save.saveHIGHSCOREDEAD);
        if (saveHIGHSCOREtimer) t->text = elapsed_text(save.saveHIGHSCOREtimer, save.saveHIGHSCOREdetik);
    }
    if (iniUANG) {
        auto& stall = ctx<StallRecord>();
        if (input().key_down(Key::P)) stall.UANG += 100;  // developer key, not stored
        if (t) t->text = ": " + std::to_string(stall.UANG);
    }
    if (t && initextREVIVE) t->text = "revive in " + std::to_string(hitungmundur);
    if (t && initext_LEVELBERAPA) t->text = "LEVEL " + std::to_string(save.LEVELBERAPASEKARANG);
    if (iniSENSITIVE) {
        if (auto* s = slider.get()) {
            // The slider is the authority while it is active: a sensitivity set elsewhere in the
            // record is overwritten on the next frame.
            save.speedsensitivetambahan = s->value;
            prefs().set_float("speedsensitivetambahan", save.speedsensitivetambahan);
        }
    }
}

Routine UItext::mulaitimer() {
    for (;;) {
        co_await wait_seconds(1.0f);
        auto& timer = ctx<PlayerSaveRecord>().timer;
        // The timer is shared, so two active components with iniTIMER would count it down twice as
        // fast.
        if (timer > 0) timer -= 1;
    }
}

Routine UItext::mulairevive() {
    for (;;) {
        co_await wait_seconds(1.0f);
        if (hitungmundur > 0) hitungmundur -= 1;
        // The fourth tick takes 1 to 0, raises BANGKIT and reloads 4 in one go, so the screen goes
        // 4, 3, 2, 1, 4. The loop goes on and raises the flag again every four ticks while it
        // runs.
        if (hitungmundur <= 0) {
            ctx<PlayerFlags>().BANGKIT = true;
            hitungmundur = 4;
        }
    }
}

void UItext::describe(TypeBuilder<UItext>& t) {
    t.field("iniTIMER", &UItext::iniTIMER)
        .field("saveDEAD", &UItext::saveDEAD)
        .field("saveSCOREtimer", &UItext::saveSCOREtimer)
        .field("saveHIGHSCOREDEAD", &UItext::saveHIGHSCOREDEAD)
        .field("saveHIGHSCOREtimer", &UItext::saveHIGHSCOREtimer)
        .field("iniUANG", &UItext::iniUANG)
        .field("initextREVIVE", &UItext::initextREVIVE)
        .field("initext_LEVELBERAPA", &UItext::initext_LEVELBERAPA)
        .field("iniSENSITIVE", &UItext::iniSENSITIVE)
        .field("text", &UItext::text)
        .field("slider", &UItext::slider)
        .field("minutes", &UItext::minutes)
        .field("seconds", &UItext::seconds)
        .field("hitungmundur", &UItext::hitungmundur);
}

}  // namespace kedai
