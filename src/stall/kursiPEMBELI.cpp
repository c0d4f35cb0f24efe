#include "stall/kursiPEMBELI.h"

#include "engine/Game.h"
#include "engine/Registry.h"
#include "stall/NPCpembeli.h"

namespace kedai {

void kursiPEMBELI::on_collision_enter(Object& other) {
    auto* c = other.get_component<NPCpembeli>();
    if (!c || pembeli.get()) return;
    pembeli = ObjectRef(&other);
    if (Object* k = kursi.get()) k->set_tag("kursiterisi");
}

void kursiPEMBELI::on_frame() {
    if (pembeli.empty()) return;
    Object* p = pembeli.get();
    const NPCpembeli* c = p ? p->get_component<NPCpembeli>() : nullptr;
    // Taken from the customer's first touch until it leaves, and while one sits here on its way out.
    if (c && (c->sedangDUDUK || (!c->sedangmenujuEXIT && !c->sudahexit))) {
        // The occupant's own touch was heard in the step that seated it; from now on one walking
        // past (to a seat behind, or out) does not sit down on it too.
        if (object().compare_tag("kursiduduk")) object().set_tag("kursidudukterisi");
        return;
    }
    pembeli = ObjectRef();
    if (Object* k = kursi.get()) k->set_tag("kursi");
    if (object().compare_tag("kursidudukterisi")) object().set_tag("kursiduduk");
}

void kursiPEMBELI::describe(TypeBuilder<kursiPEMBELI>& t) {
    t.field("kursi", &kursiPEMBELI::kursi).field("pembeli", &kursiPEMBELI::pembeli);
}

}  // namespace kedai
