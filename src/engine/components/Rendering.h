#pragma once
#include <cmath>
#include <map>
#include <string>

#include "engine/Component.h"

namespace kedai {

template <class T> class TypeBuilder;

class Camera : public Component {
public:
    bool orthographic = false;
    float orthographic_size = 5;
    float field_of_view = 60;
    bool is_main = false;
    static void describe(TypeBuilder<Camera>& t);

    // Screen pixels (x, y; z = distance in front of the camera) to a world point; the view
    // spans screen_size. Orthographic: the view is 2 * orthographic_size high.
    Vec3 screen_to_world_point(const Vec3& screen, Vec2 screen_size) const {
        const float h = screen_size.y > 0 ? screen_size.y : 1.0f;
        const float aspect = screen_size.x > 0 ? screen_size.x / h : 1.0f;
        const float half_h = orthographic ? orthographic_size : screen.z * std::tan(glm::radians(field_of_view) * 0.5f);
        const Vec2 ndc{(screen_size.x > 0 ? screen.x / screen_size.x : 0.5f) * 2 - 1, screen.y / h * 2 - 1};
        const Vec3 local{ndc.x * half_h * aspect, ndc.y * half_h, screen.z};
        return object().position() + object().rotation() * local;
    }
    // The first active, enabled camera marked is_main, else the first on an object tagged
    // "MainCamera"; null when there is none.
    static Camera* main(const World& world) {
        Camera* tagged = nullptr;
        Camera* found = nullptr;
        world.for_each_object([&](Object& o) {
            if (found || !o.active_in_hierarchy()) return;
            auto* c = o.get_component<Camera>();
            if (!c || !c->enabled()) return;
            if (c->is_main) found = c;
            else if (!tagged && o.compare_tag("MainCamera")) tagged = c;
        });
        return found ? found : tagged;
    }
};

class Light : public Component {
public:
    std::string shadows = "none";  // "none", "hard" or "soft"
    Vec4 color{1, 1, 1, 1};
    float intensity = 1;
    static void describe(TypeBuilder<Light>& t);
};

class Renderer : public Component {
public:
    std::string mesh = "box";
    std::string material;
    Vec4 color{1, 1, 1, 1};
    std::map<std::string, float> floats;
    bool visible = true;
    static void describe(TypeBuilder<Renderer>& t);
};

class AudioSource : public Component {
public:
    std::string clip;
    bool loop = false;
    bool play_on_awake = false;
    float volume = 1;
    bool playing = false;
    int play_count = 0;  // how often play() was called
    void play() {
        playing = true;
        ++play_count;
    }
    void stop() { playing = false; }
    static void describe(TypeBuilder<AudioSource>& t);
};

// An animation state machine as data: bool parameters and triggers. Undeclared names are
// made on first use; each trigger remembers how often it was set.
class Animator : public Component {
public:
    std::map<std::string, std::string> parameters;  // name -> "bool" | "trigger"
    float speed = 1;

    void set_bool(const std::string& name, bool v);
    bool get_bool(const std::string& name) const;
    void set_trigger(const std::string& name);
    void reset_trigger(const std::string& name);
    bool trigger_set(const std::string& name) const;
    int trigger_count(const std::string& name) const;
    void on_create() override;
    static void describe(TypeBuilder<Animator>& t);

    std::map<std::string, bool> bools;
    std::map<std::string, bool> triggers;
    std::map<std::string, int> trigger_counts;
};

}  // namespace kedai
