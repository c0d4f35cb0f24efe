/*
 * Loads the scene named in its field when the registered GANTI_MAP operation is called, without
 * storing a level choice.
 */
#include "ui/btnSELECTLEVEL.h"

#include "engine/Registry.h"

namespace kedai {

void btnSELECTLEVEL::GANTI_MAP() { world().load_scene(NAMA_SCENE); }

void btnSELECTLEVEL::describe(TypeBuilder<btnSELECTLEVEL>& t) {
    t.field("NAMA_SCENE", &btnSELECTLEVEL::NAMA_SCENE).op("GANTI_MAP", &btnSELECTLEVEL::GANTI_MAP);
}

}  // namespace kedai
