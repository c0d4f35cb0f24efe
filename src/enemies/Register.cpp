#include "enemies/Enemy.h"
#include "enemies/EnemyAnimator.h"
#include "engine/Registry.h"

namespace kedai {

// The component types of this module, each under its own name.
void register_enemies_components(Registry& r) {
    r.add<Enemy>("Enemy");
    r.add<EnemyAnimator>("EnemyAnimator");
}

}  // namespace kedai
