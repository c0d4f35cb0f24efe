#pragma once
#include <cstdio>
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/AppServices.h"
#include "core/Calendar.h"
#include "core/Http.h"
#include "core/Log.h"
#include "core/Preferences.h"
#include "engine/Delivery.h"
#include "engine/FieldSettings.h"
#include "engine/Http.h"
#include "engine/Input.h"
#include "engine/Random.h"
#include "engine/RenderSettings.h"
#include "engine/RoutineScheduler.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace kedai {

class Registry;
class InputScript;
class SqlitePreferences;
struct Records;

// Routes pointer events to UI elements (the canvas layer installs one).
class PointerRouter {
public:
    virtual ~PointerRouter() = default;
    virtual void pointer_event(const std::string& kind, int id, Vec2 screen_pos) = 0;
};

// Everything a run is set up with; the `kedai run` flags map onto it.
// Physics steps one frame may take (50 covers a one-second frame at the default step).
inline constexpr int kMaxPhysicsStepsPerFrame = 50;

struct GameOptions {
    std::uint64_t seed = 1;
    float dt = 1.0f / 60.0f;
    std::string prefs_path = ":memory:";
    std::optional<Date> date;       // today's date override
    std::string trace_path;         // JSON lines; empty = none
    bool echo_errors = false;       // also print error lines to stderr
    bool keep_log = true;           // keep log lines in memory (tests read them)
    bool offline = false;           // every HTTP request fails at once
    std::string site_url;           // base address "{site}" stands for in editor-set addresses; empty = none
    std::string site_address;       // where site_url really is (a loopback server); empty = site_url itself
    // Network results at frames fixed by game time (headless) or as they arrive (a window).
    bool deterministic_network = true;
    double http_latency = 0.1;      // unscaled seconds from request to hand-over when deterministic
    std::string ads_script;         // --ads FILE: what the simulated ad networks do; empty = defaults
    std::vector<FieldSetting> field_settings;  // set over every scene file's own values as it loads
};

struct LogLine {
    bool error = false;
    std::string text;
    std::uint64_t frame = 0;
    double time = 0;
};

// The JSON-lines trace of a run: one event per line with its frame and time.
// The file is made afresh (never written through a link at its path).
class Trace {
public:
    bool open(const std::string& path, std::string* error);
    bool enabled() const { return out_ != nullptr; }
    void write(const nlohmann::json& event, std::uint64_t frame, double time);

private:
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out_{nullptr, &std::fclose};
};

class GameLog final : public Log {
public:
    explicit GameLog(class Game& g) : game_(g) {}
    void info(std::string_view text) override;
    void error(std::string_view text) override;
    const std::vector<LogLine>& lines() const { return lines_; }
    bool contains(std::string_view text) const;
    void clear() { lines_.clear(); }

private:
    friend class Game;
    class Game& game_;
    std::vector<LogLine> lines_;
};

class HeadlessApp final : public AppServices {
public:
    explicit HeadlessApp(class Game& g) : game_(g) {}
    const std::string& app_identifier() const override { return app_identifier_; }
    void set_app_identifier(std::string id) { app_identifier_ = std::move(id); }
    bool open_url(std::string_view url) override;
    void quit() override;
    const std::vector<std::string>& opened_urls() const { return opened_; }

private:
    class Game& game_;
    std::string app_identifier_ = "com.kedai.baksorunner";
    std::vector<std::string> opened_;
};

class PrimaryAdSdk;
class SecondaryAdSdk;
class ConsentController;
class ReviewService;

// The ad SDKs and the review service of a run (the ads module installs simulated ones).
class AdNetworks {
public:
    virtual ~AdNetworks() = default;
    virtual PrimaryAdSdk& primary() = 0;
    virtual SecondaryAdSdk& secondary() = 0;
    virtual ConsentController& consent() = 0;
    virtual ReviewService& review() = 0;
};

class FixedCalendar final : public Calendar {
public:
    Date today() const override;
    std::optional<Date> override_date;
};

// One run of the game, from launch to quit: owns the records, the preferences store, time,
// random numbers, input, the scene graph and the services. No state is shared between Games.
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
    Records& records() { return *records_; }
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
    PrimaryAdSdk& primary_ads() { return ad_networks_->primary(); }
    SecondaryAdSdk& secondary_ads() { return ad_networks_->secondary(); }
    ConsentController& consent() { return ad_networks_->consent(); }
    ReviewService& review() { return ad_networks_->review(); }
    // The concrete parts behind them, for the host, dumps and tests.
    HeadlessApp& headless_app() { return app_; }
    FixedCalendar& fixed_calendar() { return calendar_; }
    HttpClient& http_client() { return http_; }
    DeliveredHttp& delivered_http() { return delivered_http_; }
    // Simulated SDK callbacks due at a game time (unscaled seconds; see Delivery.h).
    DeliveryQueue& deliveries() { return deliveries_; }
    void set_ad_networks(std::unique_ptr<AdNetworks> n) { ad_networks_ = std::move(n); }
    AdNetworks* ad_networks() const { return ad_networks_.get(); }
    const GameOptions& options() const { return options_; }
    const nlohmann::json& settings() const;
    std::string setting(const std::string& key, const std::string& def) const;
    Trace& trace() { return trace_; }
    void trace_event(const nlohmann::json& event);

    void set_physics_step(std::function<void(float)> step) { physics_step_ = std::move(step); }
    // Owns the physics layer's world (install_physics); it goes before the scene graph.
    void set_physics_world(std::shared_ptr<void> physics) { physics_world_ = std::move(physics); }
    void* physics_world() const { return physics_world_.get(); }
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
    std::unique_ptr<Records> records_;  // include core/Records.h to reach them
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
    std::function<void(float)> physics_step_;
    std::unique_ptr<InputScript> input_script_;
    PointerRouter* pointer_router_ = nullptr;
    std::unique_ptr<PointerRouter> owned_pointer_router_;
    bool quit_ = false;
    int exit_code_ = 0;
    SqlitePreferences* sql_prefs_ = nullptr;  // the store behind prefs_, for its commit errors
    std::string last_prefs_error_;
    std::unique_ptr<AdNetworks> ad_networks_;  // after the World: its callbacks reach components
    std::shared_ptr<void> physics_world_;  // last: released first
};

}  // namespace kedai
