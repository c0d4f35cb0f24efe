#pragma once
#include <string>

#include "engine/Binding.h"
#include "engine/Component.h"

namespace kedai {

class Registry;
template <class T> class TypeBuilder;

// A UI root. Layout and pointer routing build on these fields. A root canvas spans the
// screen in canvas units (screen pixels / scale), origin at its centre, y up; in "camera"
// mode it fills the camera's view, so screen points map the same way and the camera is the
// event camera the pointer events report. The scale is scale_factor times the screen's size
// against the reference resolution (width, height, blended in log space by
// match_width_or_height: 0 width, 1 height), so one layout serves every screen: by default
// a landscape layout drawn for 1920x1080 keeps its height and gains width on a wider phone.
// A reference of 0 leaves scale_factor alone.
class Canvas : public Component {
public:
    std::string render_mode = "overlay";  // "overlay" or "camera"
    float scale_factor = 1;
    Vec2 reference_resolution{1920, 1080};
    float match_width_or_height = 1;
    ObjectRef camera;
    int sort_order = 0;  // among root canvases: higher is drawn (and hit) on top
    static void describe(TypeBuilder<Canvas>& t);
};

class RectTransform : public Component {
public:
    Vec2 anchor_min{0.5f, 0.5f};
    Vec2 anchor_max{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchored_position{0, 0};
    Vec2 size{100, 100};  // the size beyond the anchors' span: the full size when the anchors meet
    static void describe(TypeBuilder<RectTransform>& t);
};

// Defaults read as an engine's: images (and so buttons) a neutral light grey, text dark.
class Image : public Component {
public:
    std::string sprite;
    Vec4 color{0.86f, 0.86f, 0.86f, 1};
    float fill_amount = 1;
    bool raycast_target = true;  // a press on it reaches the UI (see UiSystem.h)
    static void describe(TypeBuilder<Image>& t);
};

// Drawn centred in its rectangle and wrapped at its width; font_size is the line height in
// canvas units, 0 for the largest size (up to the rectangle's height) the text fits at.
class Text : public Component {
public:
    std::string text;
    Vec4 color{0.196f, 0.196f, 0.196f, 1};
    float font_size = 0;
    bool raycast_target = true;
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

class Camera;

// One pointer's event as the UI delivers it. Positions are screen pixels.
struct PointerEventData {
    int pointer_id = 0;
    Vec2 position{0};
    Vec2 delta{0};  // movement since the previous event of this press
    Vec2 press_position{0};
    Camera* press_event_camera = nullptr;  // the pressed canvas's camera in "camera" mode, else none
    ObjectRef pointer_press;               // the object whose handlers got the press
};

// Implemented by components that take pointer events. A press goes to the handlers of the
// nearest object, from the topmost element hit upward, that has an enabled one; its drags
// and its release go to the same object. Valid only during the call.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void on_pointer_down(const PointerEventData& e) {}
    virtual void on_drag(const PointerEventData& e) {}
    virtual void on_pointer_up(const PointerEventData& e) {}
};

}  // namespace kedai
