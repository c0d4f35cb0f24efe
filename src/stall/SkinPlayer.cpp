/*
 * Lets the player change between numbered outfits, with the same component serving as choice
 * button or as outfit mesh. GANTIBAJU writes the chosen number to the stall record and the prefs;
 * the meshes are not called but compare the record with their own number each frame.
 */
#include "stall/SkinPlayer.h"

#include "core/StallRecord.h"
#include "engine/Game.h"
#include "engine/Registry.h"

namespace kedai {

void SkinPlayer::on_start() {
    // Only the reference for the chosen role is filled, so inibutton has to be set before the
    // start.
    if (inibutton) btn = Ref<Button>(get_component<Button>());
    else skinmesh = Ref<Renderer>(get_component<Renderer>());
}

void SkinPlayer::on_frame() {
    const auto& r = ctx<StallRecord>();
    if (inibutton) {
        // With maksimalSKINPLAYER at 4, buttons 1 to 4 can be pressed and 5 upward cannot.
        if (Button* b = btn.get()) b->interactable = r.maksimalSKINPLAYER >= iniNOMOR;
        else missing("btn");
    } else {
        if (Renderer* m = skinmesh.get()) m->visible = r.skinPLAYER == iniNOMOR;
        else missing("skinmesh");
    }
}

void SkinPlayer::missing(const char* field) {
    if (!missing_logged_) log_missing(field);
    missing_logged_ = true;
}

void SkinPlayer::GANTIBAJU() {
    ctx<StallRecord>().skinPLAYER = iniNOMOR;
    prefs().set_int("skinPLAYER", iniNOMOR);
}

void SkinPlayer::describe(TypeBuilder<SkinPlayer>& t) {
    t.field("skinmesh", &SkinPlayer::skinmesh)
        .field("iniNOMOR", &SkinPlayer::iniNOMOR)
        .field("inibutton", &SkinPlayer::inibutton)
        .field("btn", &SkinPlayer::btn)
        .op("GANTIBAJU", &SkinPlayer::GANTIBAJU);
}

}  // namespace kedai
