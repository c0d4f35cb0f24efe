#pragma once
#include "engine/Component.h"

namespace kedai {

template <class T> class TypeBuilder;

// Hides its own object 0.6 scaled seconds after it became active.
class sadetikhilang : public Component {
public:
    // Every frame: makes sure the 0.6 s hide routine is running (one instance is enough:
    // later ones would end with the object's deactivation before they fire).
    void on_frame() override;
    Routine hilang();
    static void describe(TypeBuilder<sadetikhilang>& t);
};

}  // namespace kedai
