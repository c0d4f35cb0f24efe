/*
 * Holds two independent components: a panel that draws a coin prize and pays it on claim, and a
 * pickup that raises the stored high score and then moves elsewhere. The panel fixes its amount in
 * on_enable, so the claim pays the same number that the text shows.
 */
#include "player/Reward_Checkpoint.h"

#include "core/AdRecord.h"
#include "core/DebugLog.h"
#include "core/Money.h"
#include "core/PlayerFlags.h"
#include "core/PlayerSaveRecord.h"
#include "core/StallRecord.h"
#include "engine/Game.h"
#include "engine/Registry.h"
#include "engine/components/Physics.h"

namespace kedai {

void Reward_Checkpoint::on_enable() {
    load_money(ctx<StallRecord>(), prefs());
    tambahancoin = 0;
    randomgacha = random().range(1, 100);
    // The roll picks a prize range, with higher rolls opening larger ones: a roll of 50 draws from
    // 1 to 3, a roll of 95 from 2 to 5.
    if (randomgacha >= 1 && randomgacha <= 80) randomcoin = random().range(1, 3);
    else if (randomgacha >= 81 && randomgacha <= 92) randomcoin = random().range(1, 4);
    else if (randomgacha >= 94 && randomgacha <= 99) randomcoin = random().range(2, 5);
    // Keeps the panel from offering +0.
    if (randomcoin == 0) randomcoin = 1;
    jumlahcoin = randomcoin + tambahancoin;
    if (Text* t = TOTALHADIAH.get()) t->text = "+" + std::to_string(jumlahcoin);
    else log_missing("TOTALHADIAH");
}

void Reward_Checkpoint::CLAIM_REWARD() {
    auto& ad = ctx<AdRecord>();
    // Requests an interstitial only once the elapsed count exceeds its limit, then restarts both
    // counters. The coins are paid either way.
    if (ad.detik_interval > ad.detik_interval_inter) {
        ad.SHOW_INTER = true;
        ctx<DebugLog>().append("\nDETIKWAKTU >60 lsg show inter karna belom show dari tadi");
        ad.detik_interval = 0;
        ctx<PlayerFlags>().intervalinter = 0;
    }
    pay_money(ctx<StallRecord>(), prefs(), jumlahcoin);
}

void Reward_Checkpoint::describe(TypeBuilder<Reward_Checkpoint>& t) {
    using C = Reward_Checkpoint;
    t.field("TOTALHADIAH", &C::TOTALHADIAH)
        .field("randomgacha", &C::randomgacha)
        .field("randomcoin", &C::randomcoin)
        .field("tambahancoin", &C::tambahancoin)
        .field("jumlahcoin", &C::jumlahcoin)
        .op("CLAIM_REWARD", &C::CLAIM_REWARD);
}

// Height is fixed at 20; only x and z vary.
void checkpoint::jump_to_random_place() {
    const float x = static_cast<float>(random().range(20, 40));
    const float z = static_cast<float>(random().range(-100, 800));
    object().set_position({x, 20, z});
}

// Without scorepoint the object stays where it is and ignores touches.
void checkpoint::on_enable() {
    if (!scorepoint) return;
    rigid = Ref<Rigidbody>(get_component<Rigidbody>());
    jump_to_random_place();
}

void checkpoint::on_trigger_enter(Object& other) {
    if (!scorepoint || other.tag() != "Player") return;
    auto& g = ctx<PlayerSaveRecord>();
    g.highscoresave += 1;
    prefs().set_int("highscoresave", g.highscoresave);
    // Flushed on each pickup, before the move, so the new score does not wait for a later save.
    prefs().flush();
    jump_to_random_place();
}

void checkpoint::describe(TypeBuilder<checkpoint>& t) {
    t.field("rigid", &checkpoint::rigid).field("sphere", &checkpoint::sphere).field("scorepoint", &checkpoint::scorepoint);
}

}  // namespace kedai
