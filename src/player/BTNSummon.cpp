/*
 * Backs a button that clones a prefab or destroys its own object, and can tie its visibility to
 * the shared mute flag.
 */
#include "player/BTNSummon.h"

#include "core/AudioFlags.h"
#include "engine/Registry.h"

namespace kedai {

void BTNSummon::on_enable() {
    if (img.empty()) img = Ref<Image>(get_component<Image>());
    if (btn.empty()) btn = Ref<Button>(get_component<Button>());
}

// Switches the two components and not the object, so this component keeps running and can show
// them again.
void BTNSummon::show(bool on) {
    if (Image* i = img.get()) i->set_enabled(on);
    if (Button* b = btn.get()) b->set_enabled(on);
}

void BTNSummon::on_frame() {
    const bool muted = ctx<MusicFlags>().MUTE_SOUND_VOLUME;
    // With neither role set the visibility is left alone; with both set, the second call decides.
    if (ini_muteAudio) show(muted);
    if (ini_unmuteAudio) show(!muted);
}

void BTNSummon::xCLICKSUMMON() {
    if (!targetSUMMON) {
        log_missing("targetSUMMON");
        return;
    }
    world().instantiate(targetSUMMON, object().position(), object().rotation());
}

void BTNSummon::CLICK_DESTROY_THIS_OBJECT() { world().destroy(object()); }

void BTNSummon::describe(TypeBuilder<BTNSummon>& t) {
    using C = BTNSummon;
    t.field("targetSUMMON", &C::targetSUMMON)
        .field("ini_muteAudio", &C::ini_muteAudio)
        .field("ini_unmuteAudio", &C::ini_unmuteAudio)
        .field("img", &C::img)
        .field("btn", &C::btn)
        .op("xCLICKSUMMON", &C::xCLICKSUMMON)
        .op("CLICK_DESTROY_THIS_OBJECT", &C::CLICK_DESTROY_THIS_OBJECT);
}

}  // namespace kedai
