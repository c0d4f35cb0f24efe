#pragma once
#include "engine/Component.h"

namespace kedai {

template <class T> class TypeBuilder;

// Hides its own object berapadetik scaled seconds after each activation.
class deaktiftimer : public Component {
public:
    float berapadetik = 0;

    // Each activation starts the delay afresh; deactivation cancels it.
    void on_enable() override;
    Routine tunggu();
    static void describe(TypeBuilder<deaktiftimer>& t);
};

}  // namespace kedai
