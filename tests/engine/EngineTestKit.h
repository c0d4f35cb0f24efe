/*
 * Shared base for the engine tests: it builds a headless Game per test, loads scenes given as
 * JSON, and logs which component hooks ran and in what order. Recorder components write through a
 * static pointer that the fixture aims at its own log for the length of a test. A test loads a
 * scene, steps the game and compares take() with the expected entries, or acts inside a hook
 * through a Recorder's function members.
 */
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Records.h"
#include "engine/Component.h"
#include "engine/Game.h"
#include "engine/Registry.h"
#include "engine/SceneBuilder.h"

namespace kedai::test {

// Appends "label:hook" to the log of the running test; actions let a test act inside a hook.
class Recorder : public Component {
public:
    std::string label;  // the object's name when empty
    float speed = 1;
    int count = 0;
    Vec3 offset{0};
    ObjectRef target;
    Prefab prefab;
    std::string seek_tag;  // looked up at on_create: logs "seen:<name>" or "seen:none"

    std::function<void(Recorder&)> on_frame_do;
    std::function<void(Recorder&)> on_create_do;
    std::function<void(Recorder&)> on_start_do;
    std::function<void(Recorder&, const std::string&)> on_scene_loaded_do;

    // -1 cannot be mistaken for the default count of 0, so a test can tell that on_create never
    // ran.
    int count_at_create = -1;  // what on_create saw
    bool target_at_create = false;

    // Static because the registry creates components from a type name, which leaves no place to
    // pass a log in. All Recorders share it, and entries are dropped while it is null.
    static inline std::vector<std::string>* sink = nullptr;

    void on_create() override {
        // Taken before any action can change them, so a test can see whether the scene's values
        // and references were already in place when on_create ran.
        count_at_create = count;
        target_at_create = target.get() != nullptr;
        rec("create");
        if (!seek_tag.empty()) {
            Object* found = world().find_with_tag(seek_tag);
            rec("seen:" + (found ? found->name() : std::string("none")));
        }
        if (on_create_do) {
            auto action = on_create_do;  // a copy: the action may clear itself
            action(*this);
        }
    }
    void on_enable() override { rec("enable"); }
    void on_start() override {
        rec("start");
        if (on_start_do) {
            auto action = on_start_do;  // a copy: the action may clear itself
            action(*this);
        }
    }
    void on_physics_step() override { rec("physics"); }
    void on_frame() override {
        rec("frame");
        if (on_frame_do) {
            auto action = on_frame_do;  // a copy: the action may clear itself
            action(*this);
        }
    }
    void on_disable() override { rec("disable"); }
    void on_destroy() override { rec("destroy"); }
    void on_trigger_enter(Object& other) override { rec("trigger_enter:" + other.name()); }
    void on_trigger_exit(Object& other) override { rec("trigger_exit:" + other.name()); }
    void on_collision_enter(Object& other) override { rec("collision:" + other.name()); }
    void on_collision_exit(Object& other) override { rec("collision_exit:" + other.name()); }
    void on_scene_loaded(const std::string& scene) override {
        rec("scene_loaded:" + scene);
        if (on_scene_loaded_do) {
            auto action = on_scene_loaded_do;  // a copy: the action may clear itself
            action(*this, scene);
        }
    }
    void Ping() { rec("Ping"); }
    // Leaves no log entry, unlike Ping and Say; tests read count instead.
    void Add(int n) { count += n; }
    void Say(std::string s) { rec("Say:" + s); }

    // Two Recorders on one object share its name, so give them labels to tell their entries apart.
    std::string name() const { return label.empty() ? object().name() : label; }
    void rec(const std::string& hook) const {
        if (sink) sink->push_back(name() + ":" + hook);
    }

    static void describe(TypeBuilder<Recorder>& t) {
        // These strings are the names that scene files and scripted calls use, so renaming one
        // breaks the JSON in the tests.
        t.field("label", &Recorder::label)
            .field("speed", &Recorder::speed)
            .field("count", &Recorder::count)
            .field("offset", &Recorder::offset)
            .field("target", &Recorder::target)
            .field("prefab", &Recorder::prefab)
            .field("seek_tag", &Recorder::seek_tag)
            .op("Ping", &Recorder::Ping)
            .op("Add", &Recorder::Add)
            .op("Say", &Recorder::Say);
    }
};

// A component that cannot work without its target.
class NeedsTarget : public Component {
public:
    ObjectRef target;
    Ref<Recorder> helper;
    static void describe(TypeBuilder<NeedsTarget>& t) {
        // target is declared as required and helper as an ordinary field, so one type covers both
        // kinds of reference.
        t.required("target", &NeedsTarget::target).field("helper", &NeedsTarget::helper);
    }
};

// Returned by value: each fixture owns its registry and can add types of its own without affecting
// other tests.
inline Registry make_test_registry() {
    Registry r;
    register_platform_components(r);
    r.add<Recorder>("Recorder");
    r.add<NeedsTarget>("NeedsTarget");
    return r;
}

// A headless Game on a test registry, a temp folder for scene files and the hook log.
class EngineTest : public ::testing::Test {
protected:
    Registry registry = make_test_registry();
    std::unique_ptr<Game> game;
    std::vector<std::string> log;
    std::filesystem::path tmp;

    void SetUp() override {
        Recorder::sink = &log;
        // The process id and the test name keep tests that run in parallel processes out of each
        // other's folder.
        tmp = std::filesystem::temp_directory_path() / ("kedai-engine-" + std::to_string(::getpid()) + "-" +
                                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(tmp);
        game = std::make_unique<Game>(registry, GameOptions{});
    }
    void TearDown() override {
        // The Game goes first, while log and sink are still valid for any hook that runs during
        // its destruction. Left to the destructor, log would die before game, being declared after
        // it. The sink is then cleared so that it does not point into a dead fixture.
        game.reset();
        Recorder::sink = nullptr;
        std::error_code ec;
        // The error_code overload reports a failed removal without throwing, so a leftover folder
        // does not fail the test.
        std::filesystem::remove_all(tmp, ec);
    }

    std::string write_file(const std::string& name, const std::string& text) {
        const auto path = tmp / name;
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the caller opens the path.
        std::ofstream(path) << text;
        return path.string();
    }
    void load(const nlohmann::json& scene, const std::string& file = "scene.json") {
        game->load(write_file(file, scene.dump(1)));
    }
    World& world() { return game->world(); }
    Object* find(const std::string& path) { return world().find(path); }
    // Throws instead of returning null, so tests can use the result directly. nth counts Recorders
    // only: on an object with Recorder, Button, Recorder, nth = 1 gives the third component,
    // because i advances only when the cast succeeds.
    Recorder& rec(const std::string& path, std::size_t nth = 0) {
        Object* o = find(path);
        if (!o) throw std::runtime_error("no object " + path);
        std::size_t i = 0;
        for (auto& c : o->components())
            if (auto* r = dynamic_cast<Recorder*>(c.get()); r && i++ == nth) return *r;
        throw std::runtime_error("no Recorder on " + path);
    }
    // The log since the last take(), then cleared.
    std::vector<std::string> take() {
        std::vector<std::string> out;
        // Empties log but leaves the vector itself in place, so the sink pointer stays valid.
        out.swap(log);
        return out;
    }
    // Only entries with the given hook suffix.
    static std::vector<std::string> only(const std::vector<std::string>& v, const std::string& hook) {
        // The colon before the suffix is required, so "Ping" matches "R:Ping" but not "R:PrePing".
        // An entry must be longer than the hook, which keeps the index of that colon from going
        // below zero.
        std::vector<std::string> out;
        for (const auto& s : v)
            if (s.size() > hook.size() && s.compare(s.size() - hook.size(), hook.size(), hook) == 0 &&
                s[s.size() - hook.size() - 1] == ':')
                out.push_back(s);
        return out;
    }
};

using Log = std::vector<std::string>;

inline nlohmann::json rec_obj(const std::string& name, nlohmann::json extra = nlohmann::json::object()) {
    // The inner braces make an array that holds one object; with one pair fewer, nlohmann would
    // build a plain object.
    nlohmann::json o = {{"name", name}, {"components", {{{"type", "Recorder"}}}}};
    // A key in extra replaces the whole value: passing "components" drops the Recorder instead of
    // adding to it.
    for (auto it = extra.begin(); it != extra.end(); ++it) o[it.key()] = it.value();
    return o;
}

}  // namespace kedai::test
