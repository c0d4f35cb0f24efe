/*
 * Hides its object at start unless its number matches the shared draw, which therefore has to be
 * made before this runs.
 */
#include "stall/randomBAJUnpc.h"

#include "core/StallRecord.h"
#include "engine/Game.h"
#include "engine/Registry.h"

namespace kedai {

void randomBAJUnpc::on_start() {
    const int drawn = ctx<StallRecord>().randombajuNPC;
    // A draw of 0 or less hides nothing.
    if (drawn > 0 && drawn != iniBAJUnomor) object().set_active(false);
}

void randomBAJUnpc::describe(TypeBuilder<randomBAJUnpc>& t) { t.field("iniBAJUnomor", &randomBAJUnpc::iniBAJUnomor); }

}  // namespace kedai
