#pragma once
#include "engine/Component.h"

namespace kedai {

template <class T> class TypeBuilder;

// The device's back key (Escape) opens a panel; releasing it leaves the panel open.
class backbutton : public Component {
public:
    ObjectRef Target;
    // Every frame the back key is held, Target is activated.
    void on_frame() override;
    static void describe(TypeBuilder<backbutton>& t);
};

}  // namespace kedai
