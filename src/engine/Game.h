#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "core/AppServices.h"
#include "core/Calendar.h"
#include "core/Http.h"
#include "core/Preferences.h"
#include "engine/Context.h"
#include "engine/Delivery.h"
#include "engine/FixedCalendar.h"
#include "engine/GameLog.h"
#include "engine/GameOptions.h"
#include "engine/HeadlessApp.h"
#include "engine/Http.h"
#include "engine/Input.h"
#include "engine/PointerRouter.h"
#include "engine/Random.h"
#include "engine/RenderSettings.h"
#include "engine/RoutineScheduler.h"
#include "engine/Time.h"
#include "engine/Trace.h"
#include "engine/World.h"

namespace kedai {

class Registry;
class InputScript;

// One run of the game, from launch to quit: owns the preferences store, time, random
// numbers, input, the scene graph, the services and the context the game installs its
// records and networks in (context()). No state is shared between Games.
class Game {
public:
    // Throws LoadError naming the path and the reason when the store at prefs_path cannot be
    // opened for writing (a corrupt one is moved aside and the run starts from defaults).
    explicit Game(const Registry& registry, GameOptions options = {});
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Content. A game file lists scenes (the first is loaded); a scene file runs on its own.
    // Throws LoadError; nothing has run when it does.
    void load(const std::string& game_or_scene_file);
    // Checks every scene of a game file (or one scene file) without running anything.
    static void check_file(const Registry& registry, const std::string& file);

    // One frame of options().dt seconds, in the order World.h gives.
    void frame();
    void frame(float dt);
    void step(int frames);
    void run_for(double seconds);

    World& world() { return world_; }
    // What the game installed for its components: records, networks (see Context.h).
    Context& context() { return context_; }
    Preferences& prefs() { return *prefs_; }
    // The end of a run: flushes the store; "" when every write is saved, else the error line
    // saying what became of the writes (the run then exits non-zero).
    std::string flush_prefs_at_exit();
    Time& time() { return time_; }
    RenderSettings& render_settings() { return render_settings_; }
    Input& input() { return input_; }
    Random& random() { return random_; }
    GameLog& log() { return log_; }
    // The platform as the game reaches it: core interfaces.
    AppServices& app() { return app_; }
    Calendar& calendar() { return calendar_; }
    Http& http() { return delivered_http_; }
    // The concrete parts behind them, for the host, dumps and tests.
    HeadlessApp& headless_app() { return app_; }
    FixedCalendar& fixed_calendar() { return calendar_; }
    HttpClient& http_client() { return http_; }
    DeliveredHttp& delivered_http() { return delivered_http_; }
    // Simulated SDK callbacks due at a game time (unscaled seconds; see Delivery.h).
    DeliveryQueue& deliveries() { return deliveries_; }
    const GameOptions& options() const { return options_; }
    const nlohmann::json& settings() const;
    std::string setting(const std::string& key, const std::string& def) const;
    Trace& trace() { return trace_; }
    void trace_event(const nlohmann::json& event);

    // The physics layer (install_physics): told of the scene graph's changes, stepped once per
    // fixed step; it goes before the scene graph.
    void set_physics(std::unique_ptr<PhysicsHooks> physics);
    PhysicsHooks* physics() const { return physics_.get(); }
    void set_input_script(std::unique_ptr<InputScript> script);
    InputScript* input_script() const { return input_script_.get(); }
    PointerRouter* pointer_router() const { return pointer_router_; }
    void set_pointer_router(PointerRouter* r) { pointer_router_ = r; }
    // Takes ownership: the router lives as long as this Game.
    void own_pointer_router(std::unique_ptr<PointerRouter> r) {
        owned_pointer_router_ = std::move(r);
        pointer_router_ = owned_pointer_router_.get();
    }
    void pause(bool paused) { world_.send_app_pause(paused); }

    void request_quit(int exit_code = 0);
    bool quit_requested() const { return quit_; }
    int exit_code() const { return exit_code_; }

private:
    GameOptions options_;
    GameLog log_{*this};
    Trace trace_;
    std::unique_ptr<Preferences> prefs_;
    // Before the World: records outlive the components (the game's networks, whose callbacks
    // reach components, are erased first by ~Game).
    Context context_;
    Time time_;
    RenderSettings render_settings_;
    Random random_;
    Input input_;
    HeadlessApp app_{*this};
    FixedCalendar calendar_;
    HttpClient http_;
    DeliveredHttp delivered_http_;
    DeliveryQueue deliveries_;
    std::unique_ptr<nlohmann::json> settings_;
    RoutinePool routine_pool_;
    RoutineScheduler routines_{time_, routine_pool_};
    World world_;
    std::unique_ptr<InputScript> input_script_;
    PointerRouter* pointer_router_ = nullptr;
    std::unique_ptr<PointerRouter> owned_pointer_router_;
    bool quit_ = false;
    int exit_code_ = 0;
    std::string last_prefs_error_;
    std::unique_ptr<PhysicsHooks> physics_;  // last: released first
};

}  // namespace kedai
