/*
 * Creates a BulletPhysics over the game's world, runs adopt_existing on it, then moves its
 * ownership into the Game.
 */
#include "engine/Physics.h"

#include <memory>

#include "engine/BulletPhysics.h"
#include "engine/Game.h"

namespace kedai {

void install_physics(Game& game) {
    auto physics = std::make_unique<BulletPhysics>(game.world());
    physics->adopt_existing();
    game.set_physics(std::move(physics));
}

}  // namespace kedai
