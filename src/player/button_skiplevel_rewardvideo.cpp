/*
 * Mirrors the rewarded ad's state on a button and turns an earned reward into a level skip. It
 * talks to the ad side only through AdRecord flags: a press sets SHOW_REWARD, and a later frame
 * finds DAPETREWARD set.
 */
#include "player/button_skiplevel_rewardvideo.h"

#include "core/AdRecord.h"
#include "core/AiRunnerFlags.h"
#include "core/PlayerFlags.h"
#include "engine/Registry.h"

namespace kedai {

void button_skiplevel_rewardvideo::on_start() { btn = Ref<Button>(get_component<Button>()); }

void button_skiplevel_rewardvideo::on_frame() {
    auto& ad = ctx<AdRecord>();
    const bool loaded = ad.REWARD_ISLOAD;
    const Vec4 colour = loaded ? Vec4(1, 1, 1, 1) : Vec4(0.5f, 0.5f, 0.5f, 1);
    if (Button* b = btn.get()) b->interactable = loaded;
    if (Text* t = text_skiplevel.get()) t->color = colour;
    if (Image* i = image_skiplevel.get()) i->color = colour;
    if (Image* i = image_skiplevel2.get()) i->color = colour;
    // Clearing the flag makes one reward give one skip; left set, it would skip again on the next
    // frame.
    if (ad.DAPETREWARD) {
        SKIP_LEVEL_LANGSUNG();
        ad.DAPETREWARD = false;
        if (Object* o = targetNONAKTIF.get()) o->set_active(false);
    }
}

void button_skiplevel_rewardvideo::WATCH_REWARD() { ctx<AdRecord>().SHOW_REWARD = true; }

// Two separate flags, so each character can clear its own without hiding the request from the
// other. Player_AI_mode consumes the AiRunnerFlags one.
void button_skiplevel_rewardvideo::SKIP_LEVEL_LANGSUNG() {
    ctx<PlayerFlags>().SKIPLEVEL_PLAYER = true;
    ctx<AiRunnerFlags>().SKIPLEVEL_PLAYER = true;
}

void button_skiplevel_rewardvideo::describe(TypeBuilder<button_skiplevel_rewardvideo>& t) {
    using C = button_skiplevel_rewardvideo;
    t.field("targetNONAKTIF", &C::targetNONAKTIF)
        .field("text_skiplevel", &C::text_skiplevel)
        .field("image_skiplevel", &C::image_skiplevel)
        .field("image_skiplevel2", &C::image_skiplevel2)
        .field("btn", &C::btn)
        .op("WATCH_REWARD", &C::WATCH_REWARD)
        .op("SKIP_LEVEL_LANGSUNG", &C::SKIP_LEVEL_LANGSUNG);
}

}  // namespace kedai
