#pragma once
#include "engine/Component.h"
#include "engine/components/Ui.h"

namespace kedai {

template <class T> class TypeBuilder;

// A button that offers a rewarded video and hands out the screen's reward once it was earned.
class Btn_Video_reward : public Component {
public:
    ObjectRef targetNONAKTIF;
    ObjectRef targetHADIAH;
    Ref<Button> btn;  // the button on its own object, taken at start

    void on_start() override;
    // Clickable exactly while a rewarded video is loaded; an earned reward activates
    // targetHADIAH, is lowered, and targetNONAKTIF is deactivated.
    void on_frame() override;
    // Button: asks the ad manager for a rewarded video.
    void WATCH_REWARD();
    static void describe(TypeBuilder<Btn_Video_reward>& t);
};

// A watch-an-ad button that becomes clickable only when a video is loaded and more than
// 30 seconds passed since the last watch request.
class button_watch_ad : public Component {
public:
    Ref<Button> btn;  // the button on its own object, taken at start

    void on_start() override;
    // Not clickable without a loaded video; clickable once loaded with count_REWARD above 30;
    // otherwise left as it was.
    void on_frame() override;
    // Button: asks for a rewarded video and restarts the count.
    void WATCH_REWARD();
    static void describe(TypeBuilder<button_watch_ad>& t);
};

}  // namespace kedai
