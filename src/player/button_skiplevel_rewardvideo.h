#pragma once
#include "engine/Component.h"
#include "engine/components/Ui.h"

namespace kedai {

template <class T> class TypeBuilder;

// The level-skip button: asks for a rewarded ad and skips the level once it was earned.
class button_skiplevel_rewardvideo : public Component {
public:
    ObjectRef targetNONAKTIF;
    Ref<Text> text_skiplevel;
    Ref<Image> image_skiplevel;
    Ref<Image> image_skiplevel2;
    Ref<Button> btn;

    // Takes the button of its own object.
    void on_start() override;
    // Clickable and white while a rewarded ad is loaded, grey otherwise; serves an earned reward.
    void on_frame() override;
    // Button: asks the ad manager for a rewarded ad.
    void WATCH_REWARD();
    // Button (or an earned reward): the player and the AI runner skip to the next checkpoint.
    void SKIP_LEVEL_LANGSUNG();
    static void describe(TypeBuilder<button_skiplevel_rewardvideo>& t);
};

}  // namespace kedai
