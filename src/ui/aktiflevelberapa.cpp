/*
 * Links the level-select screen and the level scene through the stored "selectlevel": SELECT_LEVEL
 * writes it, and on_enable in the level scene reads it to decide which group stays. Lock state
 * comes from a separate key per level.
 */
#include "ui/aktiflevelberapa.h"

#include "core/Preferences.h"
#include "engine/Registry.h"
#include "engine/components/Ui.h"

namespace kedai {

void aktiflevelberapa::on_enable() {
    if (LEVELingame) {
        // A missing key reads as 0, so with no stored choice only a component numbered 0 would
        // keep its group.
        if (prefs().get_int("selectlevel", 0) == selectlevelberapa) {
            if (Object* group = ALLOBJECT.get()) group->set_active(true);
            else log_missing("ALLOBJECT");
        } else {
            world().destroy(object());
            // The object is going away, so the button setup below is skipped.
            return;
        }
    }
    if (LEVELSELECT_ui) {
        btn = Ref<Button>(get_component<Button>());
        text = Ref<Text>(get_component_in_children<Text>());
        // Level 1 is always open, also on a first launch that shows this screen before any
        // PlayerSave has stored "level1".
        const bool unlocked = selectlevelberapa == 1 || prefs().get_int("level" + inilevelberapa, 0) == selectlevelberapa;
        // Only locking is written; an unlocked button keeps the interactable value it already had.
        if (!unlocked) {
            if (Button* b = btn.get()) b->interactable = false;
            else log_missing("btn");
        }
        // Level 3 shows "3" when its key holds 3, and "?" when the key is missing.
        if (Text* t = text.get()) t->text = unlocked ? std::to_string(selectlevelberapa) : "?";
        else log_missing("text");
    }
}

void aktiflevelberapa::SELECT_LEVEL() {
    // Stored before the load, because the level groups compare it as they are activated.
    prefs().set_int("selectlevel", selectlevelberapa);
    start_routine("pindahscene", pindahscene());
}

Routine aktiflevelberapa::pindahscene() {
    co_await wait_seconds(0.5f);
    world().load_scene(namascene);
}

void aktiflevelberapa::describe(TypeBuilder<aktiflevelberapa>& t) {
    t.field("selectlevelberapa", &aktiflevelberapa::selectlevelberapa)
        .field("inilevelberapa", &aktiflevelberapa::inilevelberapa)
        .field("ALLOBJECT", &aktiflevelberapa::ALLOBJECT)
        .field("LEVELSELECT_ui", &aktiflevelberapa::LEVELSELECT_ui)
        .field("LEVELingame", &aktiflevelberapa::LEVELingame)
        .field("namascene", &aktiflevelberapa::namascene)
        .field("btn", &aktiflevelberapa::btn)
        .field("text", &aktiflevelberapa::text)
        .op("SELECT_LEVEL", &aktiflevelberapa::SELECT_LEVEL);
}

}  // namespace kedai
