/*
 * Clones one prefab at the button's own place on request; without a prefab it logs the field name
 * and does nothing.
 */
#include "player/ButtonSummon.h"

#include "engine/Registry.h"

namespace kedai {

void ButtonSummon::SUMMON() {
    if (!targetsummon) {
        log_missing("targetsummon");
        return;
    }
    world().instantiate(targetsummon, object().position(), object().rotation());
}

void ButtonSummon::describe(TypeBuilder<ButtonSummon>& t) {
    t.field("targetsummon", &ButtonSummon::targetsummon).op("SUMMON", &ButtonSummon::SUMMON);
}

}  // namespace kedai
