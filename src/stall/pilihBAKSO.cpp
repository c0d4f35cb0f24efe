/*
 * Holds no choice of its own: both button handlers write the kind into the shared StallRecord, and
 * the label is rebuilt from that record each frame.
 */
#include "stall/pilihBAKSO.h"

#include <string>

#include "core/StallRecord.h"
#include "engine/Game.h"
#include "engine/Registry.h"

namespace kedai {

void pilihBAKSO::on_frame() {
    if (Text* t = text.get()) t->text = "BAKSO " + std::to_string(ctx<StallRecord>().iniBAKSONOMORBERAPA);
}

void pilihBAKSO::PILIH_BAKSO(int nomor) {
    auto& r = ctx<StallRecord>();
    if (nomor >= 1 && nomor <= r.BAKSOSUDAHLEVELBERAPA && nomor <= 6) r.iniBAKSONOMORBERAPA = nomor;
}

void pilihBAKSO::GANTI_BAKSO() {
    auto& r = ctx<StallRecord>();
    const int next = r.iniBAKSONOMORBERAPA + 1;
    // At level 3 the choice runs 1, 2, 3, 1; a stored value off the menu, such as 9, also returns
    // to 1.
    r.iniBAKSONOMORBERAPA = next >= 1 && next <= r.BAKSOSUDAHLEVELBERAPA && next <= 6 ? next : 1;
}

void pilihBAKSO::describe(TypeBuilder<pilihBAKSO>& t) {
    t.field("text", &pilihBAKSO::text).op("PILIH_BAKSO", &pilihBAKSO::PILIH_BAKSO).op("GANTI_BAKSO", &pilihBAKSO::GANTI_BAKSO);
}

}  // namespace kedai
