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
    if (c && !c->sedangmenujuEXIT && !c->sudahexit) return;
    pembeli = ObjectRef();
    if (Object* k = kursi.get()) k->set_tag("kursi");
}

void kursiPEMBELI::describe(TypeBuilder<kursiPEMBELI>& t) {
    t.field("kursi", &kursiPEMBELI::kursi).field("pembeli", &kursiPEMBELI::pembeli);
}

}  // namespace kedai
