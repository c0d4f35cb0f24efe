#pragma once

namespace kedai {

class Game;

// Puts the physics layer into a Game: bodies follow Rigidbody and collider components, and
// contacts become events after each fixed step.
void install_physics(Game& game);

}  // namespace kedai
