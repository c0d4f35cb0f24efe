/*
 * Brings new characters into the scene at the spawner's own place, on a random rhythm. MULAISUMMON
 * waits, decides and calls SUMMON_NPC, then start_over replaces it with a fresh run, so each round
 * reads the hour anew. The customer limit is shared through the stall record: follow_table_level
 * writes it, and the routine compares the customer count with it.
 */
#include "stall/SummonNPC.h"

#include "core/StallRecord.h"
#include "engine/Game.h"
#include "engine/Registry.h"

namespace kedai {

void SummonNPC::on_start() {
    follow_table_level();
    start_routine("MULAISUMMON", MULAISUMMON());
    if (iniNPChanyajalan) SUMMON_NPC();
}

void SummonNPC::SUMMON_NPC() {
    auto& r = ctx<StallRecord>();
    // Both copies are taken before the cap is refreshed, so they show the state the spawn began
    // with.
    jumlahpembeliCOPY = r.jumlahPEMBELI;
    jumlahmaksimalpembeliCOPY = r.maksimaljumlahPEMBELI;
    follow_table_level();
    // Written before the clone is made, so the record already holds this spawn's number when the
    // clone appears.
    r.randombajuNPC = random().range(1, 6);
    randomnpc = random().range(1, 6);
    const Prefab* templates[5] = {&NPC1, &NPC2, &NPC3, &NPC4, &NPC5};
    static constexpr const char* names[5] = {"NPC1", "NPC2", "NPC3", "NPC4", "NPC5"};
    // The draw has to land in 1 to 5, as it indexes five templates: 3 picks NPC3.
    const Prefab& t = *templates[randomnpc - 1];
    if (!t) {
        log_missing(names[randomnpc - 1]);
        return;
    }
    world().instantiate(t, object().position(), object().rotation());
}

void SummonNPC::follow_table_level() {
    auto& r = ctx<StallRecord>();
    switch (r.MEJALEVELBERAPA) {
        case 1: r.maksimaljumlahPEMBELI = 4; break;
        case 2: r.maksimaljumlahPEMBELI = 8; break;
        case 3: r.maksimaljumlahPEMBELI = 12; break;
        default:
            // A level of 0 or below leaves the cap as it was.
            if (r.MEJALEVELBERAPA > 3) r.maksimaljumlahPEMBELI = 16;
            break;
    }
}

void SummonNPC::start_over() {
    // Both runs carry the same name, so stopping has to come first; the other way round it would
    // stop the new one too.
    stop_routines("MULAISUMMON");
    start_routine("MULAISUMMON", MULAISUMMON());
}

Routine SummonNPC::MULAISUMMON() {
    auto& r = ctx<StallRecord>();
    // Hours 6 to 17 are daytime. Outside them no customers are spawned, and passers-by come at
    // longer gaps.
    if (r.JAM < 6 || r.JAM > 17) {
        co_await wait_seconds(static_cast<float>(random().range(30, 60)));
        if (iniNPChanyajalan) SUMMON_NPC();
        start_over();
        co_return;
    }
    if (iniNPCPEMBELI) {
        co_await wait_seconds(static_cast<float>(random().range(7, 15)));
        // Ours: the cap is set from the table level before the check, not only after a spawn
        // that the check would forbid (a lone customer spawner never spawned; an upgrade lagged).
        follow_table_level();
        // The hour is not checked again after the wait: a round begun at 17:55 that waits 12
        // seconds, 15 game minutes, can still bring a customer at 18:10.
        if (r.jumlahPEMBELI < r.maksimaljumlahPEMBELI) SUMMON_NPC();
    }
    // A spawner with both flags does the two waits one after the other in a single round.
    if (iniNPChanyajalan) {
        co_await wait_seconds(static_cast<float>(random().range(4, 30)));
        SUMMON_NPC();
    } else if (!iniNPCPEMBELI) {
        // A spawner of neither kind would start over without ever waiting.
        co_await next_frame();
    }
    start_over();
}

void SummonNPC::describe(TypeBuilder<SummonNPC>& t) {
    t.field("NPC1", &SummonNPC::NPC1)
        .field("NPC2", &SummonNPC::NPC2)
        .field("NPC3", &SummonNPC::NPC3)
        .field("NPC4", &SummonNPC::NPC4)
        .field("NPC5", &SummonNPC::NPC5)
        .field("jumlahpembeliCOPY", &SummonNPC::jumlahpembeliCOPY)
        .field("jumlahmaksimalpembeliCOPY", &SummonNPC::jumlahmaksimalpembeliCOPY)
        .field("randomnpc", &SummonNPC::randomnpc)
        .field("randomjumlahmaksimal", &SummonNPC::randomjumlahmaksimal)
        .field("iniNPCPEMBELI", &SummonNPC::iniNPCPEMBELI)
        .field("iniNPChanyajalan", &SummonNPC::iniNPChanyajalan)
        .op("SUMMON_NPC", &SummonNPC::SUMMON_NPC);
}

}  // namespace kedai
