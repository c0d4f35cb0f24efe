/*
 * Polls one skill's stored count each frame and reflects it in a text and a button.
 */
#include "player/buttonSKILL.h"

#include <string>

#include "engine/Registry.h"

namespace kedai {

void buttonSKILL::on_enable() { btn = Ref<Button>(get_component<Button>()); }

void buttonSKILL::on_frame() {
    // Shares its key with shop_skill: number 2 reads "save_skill2", so a purchase shows up without
    // any call between them.
    skill_save = prefs().get_int("save_skill" + std::to_string(NOMORBERAPA), 0);
    Text* t = txt.get();
    Button* b = btn.get();
    if (!t && !missing_logged_) {
        log_missing("txt");
        missing_logged_ = true;
    }
    if (skill_save <= 0) {
        // The shop prints the 0, while elsewhere the text goes blank. Shop mode leaves
        // interactable alone, as shop_skill locks it at the cap.
        if (ini_SHOP) {
            if (t) t->text = std::to_string(skill_save);
        } else {
            if (t) t->text.clear();
            if (b) b->interactable = false;
        }
    } else {
        if (t) t->text = std::to_string(skill_save);
        if (!ini_SHOP && b) b->interactable = true;
    }
}

void buttonSKILL::describe(TypeBuilder<buttonSKILL>& t) {
    using C = buttonSKILL;
    t.field("btn", &C::btn)
        .field("txt", &C::txt)
        .field("NOMORBERAPA", &C::NOMORBERAPA)
        .field("skill_save", &C::skill_save)
        .field("ini_SHOP", &C::ini_SHOP);
}

}  // namespace kedai
