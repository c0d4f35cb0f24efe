/*
 * Enables a button and its picture according to the scene name, and clones a prefab when the
 * button is pressed.
 */
#include "player/btn_summon.h"

#include <string_view>

#include "engine/Registry.h"

namespace kedai {

void btn_summon::on_enable() {
    if (btn.empty()) btn = Ref<Button>(get_component<Button>());
}

void btn_summon::on_frame() {
    const std::string& s = scene_name();
    bool in_game = false;
    // A case-sensitive search anywhere in the name: "level_game2" matches, "GamePlay" does not.
    for (std::string_view w : {"gameplay", "game", "GAMEPLAY", "GAME"})
        if (s.find(w) != std::string::npos) in_game = true;
    if (Button* b = btn.get()) b->interactable = in_game;
    if (Object* g = gambar.get()) g->set_active(in_game);
}

// Does not check the scene itself; only the button's interactable state holds presses back.
void btn_summon::xCLICKSUMMON() {
    if (!targetSUMMON) {
        log_missing("targetSUMMON");
        return;
    }
    world().instantiate(targetSUMMON, object().position(), object().rotation());
}

void btn_summon::describe(TypeBuilder<btn_summon>& t) {
    using C = btn_summon;
    t.field("targetSUMMON", &C::targetSUMMON)
        .field("btn", &C::btn)
        .field("gambar", &C::gambar)
        .op("xCLICKSUMMON", &C::xCLICKSUMMON);
}

}  // namespace kedai
