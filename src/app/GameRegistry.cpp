/*
 * Builds the one registry of component types and gives it the step that puts the shared records
 * into a game's context. The first call of game_registry() runs build(), which adds
 * install_records as a setup step and then collects the components module by module.
 */
#include "app/GameRegistry.h"

#include "core/Records.h"
#include "engine/Game.h"
#include "engine/RecordFields.h"
#include "engine/Registry.h"

namespace kedai {

// A further component module needs both a declaration here and a call in build().
void register_player_components(Registry& r);
void register_input_components(Registry& r);
void register_stall_components(Registry& r);
void register_enemies_components(Registry& r);
void register_ui_components(Registry& r);
void register_ads_components(Registry& r);

namespace {
// The shared records of a run in its context, each by its type and under its dump key.
void install_records(Game& game) {
    Context& ctx = game.context();
    Records& records = ctx.emplace<Records>();
    ctx.bind(records.PlayerSave);
    ctx.bind(records.PlayerControlFps);
    ctx.bind(records.Player_AI_mode);
    ctx.bind(records.PlayerInventory);
    ctx.bind(records.ADMOBFULLSETTING);
    ctx.bind(records.DontDestroyAudio);
    ctx.bind(records.DontDestroyMUSIC);
    ctx.bind(records.PlayerControl);
    records.for_each_record([&](std::string_view key, auto& rec) { add_record(ctx, std::string(key), rec); });
}

Registry build() {
    Registry r;
    r.add_game_setup(install_records);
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
    // A function-local static is initialised once even when several threads call, and the
    // reference stays good until exit.
    static const Registry registry = build();
    return registry;
}

}  // namespace kedai
