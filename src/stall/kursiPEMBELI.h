#pragma once
#include "engine/Component.h"

namespace kedai {

template <class T> class TypeBuilder;

// Our own seat marker on a "kursiduduk" collider: a customer sitting down re-tags the seat
// "kursiterisi" so the next customers look for another "kursi", and from the next frame this
// collider "kursidudukterisi", so a customer walking past (to a seat behind, or out) does not
// sit down on the taken seat too; both are as before once that customer gets up to leave.
// Customers find seats and sit down by tag only, so occupancy belongs to the scene.
class kursiPEMBELI : public Component {
public:
    ObjectRef kursi;    // the seat object customers walk to (tagged "kursi")
    ObjectRef pembeli;  // the customer sitting here

    void on_collision_enter(Object& other) override;
    void on_frame() override;
    static void describe(TypeBuilder<kursiPEMBELI>& t);
};

}  // namespace kedai
