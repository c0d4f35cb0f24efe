/*
 * Two reward buttons that deal with the ad code through the shared AdRecord alone: a press raises
 * SHOW_REWARD, and each frame reads REWARD_ISLOAD to set whether the button can be clicked.
 * Btn_Video_reward also uses up DAPETREWARD to hand out its reward.
 */
#include "ads/RewardButtons.h"

#include "core/AdRecord.h"
#include "engine/Registry.h"

namespace kedai {

void Btn_Video_reward::on_start() { btn = Ref<Button>(get_component<Button>()); }

void Btn_Video_reward::on_frame() {
    auto& ad = ctx<AdRecord>();
    if (Button* b = btn.get()) b->interactable = ad.REWARD_ISLOAD;
    if (!ad.DAPETREWARD) return;
    if (Object* o = targetHADIAH.get()) o->set_active(true);
    else log_missing("targetHADIAH");
    // Lowered even when targetHADIAH is missing, so one reward is handled once and the log line
    // does not repeat every frame.
    ad.DAPETREWARD = false;
    if (Object* o = targetNONAKTIF.get()) o->set_active(false);
}

void Btn_Video_reward::WATCH_REWARD() { ctx<AdRecord>().SHOW_REWARD = true; }

void Btn_Video_reward::describe(TypeBuilder<Btn_Video_reward>& t) {
    using C = Btn_Video_reward;
    t.field("targetNONAKTIF", &C::targetNONAKTIF)
        .field("targetHADIAH", &C::targetHADIAH)
        .field("btn", &C::btn)
        .op("WATCH_REWARD", &C::WATCH_REWARD);
}

void button_watch_ad::on_start() { btn = Ref<Button>(get_component<Button>()); }

void button_watch_ad::on_frame() {
    const auto& ad = ctx<AdRecord>();
    Button* b = btn.get();
    if (!b) return;
    if (!ad.REWARD_ISLOAD) b->interactable = false;
    else if (ad.count_REWARD > 30.0f) b->interactable = true;
}

void button_watch_ad::WATCH_REWARD() {
    auto& ad = ctx<AdRecord>();
    ad.SHOW_REWARD = true;
    // From here a button that on_frame() switched off needs the count above 30 again before it
    // turns clickable.
    ad.count_REWARD = 0.0f;
}

void button_watch_ad::describe(TypeBuilder<button_watch_ad>& t) {
    t.field("btn", &button_watch_ad::btn).op("WATCH_REWARD", &button_watch_ad::WATCH_REWARD);
}

}  // namespace kedai
