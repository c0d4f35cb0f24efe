#include "app/GameRegistry.h"

#include "engine/Registry.h"

namespace kedai {

void register_player_components(Registry& r);
void register_input_components(Registry& r);
void register_stall_components(Registry& r);
void register_enemies_components(Registry& r);
void register_ui_components(Registry& r);
void register_ads_components(Registry& r);

namespace {
Registry build() {
    Registry r;
    register_platform_components(r);
    register_player_components(r);
    register_input_components(r);
    register_stall_components(r);
    register_enemies_components(r);
    register_ui_components(r);
    register_ads_components(r);
    return r;
}
}  // namespace

const Registry& game_registry() {
    static const Registry registry = build();
    return registry;
}

}  // namespace kedai
