#pragma once
#include "engine/Component.h"

namespace kedai {

template <class T> class TypeBuilder;

// Fires the animation trigger "reset" of its object's animator at each activation.
class animreset : public Component {
public:
    void on_enable() override;
    static void describe(TypeBuilder<animreset>& t);
};

}  // namespace kedai
