/*
 * Shows the ten stock counts on a Text as two lines, meatballs above extras. Each frame it copies
 * the counts from the stall record into an array and compares that with the last one written, so
 * the string is built only on a change.
 */
#include "stall/StallStockText.h"

#include <string>

#include "core/StallRecord.h"
#include "engine/Game.h"
#include "engine/Registry.h"

namespace kedai {

void StallStockText::on_start() {
    if (!text.get()) text = Ref<Text>(get_component<Text>());
}

void StallStockText::on_frame() {
    Text* t = text.get();
    if (!t) {
        if (!missing_logged_) log_missing("text");
        missing_logged_ = true;
        return;
    }
    const auto& s = ctx<StallRecord>();
    const std::array<int, 10> now{s.stokBAKSO1, s.stokBAKSO2, s.stokBAKSO3, s.stokBAKSO4, s.stokBAKSO5,
                                  s.stokBAKSO6, s.stokTOGE,   s.stokBIHUN,  s.stokMIE,    s.stokPANGSIT};
    // shown_ starts as all zeros, so without written_ a stall with no stock at all would match it
    // and never get its first text.
    if (written_ && now == shown_) return;
    std::string line = "BAKSO";
    for (int i = 0; i < 6; ++i) line += (i ? " / " : " ") + std::to_string(now[i]);
    line += "\nTOGE " + std::to_string(now[6]) + "  BIHUN " + std::to_string(now[7]) + "  MIE " + std::to_string(now[8]) +
            "  PANGSIT " + std::to_string(now[9]);
    t->text = std::move(line);
    shown_ = now;
    written_ = true;
}

void StallStockText::describe(TypeBuilder<StallStockText>& t) { t.field("text", &StallStockText::text); }

}  // namespace kedai
