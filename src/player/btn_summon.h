#pragma once
#include "engine/Component.h"
#include "engine/components/Ui.h"

namespace kedai {

template <class T> class TypeBuilder;

// A summon button that works, and shows its picture, only in gameplay scenes.
class btn_summon : public Component {
public:
    Prefab targetSUMMON;
    Ref<Button> btn;
    ObjectRef gambar;

    // Takes the button of its own object when none is set.
    void on_enable() override;
    // Clickable and pictured exactly while the scene's name marks it as gameplay.
    void on_frame() override;
    // Button: clones targetSUMMON at the button's position and rotation.
    void xCLICKSUMMON();
    static void describe(TypeBuilder<btn_summon>& t);
};

}  // namespace kedai
