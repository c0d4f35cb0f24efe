#pragma once
#include "engine/Component.h"

namespace kedai {

template <class T> class TypeBuilder;

// berapadetik scaled seconds after each activation: destroys its own object (destroysaja)
// or hides target.
class deaktive : public Component {
public:
    float berapadetik = 0;
    ObjectRef target;
    bool destroysaja = false;

    // Each activation starts the delay afresh; deactivation cancels it.
    void on_enable() override;
    Routine tunggu();
    static void describe(TypeBuilder<deaktive>& t);
};

}  // namespace kedai
