/*
 * Asks the world to destroy the component's own object when DESTROY_THIS runs.
 */
#include "ui/btn_destroy.h"

#include "engine/Registry.h"

namespace kedai {

void btn_destroy::DESTROY_THIS() { world().destroy(object()); }

void btn_destroy::describe(TypeBuilder<btn_destroy>& t) { t.op("DESTROY_THIS", &btn_destroy::DESTROY_THIS); }

}  // namespace kedai
