#pragma once
#include "engine/Component.h"

namespace kedai {

template <class T> class TypeBuilder;

// Shows TARGET berapadetik scaled seconds after each activation of its own object.
class starcoroutineaktif : public Component {
public:
    float berapadetik = 0;
    ObjectRef TARGET;

    // Each activation starts the delay afresh; deactivation cancels it.
    void on_enable() override;
    Routine tunggu();
    static void describe(TypeBuilder<starcoroutineaktif>& t);
};

}  // namespace kedai
