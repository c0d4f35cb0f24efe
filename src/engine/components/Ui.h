#pragma once
#include <string>

#include "engine/Binding.h"
#include "engine/Component.h"

namespace kedai {

class Registry;
template <class T> class TypeBuilder;

// A UI root. Layout and pointer routing build on these fields.
class Canvas : public Component {
public:
    std::string render_mode = "overlay";  // "overlay" or "camera"
    float scale_factor = 1;
    ObjectRef camera;
    static void describe(TypeBuilder<Canvas>& t);
};

class RectTransform : public Component {
public:
    Vec2 anchor_min{0.5f, 0.5f};
    Vec2 anchor_max{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchored_position{0, 0};
    Vec2 size{100, 100};
    static void describe(TypeBuilder<RectTransform>& t);
};

class Image : public Component {
public:
    std::string sprite;
    Vec4 color{1, 1, 1, 1};
    float fill_amount = 1;
    static void describe(TypeBuilder<Image>& t);
};

class Text : public Component {
public:
    std::string text;
    Vec4 color{1, 1, 1, 1};
    static void describe(TypeBuilder<Text>& t);
};

class Button : public Component {
public:
    bool interactable = true;
    Vec4 normal_color{1, 1, 1, 1};
    Vec4 disabled_color{0.78f, 0.78f, 0.78f, 0.5f};
    Bindings on_click;
    // Runs the bindings if clickable; returns whether it did.
    bool click();
    void click_op();
    static void describe(TypeBuilder<Button>& t);
};

class Toggle : public Component {
public:
    bool is_on = false;
    bool interactable = true;
    Bindings on_value_changed;
    void set_is_on(bool on);  // notifies only on a change
    static void describe(TypeBuilder<Toggle>& t);
};

class Slider : public Component {
public:
    float value = 0;
    float min_value = 0;
    float max_value = 1;
    Bindings on_value_changed;
    void set_value(float v);  // clamped; notifies only on a change
    static void describe(TypeBuilder<Slider>& t);
};

// The on-screen movement stick: two values in -1..1, snapped per axis when asked.
class Joystick : public Component {
public:
    float horizontal = 0;
    float vertical = 0;
    bool snap_x = false;
    bool snap_y = false;
    float Horizontal() const;
    float Vertical() const;
    static void describe(TypeBuilder<Joystick>& t);
};

}  // namespace kedai
