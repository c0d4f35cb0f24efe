#pragma once
#include "engine/Component.h"

namespace kedai {

template <class T> class TypeBuilder;

// Our own seat marker on a "kursiduduk" collider: a customer sitting down re-tags the seat
// "kursiterisi" so the next customers look for another "kursi"; it is "kursi" again once
// that customer leaves. Customers find seats by tag only, so occupancy belongs to the scene.
class kursiPEMBELI : public Component {
public:
    ObjectRef kursi;     // the seat object customers walk to (tagged "kursi")
    ObjectRef pembeli;   // the customer sitting here

    void on_collision_enter(Object& other) override;
    void on_frame() override;
    static void describe(TypeBuilder<kursiPEMBELI>& t);
};

}  // namespace kedai
