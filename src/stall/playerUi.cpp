/*
 * Copies the saved high score into a text element every frame while its switch is on; the element
 * is looked up once, at start.
 */
#include "stall/playerUi.h"

#include <string>

#include "core/PlayerSaveRecord.h"
#include "engine/Game.h"
#include "engine/Registry.h"

namespace kedai {

void playerUi::on_start() { text = Ref<Text>(get_component<Text>()); }

void playerUi::on_frame() {
    if (!iniSCORE) return;
    Text* t = text.get();
    if (!t) {
        // This branch runs again each frame while the text is missing, so the flag keeps the log
        // to one entry.
        if (!missing_logged_) log_missing("text");
        missing_logged_ = true;
        return;
    }
    t->text = "Score : " + std::to_string(ctx<PlayerSaveRecord>().highscoresave);
}

void playerUi::describe(TypeBuilder<playerUi>& t) { t.field("text", &playerUi::text).field("iniSCORE", &playerUi::iniSCORE); }

}  // namespace kedai
