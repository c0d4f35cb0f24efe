/*
 * Sets up a run, loads its content and advances it frame by frame. The constructor opens the save
 * store and wires the services together; load() tells a game file from a single scene file, checks
 * what it lists and hands the first scene to the World. From then on frame() moves time on,
 * delivers network results and input, runs the fixed steps and the per-frame code, and commits
 * saves at the end. A quit request keeps later frames from starting.
 */
#include "engine/Game.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>

#include <nlohmann/json.hpp>

#include "core/NearestName.h"
#include "core/Utf8.h"
#include "engine/DocumentCache.h"
#include "engine/InputScript.h"
#include "engine/Registry.h"
#include "engine/SceneBuilder.h"
#include "engine/SqlitePreferences.h"

namespace kedai {

Game::Game(const Registry& registry, GameOptions options)
    : options_(std::move(options)),
      random_(options_.seed),
      http_(HttpSettings{.offline = options_.offline}),
      delivered_http_(
          http_, [this] { return time_.unscaled_time(); }, [this](const nlohmann::json& e) { trace_event(e); }),
      settings_(std::make_unique<nlohmann::json>(nlohmann::json::object())),
      world_(*this, registry, routines_) {
    // A trace file that cannot be opened is only reported and the run goes on without it, unlike
    // the store below, whose failure ends construction.
    if (std::string why; !options_.trace_path.empty() && !trace_.open(options_.trace_path, &why))
        std::cerr << "error: cannot write the trace file " << options_.trace_path << ": " << why << '\n';
    // A store that cannot be used would drop every save of the run: that is the caller's
    // error to report, not something to paper over with a store in memory.
    std::string err;
    auto store = SqlitePreferences::open(options_.prefs_path, &err);
    if (!store) throw LoadError(err);
    // A store can open and still have something to tell, such as a corrupt file moved aside; that
    // is logged and the run continues.
    if (!err.empty()) log_.fault(err);
    prefs_ = std::move(store);
    world_.set_services({&context_, prefs_.get(), &time_, &input_, &random_, &log_});
    calendar_.override_date = options_.date;
    delivered_http_.deterministic = options_.deterministic_network;
    delivered_http_.latency = options_.http_latency;
    if (!options_.site_url.empty() && !options_.site_address.empty())
        delivered_http_.route(options_.site_url, options_.site_address);
    // The setups come last, so they find the services, the date and the network route in place. No
    // scene is loaded yet.
    for (const auto& setup : registry.game_setups()) setup(*this);
}

Game::~Game() {
    // Saves are written first, while the rest of the Game still stands.
    if (prefs_) prefs_->flush();
    deliveries_.clear();
    // The physics layer and the networks go before the World; the records after it.
    world_.set_physics_hooks(nullptr);
    physics_.reset();
    context_.release_early();
}

void Game::set_physics(std::unique_ptr<PhysicsHooks> physics) {
    // The World gets the new hooks before the assignment below destroys the old layer, so it never
    // holds a pointer to a dead one.
    world_.set_physics_hooks(physics.get());
    physics_ = std::move(physics);
}

std::string Game::flush_prefs_at_exit() {
    prefs_->flush();
    std::string line(prefs_->commit_error());
    if (line.empty()) return {};
    // At exit there is no next commit, so that ending of the message is cut off and replaced by
    // what became of the writes.
    if (const auto kept = line.rfind("; kept for the next commit"); kept != std::string::npos) line.resize(kept);
    return line + "; " + prefs_->unsaved_writes();
}

const nlohmann::json& Game::settings() const { return *settings_; }

// A value that is not a string, such as a number, gives the default just as a missing key does.
std::string Game::setting(const std::string& key, const std::string& def) const {
    auto it = settings_->find(key);
    return it != settings_->end() && it->is_string() ? it->get<std::string>() : def;
}

void Game::trace_event(const nlohmann::json& event) {
    if (trace_.enabled()) trace_.write(event, time_.frame_count(), time_.time());
}

namespace {
struct GameFile {
    nlohmann::json settings = nlohmann::json::object();
    std::vector<std::string> scenes;
    std::map<std::string, std::string> files;
};

// The top-level "scenes" key is the one mark that tells a game file from a scene file.
bool is_game_file(JsonView j) { return j.is_object() && j.contains("scenes"); }

// A name from a game file as a message shows it: long ones are cut.
std::string shown_name(const std::string& name) {
    // Counted in bytes: a name of 80 is shown whole, one of 300 as its start followed by "... (300
    // bytes)".
    constexpr std::size_t kShown = 80;
    if (name.size() <= kShown) return name;
    return std::string(utf8_prefix(name, kShown)) + "... (" + std::to_string(name.size()) + " bytes)";
}

// Scene files lie in the game file's folder or below it: the game file names its own scenes,
// never a file elsewhere on the machine.
std::string scene_name_at(JsonView j, const std::string& file, const std::string& at) {
    // Checked before the name is put into a path or an error message.
    if (has_control_char(j.str())) throw LoadError(file + ": " + at + ": a scene name has no control characters");
    std::string name = j.get<std::string>();
    const std::filesystem::path p(name);
    bool climbs = p.is_absolute();
    // Whole path parts are compared, so "a..b" passes while "x/../y" is refused, even though it
    // would end up inside the folder.
    for (const auto& part : p) climbs = climbs || part == "..";
    if (climbs)
        throw LoadError(file + ": " + at + ": '" + shown_name(name) +
                        "' leaves the game file's folder (scenes are named relative to it, without '..')");
    return name;
}

GameFile parse_game_file(JsonView j, const std::string& file) {
    GameFile g;
    // An unknown key stops the load, so a misspelt "settings" cannot be silently ignored.
    for (auto [key, value] : j.members())
        if (key != "scenes" && key != "settings" && key != "name")
            throw LoadError(file + ": $: unknown key '" + std::string(key) + "'" +
                            did_you_mean(key, {"scenes", "settings", "name"}));
    if (j.contains("settings")) {
        if (!j["settings"].is_object()) throw LoadError(file + ": $.settings: expected an object");
        g.settings = to_nlohmann(j["settings"]);
    }
    const JsonView sc = j["scenes"];
    if (!sc.is_array() || sc.size() == 0) throw LoadError(file + ": $.scenes: expected a non-empty array of scene names");
    const std::filesystem::path dir = std::filesystem::path(file).parent_path();
    for (std::size_t i = 0; i < sc.size(); ++i) {
        const std::string at = "$.scenes[" + std::to_string(i) + "]";
        std::string name, f;
        if (sc[i].is_string()) {
            name = scene_name_at(sc[i], file, at);
            // For a game file "scenes/game.json", the plain name "stall" means
            // "scenes/stall.json". In the object form below, the file is taken as written, with no
            // ending added.
            f = (dir / (name + ".json")).string();
        } else if (sc[i].is_object() && sc[i]["name"].is_string() && sc[i]["file"].is_string()) {
            name = scene_name_at(sc[i]["name"], file, at + ".name");
            f = (dir / scene_name_at(sc[i]["file"], file, at + ".file")).string();
        } else {
            throw LoadError(file + ": " + at + ": expected a scene name or {\"name\", \"file\"}");
        }
        // Names are the keys of the file map, so a second entry would replace the first one's
        // file.
        if (g.files.count(name)) throw LoadError(file + ": " + at + ": scene '" + shown_name(name) + "' is listed twice");
        if (std::error_code ec; !std::filesystem::is_regular_file(f, ec))
            throw LoadError(file + ": " + at + ": scene '" + shown_name(name) + "' has no scene file " + shown_name(f));
        g.scenes.push_back(name);
        g.files[name] = f;
    }
    return g;
}
}  // namespace

void Game::load(const std::string& file) {
    DocumentCache* cache = options_.documents.get();
    // A scene file's document with the run's field settings set over it (`read`: the file's
    // own, when it is at hand).
    auto scene_document = [&](const std::string& f, std::shared_ptr<const JsonDocument> read) {
        // With a cache, `read` is ignored: the cache is asked for the file with the settings
        // already applied.
        if (cache) return cache->read(f, options_.field_settings);
        return with_field_settings(read ? std::move(read) : read_json_document(f), options_.field_settings, f);
    };
    std::shared_ptr<const JsonDocument> doc = cache ? cache->read(file) : read_json_document(file);
    const JsonView root = doc->root();
    SceneData first;  // read once: checked, then loaded
    if (is_game_file(root)) {
        GameFile g = parse_game_file(root, file);
        // Every scene is checked before anything runs; the first one by building it for real
        // below (its hooks run only once all of it and its templates were built).
        for (const auto& name : g.scenes) {
            const std::string& f = g.files[name];
            SceneData d = SceneBuilder::parse_scene(scene_document(f, nullptr), f, world_.registry());
            // The first scene is kept rather than validated here, since loading it at the end
            // builds it anyway. Names are unique, so exactly one scene takes this branch.
            if (name == g.scenes.front()) first = std::move(d);
            else SceneBuilder::validate(world_, d, cache);
        }
        *settings_ = g.settings;
        // The lambda keeps its own copy because the World calls it for later scene loads, after g
        // is gone. A name outside the list falls back to the name plus ".json".
        auto files = g.files;
        world_.set_scene_list(g.scenes, [files](const std::string& n) {
            auto it = files.find(n);
            return it == files.end() ? n + ".json" : it->second;
        });
    } else {
        // Read before doc is moved away on the next line, as root is a view into it.
        if (root["settings"].is_object()) *settings_ = to_nlohmann(root["settings"]);
        SceneData d = SceneBuilder::parse_scene(scene_document(file, std::move(doc)), file, world_.registry());
        const std::string name = d.name.empty() ? std::filesystem::path(file).stem().string() : d.name;
        world_.set_scene_list({name}, [file](const std::string&) { return file; });
        first = std::move(d);
    }
    // Set before the scene loads, so the first scene's code already sees it. Without a string here
    // the app keeps its default identifier.
    if (settings_->contains("app_identifier") && (*settings_)["app_identifier"].is_string())
        app_.set_app_identifier((*settings_)["app_identifier"].get<std::string>());
    world_.load_scene_data(first, world_.scene_list().front());
}

void Game::check_file(const Registry& registry, const std::string& file) {
    // Validation needs a World, so a throwaway Game lends its own. Its default options keep the
    // store in memory and write no trace, but the registry's setups do run on it.
    Game scratch(registry, GameOptions{});
    std::shared_ptr<const JsonDocument> doc = read_json_document(file);
    if (is_game_file(doc->root())) {
        GameFile g = parse_game_file(doc->root(), file);
        for (const auto& name : g.scenes) {
            SceneData d = SceneBuilder::parse_scene_file(g.files[name], registry);
            SceneBuilder::validate(scratch.world_, d);
        }
    } else {
        SceneData d = SceneBuilder::parse_scene(std::move(doc), file, registry);
        SceneBuilder::validate(scratch.world_, d);
    }
}

void Game::set_input_script(std::unique_ptr<InputScript> script) { input_script_ = std::move(script); }

void Game::request_quit(int code) {
    // The first request decides the exit code; later ones change nothing.
    if (!quit_) exit_code_ = code;
    quit_ = true;
}

void Game::frame() { frame(options_.dt); }

void Game::frame(float dt) {
    // The frame in which a quit is requested still runs to its end, commit included; only the next
    // one is stopped here.
    if (quit_) return;
    ++time_.frame_;
    // With dt 0.02 and a time scale of 0.5, time_ moves by 0.01 and unscaled_time_ by 0.02. At
    // scale 0 network results and deliveries still fall due, since they go by unscaled time.
    time_.unscaled_delta_ = dt;
    time_.delta_ = dt * time_.time_scale_;
    time_.time_ += time_.delta_;
    time_.unscaled_time_ += dt;

    // Results, due callbacks and input come before component code, so what arrives now is seen in
    // this same frame.
    delivered_http_.deliver();
    deliveries_.run_due(time_.unscaled_time());
    input_.begin_frame();
    if (input_script_) input_script_->apply_due(*this);

    world_.run_starts();

    // Whole fixed steps of scaled time; none while the time scale is 0. At most
    // kMaxPhysicsStepsPerFrame: the time a long frame owes beyond that is dropped, so one
    // slow frame cannot make the next ones slower still.
    time_.fixed_accumulator_ += time_.delta_;
    int steps = 0;
    // The small tolerance lets a step run when rounding leaves the sum just short of it. With
    // steps of 0.02 and frames of 1/60 s, the first frame takes none (0.0167) and the second takes
    // one (0.0333), leaving 0.0133.
    while (time_.fixed_accumulator_ + 1e-7 >= time_.fixed_delta_ && time_.fixed_delta_ > 0) {
        if (++steps > kMaxPhysicsStepsPerFrame) {
            // Only the part of a step is kept: with steps of 0.02, a frame of 1.51 s takes 50
            // steps, and of the 0.51 left over 0.01 stays.
            time_.fixed_accumulator_ = std::fmod(time_.fixed_accumulator_, time_.fixed_delta_);
            break;
        }
        time_.fixed_accumulator_ -= time_.fixed_delta_;
        // Raised for the components' fixed step and the physics step alike, and lowered before
        // per-frame code runs.
        time_.in_fixed_step_ = true;
        world_.run_physics_steps();
        if (physics_) physics_->step(time_.fixed_delta_);
        time_.in_fixed_step_ = false;
    }

    world_.run_frames();
    // Routines resume after the components' frame. Destroyed objects go once both have run, and a
    // requested scene loads after that, so the change does not happen under running code. The
    // commit then covers writes made anywhere in the frame.
    routines_.resume_ready();
    world_.flush_destroys();
    world_.run_pending_scene_load();
    prefs_->commit();
    // A failed commit keeps its writes for the next one; say so once per failure.
    if (const std::string_view e = prefs_->commit_error(); e != last_prefs_error_) {
        if (!e.empty()) log_.fault(e);
        // Success is remembered too, as an empty string, so the same failure coming back later is
        // logged again.
        last_prefs_error_ = e;
    }
}

void Game::step(int frames) {
    for (int i = 0; i < frames && !quit_; ++i) frame();
}

void Game::run_for(double seconds) {
    // Rounded to the nearest whole frame, so a quotient of 59.9999 gives 60 frames, not 59.
    const auto n = static_cast<long long>(seconds / options_.dt + 0.5);
    for (long long i = 0; i < n && !quit_; ++i) frame();
}

}  // namespace kedai
