/*
 * Turns menu operations into scene loads, flags in shared records, opened links and quitting.
 * GANTI_SCENE and RESTART_SCENE write the choice flags first and then start the same short delayed
 * routine, which reads them when its wait ends, while the map operations load at once. The ad,
 * revive and mute operations write flags in shared records and leave the action to whoever reads
 * them.
 */
#include "ui/mainmenu.h"

#include "core/AdRecord.h"
#include "core/AudioFlags.h"
#include "core/PlayerFlags.h"
#include "core/StorePage.h"

#include "engine/Game.h"
#include "engine/Registry.h"

namespace kedai {

void mainmenu::on_enable() {
    if (GANTIsceneotomatis) start_routine("gantidelayotomatis", gantidelayotomatis());
}

Routine mainmenu::gantidelay() {
    co_await wait_seconds(0.15f);
    // The last press decides: if RESTART_SCENE follows GANTI_SCENE by 0.1 s, a wait that ends
    // after it finds gantiscene false and restart true, and reloads the current scene.
    if (gantiscene) world().load_scene(gantiscenestring);
    if (restart) world().load_scene(world().scene_index());
}

Routine mainmenu::gantidelayotomatis() {
    co_await wait_seconds(2.5f);
    // Loads without reading gantiscene or restart, so the automatic change does not depend on the
    // button flags.
    world().load_scene(gantiscenestring);
}

void mainmenu::GANTI_SCENE() {
    // The flags are written before the routine starts, so a restart left over from an earlier
    // press cannot cause a second load.
    gantiscene = true;
    selectlevel = false;
    restart = false;
    start_routine("gantidelay", gantidelay());
}

void mainmenu::RESTART_SCENE() {
    gantiscene = false;
    selectlevel = false;
    restart = true;
    start_routine("gantidelay", gantidelay());
}

void mainmenu::GANTI_MAP1() { world().load_scene(MAP1); }
void mainmenu::GANTI_MAP2() { world().load_scene(MAP2); }
void mainmenu::GANTI_MAP3() { world().load_scene(MAP3); }
void mainmenu::GANTI_MAP4() { world().load_scene(MAP4); }

void mainmenu::SHOWINTER() { ctx<AdRecord>().SHOW_INTER = true; }
void mainmenu::SHOW_INTERVAL_INTER() { ctx<AdRecord>().SHOW_INTER = true; }

void mainmenu::KLIK_TAPTOCONTINUE() {
    // The request is kept in AdRecord, not in this component, so it outlives the object destroyed
    // on the next line.
    ctx<AdRecord>().SHOW_INTER = true;
    world().destroy(object());
}

void mainmenu::KLIK_TRYAGAIN_BANGKIT() {
    ctx<PlayerFlags>().BANGKIT = true;
    world().destroy(object());
}

void mainmenu::KLIK_DESTROY_THIS() { world().destroy(object()); }

void mainmenu::KLIK_YOUTUBE() { game().app().open_url(ctx<AdRecord>().link_YOUTUBE); }

// A muted game is silent, music included: both players' flags move together, so the
// mute icons (which read the music flag) show the true state.
void mainmenu::MUTE_SOUND() {
    ctx<SoundFlags>().MUTE_SOUND_VOLUME = true;
    ctx<MusicFlags>().MUTE_SOUND_VOLUME = true;
}
void mainmenu::PLAY_SOUND() {
    ctx<SoundFlags>().MUTE_SOUND_VOLUME = false;
    ctx<MusicFlags>().MUTE_SOUND_VOLUME = false;
}

// The prefix setting holds everything before the app identifier (scheme and store path).
void mainmenu::RATEUS() {
    // The "store_url_prefix" setting replaces the built-in prefix when present; the identifier
    // comes from the running application, so the link follows the app's own id.
    game().app().open_url(
        store_page_url(game().setting("store_url_prefix", std::string(kDefaultStorePagePrefix)), game().app().app_identifier()));
}

void mainmenu::EXIT() { game().app().quit(); }

void mainmenu::describe(TypeBuilder<mainmenu>& t) {
    t.field("gantiscenestring", &mainmenu::gantiscenestring)
        .field("MAP1", &mainmenu::MAP1)
        .field("MAP2", &mainmenu::MAP2)
        .field("MAP3", &mainmenu::MAP3)
        .field("MAP4", &mainmenu::MAP4)
        .field("GANTIsceneotomatis", &mainmenu::GANTIsceneotomatis)
        .field("gantiscene", &mainmenu::gantiscene)
        .field("selectlevel", &mainmenu::selectlevel)
        .field("restart", &mainmenu::restart)
        .op("GANTI_SCENE", &mainmenu::GANTI_SCENE)
        .op("RESTART_SCENE", &mainmenu::RESTART_SCENE)
        .op("GANTI_MAP1", &mainmenu::GANTI_MAP1)
        .op("GANTI_MAP2", &mainmenu::GANTI_MAP2)
        .op("GANTI_MAP3", &mainmenu::GANTI_MAP3)
        .op("GANTI_MAP4", &mainmenu::GANTI_MAP4)
        .op("SHOWINTER", &mainmenu::SHOWINTER)
        .op("SHOW_INTERVAL_INTER", &mainmenu::SHOW_INTERVAL_INTER)
        .op("KLIK_TAPTOCONTINUE", &mainmenu::KLIK_TAPTOCONTINUE)
        .op("KLIK_TRYAGAIN_BANGKIT", &mainmenu::KLIK_TRYAGAIN_BANGKIT)
        .op("KLIK_DESTROY_THIS", &mainmenu::KLIK_DESTROY_THIS)
        .op("KLIK_YOUTUBE", &mainmenu::KLIK_YOUTUBE)
        .op("MUTE_SOUND", &mainmenu::MUTE_SOUND)
        .op("PLAY_SOUND", &mainmenu::PLAY_SOUND)
        .op("RATEUS", &mainmenu::RATEUS)
        .op("EXIT", &mainmenu::EXIT);
}

}  // namespace kedai
