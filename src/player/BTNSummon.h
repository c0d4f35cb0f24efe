#pragma once
#include "engine/Component.h"
#include "engine/components/Ui.h"

namespace kedai {

template <class T> class TypeBuilder;

// A summon button; as a mute or unmute button it shows itself only in the matching music state.
class BTNSummon : public Component {
public:
    Prefab targetSUMMON;
    bool ini_muteAudio = false;
    bool ini_unmuteAudio = false;
    Ref<Image> img;
    Ref<Button> btn;

    // Takes the image and button of its own object when none are set.
    void on_enable() override;
    // Shows image and button exactly while the music state matches its role.
    void on_frame() override;
    // Button: clones targetSUMMON at the button's position and rotation.
    void xCLICKSUMMON();
    // Button: removes the button's object.
    void CLICK_DESTROY_THIS_OBJECT();
    static void describe(TypeBuilder<BTNSummon>& t);

private:
    void show(bool on);
};

}  // namespace kedai
