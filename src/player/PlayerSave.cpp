#include "player/PlayerSave.h"

#include "core/PlayerSaveRecord.h"
#include "engine/Game.h"
#include "engine/Registry.h"

namespace kedai {

void PlayerSave::on_start() {
    auto& r = ctx<PlayerSaveRecord>();
    auto& p = prefs();
    const std::string& s = scene_name();

    r.LEVELBERAPASEKARANG = p.get_int("LEVELBERAPASEKARANG", r.LEVELBERAPASEKARANG);
    r.timer = 180;
    r.DARAHplayer = 1;
    r.totalenemy = 0;
    r.levelberapa = 1;
    r.levelberapa = p.get_int("level1", 1);
    p.set_int("level1", 1);
    r.selectlevel = p.get_int("selectlevel", 1);
    r.duit = p.get_int("duit", r.duit);
    r.highscoresave = p.get_int("highscoresave", r.highscoresave);
    r.MAINBERAPALAMA = p.get_int("MAINBERAPALAMA", r.MAINBERAPALAMA);
    r.INImodeBERAPA = p.get_int("INImodeBERAPA", r.INImodeBERAPA);
    // Ours: the slider stores the look sensitivity every frame; it is loaded with the rest.
    r.speedsensitivetambahan = p.get_float("speedsensitivetambahan", r.speedsensitivetambahan);
    r.detik = 0;
    r.saveDEAD = 0;
    r.saveSCOREtimer = 0;
    r.saveHIGHSCOREDEAD = 1000;
    r.saveHIGHSCOREtimer = 1000;
    r.saveHIGHSCOREdetik = 1000;
    r.detik = p.get_int("detik" + s, r.detik);
    r.saveDEAD = p.get_int("saveDEAD" + s, r.saveDEAD);
    r.saveSCOREtimer = p.get_int("saveSCOREtimer" + s, r.saveSCOREtimer);
    r.saveHIGHSCOREDEAD = p.get_int("saveHIGHSCOREDEAD" + s, r.saveHIGHSCOREDEAD);
    r.saveHIGHSCOREtimer = p.get_int("saveHIGHSCOREtimer" + s, r.saveHIGHSCOREtimer);
    r.saveHIGHSCOREdetik = p.get_int("saveHIGHSCOREdetik" + s, r.saveHIGHSCOREdetik);

    // The play-time clock runs whenever a scene holds a started PlayerSave: it starts here,
    // after the load, so the counter it adds to is the stored one. One instance at a time.
    stop_routines("waktuberjalan");
    start_routine("waktuberjalan", waktuberjalan());
}

Routine PlayerSave::waktuberjalan() {
    co_await wait_seconds(1.0f);
    auto& r = ctx<PlayerSaveRecord>();
    r.MAINBERAPALAMA += 1;
    r.MAINBERAPALAMAmenit = r.MAINBERAPALAMA / 60;
    skrgberapalama = r.MAINBERAPALAMA / 60;
    totalenemycopy = r.totalenemy;
    prefs().set_int("MAINBERAPALAMA", r.MAINBERAPALAMA);
    stop_routines("waktuberjalan");
    start_routine("waktuberjalan", waktuberjalan());
}

// Kept for scene events that call it: waits two seconds and ends without effect.
void PlayerSave::MULAIAKTIFPLAYERPREF() { start_routine("aktifkan", aktifkan()); }

Routine PlayerSave::aktifkan() { co_await wait_seconds(2.0f); }

void PlayerSave::describe(TypeBuilder<PlayerSave>& t) {
    t.field("totalenemycopy", &PlayerSave::totalenemycopy)
        .field("skrgberapalama", &PlayerSave::skrgberapalama)
        .op("MULAIAKTIFPLAYERPREF", &PlayerSave::MULAIAKTIFPLAYERPREF);
}

}  // namespace kedai
