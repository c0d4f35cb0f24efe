#include "engine/Registry.h"

namespace kedai {

// The component types of this module, each under its own name.
void register_ui_components(Registry& r) { (void)r; }

}  // namespace kedai
