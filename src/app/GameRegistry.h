#pragma once

namespace kedai {

class Registry;

// Every component type the game knows: the host's own and the game's. Built once.
const Registry& game_registry();

}  // namespace kedai
