#include "engine/Physics.h"

namespace kedai {

// Bodies and contacts arrive with the physics world; until then colliders are data only.
void install_physics(Game&) {}

}  // namespace kedai
