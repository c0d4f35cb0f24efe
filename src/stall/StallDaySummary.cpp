/*
 * Keeps a running tally of the stall's customers and money and writes it to the log. Each frame
 * on_frame looks up the tagged customers, compares their state with what it remembers per creation
 * serial, and counts an event the first time it sees it; report then prints the totals beside the
 * stock in the record. It only reads the customers and the record.
 */
#include "stall/StallDaySummary.h"

#include <string>

#include "core/StallRecord.h"
#include "engine/Game.h"
#include "engine/Registry.h"
#include "stall/NPCpembeli.h"
#include "stall/UIjamsiangmalam.h"

namespace kedai {

void StallDaySummary::on_frame() {
    const auto& r = ctx<StallRecord>();
    // The first frame fixes the baseline: from 50000 then to 41500 now, earned is -8500.
    if (!counting_) counting_ = true, money_at_start_ = r.UANG;
    earned = r.UANG - money_at_start_;
    const std::string now = clock_text(r.JAM, r.MENIT);
    const bool seven = r.JAM == 7 && r.MENIT == 0;
    // Customers run after this component: at 07:00 the ones alive now are cleared this frame.
    int alive = 0;
    for (Object* o : world().find_all_with_tag("NPCpembeli")) {
        auto* c = o->get_component<NPCpembeli>();
        if (!c) continue;
        ++alive;
        // try_emplace leaves an existing entry and its flags alone, so spawned rises once per
        // serial however many frames the customer lives.
        auto [it, added] = seen_.try_emplace(c->creation_serial(), Seen{ObjectRef(o), false, false});
        if (added) ++spawned;
        Seen& seen = it->second;
        // The trigger count can stay above zero for many frames; the served flag makes it count
        // once.
        if (!seen.served && c->anim && c->anim->trigger_count("makanbakso") > 0) {
            seen.served = true;
            ++served;
            log_info(now + " served " + o->name() + " (kind " + std::to_string(c->randomBAKSONOMOR) + ")");
        }
        if (!seen.annoyed && c->sudahPESAN && c->marah) {
            seen.annoyed = true;
            ++annoyed;
            log_info(now + " annoyed, leaves " + o->name());
        }
    }
    // 07:00 lasts many frames, so only the change into it counts. was_seven_ starts true, so a
    // stall that opens at 07:00 is not taken for one that has just been cleared.
    if (seven && !was_seven_ && alive > 0) {
        removed_at_seven += alive;
        log_info(now + " stall cleared: " + std::to_string(alive) + " customers removed");
    }
    // The report follows in the next frame, once the cleared customers are gone.
    if (report_next_) report();
    // Must stay below the report_next_ check, or the report would come in the same frame, and
    // above the was_seven_ update, or the change would be lost.
    report_next_ = seven && !was_seven_;
    was_seven_ = seven;
    // Drops entries whose customer object is gone, so the map does not grow from day to day; the
    // totals are kept apart and do not shrink.
    std::erase_if(seen_, [](const auto& kv) { return !kv.second.customer.get(); });
    // Comes once, on game time, whatever reports 07:00 has already brought.
    if (!reported_ && time().time() >= lapor_setelah) {
        reported_ = true;
        report();
    }
}

void StallDaySummary::report() {
    const auto& r = ctx<StallRecord>();
    log_info("day summary at " + clock_text(r.JAM, r.MENIT) + ": customers spawned " + std::to_string(spawned) + ", served " +
             std::to_string(served) + ", annoyed " + std::to_string(annoyed) + ", removed at 07:00 " +
             std::to_string(removed_at_seven) + ", in the stall " + std::to_string(r.jumlahPEMBELI));
    log_info("stock: meatballs " + std::to_string(r.stokBAKSO1) + "/" + std::to_string(r.stokBAKSO2) + "/" +
             std::to_string(r.stokBAKSO3) + "/" + std::to_string(r.stokBAKSO4) + "/" + std::to_string(r.stokBAKSO5) + "/" +
             std::to_string(r.stokBAKSO6) + ", sprouts " + std::to_string(r.stokTOGE) + ", vermicelli " +
             std::to_string(r.stokBIHUN) + ", noodles " + std::to_string(r.stokMIE) + ", dumplings " +
             std::to_string(r.stokPANGSIT) + "; money " + std::to_string(r.UANG) + " (" + std::to_string(earned) +
             " since the stall opened)");
}

void StallDaySummary::describe(TypeBuilder<StallDaySummary>& t) {
    t.field("lapor_setelah", &StallDaySummary::lapor_setelah)
        .field("spawned", &StallDaySummary::spawned)
        .field("served", &StallDaySummary::served)
        .field("annoyed", &StallDaySummary::annoyed)
        .field("removed_at_seven", &StallDaySummary::removed_at_seven)
        .field("earned", &StallDaySummary::earned)
        .op("report", &StallDaySummary::report);
}

}  // namespace kedai
