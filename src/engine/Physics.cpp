#include "engine/Physics.h"

#include <memory>

#include "engine/BulletPhysics.h"
#include "engine/Game.h"

namespace kedai {

void install_physics(Game& game) {
    auto physics = std::make_shared<BulletPhysics>(game.world());
    BulletPhysics* p = physics.get();
    p->adopt_existing();
    game.world().set_physics_hooks(p);
    game.set_physics_step([p](float dt) { p->step(dt); });
    game.set_physics_world(std::move(physics));
}

}  // namespace kedai
