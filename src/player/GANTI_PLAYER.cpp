/*
 * Hands control from one character to the other by swapping tag, camera, panel and scripts in a
 * single call. The two public operations differ only in the flag they pass, and references that
 * are not set are skipped.
 */
#include "player/GANTI_PLAYER.h"

#include "engine/Registry.h"
#include "player/PlayerControlFps.h"
#include "player/Player_AI_mode.h"

namespace kedai {

void GANTI_PLAYER::switch_to(bool first) {
    auto set_tag = [](const ObjectRef& r, const char* tag) {
        if (Object* o = r.get()) o->set_tag(tag);
    };
    auto on = [](const ObjectRef& r, bool v) {
        if (Object* o = r.get()) o->set_active(v);
    };
    auto enable = [](Component* c, bool v) {
        if (c) c->set_enabled(v);
    };
    // The old holder gives up the tag before the new one takes it, so a search for PLAYER cannot
    // meet both.
    set_tag(first ? player_2 : player_1, "Untagged");
    on(first ? camera_player_2 : camera_player_1, false);
    set_tag(first ? player_1 : player_2, "PLAYER");
    on(first ? camera_player_1 : camera_player_2, true);
    on(PANEL_GANTI_1, first);
    on(PANEL_GANTI_2, !first);
    // For first = true, controller 1 and AI 2 go on while controller 2 and AI 1 go off, so each
    // character has one driver.
    enable(script_player_1.get(), first);
    enable(script_player_2.get(), !first);
    enable(script_AI_player_1.get(), !first);
    enable(script_AI_player_2.get(), first);
}

void GANTI_PLAYER::GANTI_ke_player_1() { switch_to(true); }
void GANTI_PLAYER::GANTI_ke_player_2() { switch_to(false); }

void GANTI_PLAYER::describe(TypeBuilder<GANTI_PLAYER>& t) {
    using C = GANTI_PLAYER;
    t.field("player_1", &C::player_1)
        .field("player_2", &C::player_2)
        .field("camera_player_1", &C::camera_player_1)
        .field("camera_player_2", &C::camera_player_2)
        .field("PANEL_GANTI_1", &C::PANEL_GANTI_1)
        .field("PANEL_GANTI_2", &C::PANEL_GANTI_2)
        .field("script_player_1", &C::script_player_1)
        .field("script_player_2", &C::script_player_2)
        .field("script_AI_player_1", &C::script_AI_player_1)
        .field("script_AI_player_2", &C::script_AI_player_2)
        .op("GANTI_ke_player_1", &C::GANTI_ke_player_1)
        .op("GANTI_ke_player_2", &C::GANTI_ke_player_2);
}

}  // namespace kedai
