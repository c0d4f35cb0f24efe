/*
 * Gives the platform's components their runtime behaviour and the tables of named fields and ops
 * that describe them, and adds the concrete types to a Registry. Each describe() pairs strings
 * with member pointers, so members can be reached by name. The UI setters settle the new value
 * first, store it, and only then invoke the bindings, so handlers see the updated state. Animator
 * keeps its state in maps keyed by parameter name, and a collider reports edits to the physics
 * layer through its World.
 */
#include <algorithm>
#include <cmath>

#include "engine/Component.h"
#include "engine/Registry.h"
#include "engine/components/Physics.h"
#include "engine/components/Rendering.h"
#include "engine/components/Ui.h"

namespace kedai {

// The strings are written out by hand, not derived from the members: renaming a member leaves its
// public name as it was, and changing a string breaks whatever looks the field up by it.
void Canvas::describe(TypeBuilder<Canvas>& t) {
    t.field("render_mode", &Canvas::render_mode)
        .field("scale_factor", &Canvas::scale_factor)
        .field("reference_resolution", &Canvas::reference_resolution)
        .field("match_width_or_height", &Canvas::match_width_or_height)
        .field("camera", &Canvas::camera)
        .field("sort_order", &Canvas::sort_order);
}
void RectTransform::describe(TypeBuilder<RectTransform>& t) {
    t.field("anchor_min", &RectTransform::anchor_min)
        .field("anchor_max", &RectTransform::anchor_max)
        .field("pivot", &RectTransform::pivot)
        .field("anchored_position", &RectTransform::anchored_position)
        .field("size", &RectTransform::size);
}
void Image::describe(TypeBuilder<Image>& t) {
    t.field("sprite", &Image::sprite)
        .field("color", &Image::color)
        .field("fill_amount", &Image::fill_amount)
        .field("raycast_target", &Image::raycast_target);
}
void Text::describe(TypeBuilder<Text>& t) {
    t.field("text", &Text::text)
        .field("color", &Text::color)
        .field("font_size", &Text::font_size)
        .field("raycast_target", &Text::raycast_target);
}

// Returns true only when the click was accepted, meaning the bindings were invoked; a button that
// is not interactable, is disabled or sits on an inactive object returns false and invokes
// nothing.
bool Button::click() {
    if (!interactable || !active_and_enabled()) return false;
    invoke_bindings(on_click);
    return true;
}
void Button::describe(TypeBuilder<Button>& t) {
    t.field("interactable", &Button::interactable)
        .field("normal_color", &Button::normal_color)
        .field("disabled_color", &Button::disabled_color)
        .field("on_click", &Button::on_click)
        .op("click", &Button::click_op);
}
// Drops click()'s result, so the op is bound to a method that takes and returns nothing.
void Button::click_op() { click(); }

// Setting the current value again notifies nobody. Because is_on is stored before the bindings
// run, a handler that sets the same value again returns at once instead of looping.
void Toggle::set_is_on(bool on) {
    if (on == is_on) return;
    is_on = on;
    invoke_bindings(on_value_changed, OpArg{on});
}
void Toggle::describe(TypeBuilder<Toggle>& t) {
    t.field("is_on", &Toggle::is_on)
        .field("interactable", &Toggle::interactable)
        .field("on_value_changed", &Toggle::on_value_changed)
        .op("set_is_on", &Toggle::set_is_on);
}

void Slider::set_value(float v) {
    // std::clamp needs its low bound not above its high one, so the bounds are sorted first: with
    // min_value 10 and max_value 0, a v of 12 becomes 10.
    v = std::clamp(v, std::min(min_value, max_value), std::max(min_value, max_value));
    // Compared after clamping, so pushing past an end already reached is silent: at value 1 with a
    // maximum of 1, setting 5 clamps to 1 and invokes nothing.
    if (v == value) return;
    value = v;
    invoke_bindings(on_value_changed, OpArg{v});
}
void Slider::describe(TypeBuilder<Slider>& t) {
    t.field("value", &Slider::value)
        .field("min_value", &Slider::min_value)
        .field("max_value", &Slider::max_value)
        .field("on_value_changed", &Slider::on_value_changed)
        .op("set_value", &Slider::set_value);
}

float Joystick::Horizontal() const {
    const float h = std::clamp(horizontal, -1.0f, 1.0f);
    return snap_x && h != 0 ? (h > 0 ? 1.0f : -1.0f) : h;
}
float Joystick::Vertical() const {
    const float v = std::clamp(vertical, -1.0f, 1.0f);
    return snap_y && v != 0 ? (v > 0 ? 1.0f : -1.0f) : v;
}
void Joystick::describe(TypeBuilder<Joystick>& t) {
    t.field("horizontal", &Joystick::horizontal)
        .field("vertical", &Joystick::vertical)
        .field("snap_x", &Joystick::snap_x)
        .field("snap_y", &Joystick::snap_y);
}

void Camera::describe(TypeBuilder<Camera>& t) {
    t.field("orthographic", &Camera::orthographic)
        .field("orthographic_size", &Camera::orthographic_size)
        .field("field_of_view", &Camera::field_of_view)
        .field("is_main", &Camera::is_main);
}
void Light::describe(TypeBuilder<Light>& t) {
    t.field("shadows", &Light::shadows).field("color", &Light::color).field("intensity", &Light::intensity);
}
void Renderer::describe(TypeBuilder<Renderer>& t) {
    t.field("mesh", &Renderer::mesh)
        .field("material", &Renderer::material)
        .field("color", &Renderer::color)
        .field("floats", &Renderer::floats)
        .field("visible", &Renderer::visible);
}
// The op names are capitalised while the methods behind them are not.
void AudioSource::describe(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip)
        .field("loop", &AudioSource::loop)
        .field("play_on_awake", &AudioSource::play_on_awake)
        .field("volume", &AudioSource::volume)
        .field("playing", &AudioSource::playing)
        .field("play_count", &AudioSource::play_count)
        .op("Play", &AudioSource::play)
        .op("Stop", &AudioSource::stop);
}

// try_emplace adds only missing names, so values already in the maps survive creation. Any kind
// other than "bool" is entered as a trigger.
void Animator::on_create() {
    for (auto& [name, kind] : parameters) {
        if (kind == "bool") bools.try_emplace(name, false);
        else triggers.try_emplace(name, false);
    }
}
void Animator::set_bool(const std::string& name, bool v) { bools[name] = v; }
// Looks up with find, so asking for an unknown name gives false and adds no entry.
bool Animator::get_bool(const std::string& name) const {
    auto it = bools.find(name);
    return it != bools.end() && it->second;
}
// The count rises on every call, even while the trigger is still set, and reset_trigger leaves it
// alone: two sets and one reset give trigger_set false and trigger_count 2.
void Animator::set_trigger(const std::string& name) {
    triggers[name] = true;
    ++trigger_counts[name];
}
void Animator::reset_trigger(const std::string& name) { triggers[name] = false; }
bool Animator::trigger_set(const std::string& name) const {
    auto it = triggers.find(name);
    return it != triggers.end() && it->second;
}
// on_create does not seed the counts, so a declared trigger that was never set has no entry and
// reads as 0.
int Animator::trigger_count(const std::string& name) const {
    auto it = trigger_counts.find(name);
    return it == trigger_counts.end() ? 0 : it->second;
}
void Animator::describe(TypeBuilder<Animator>& t) {
    t.field("parameters", &Animator::parameters)
        .field("speed", &Animator::speed)
        .field("bools", &Animator::bools)
        .field("triggers", &Animator::triggers)
        .field("trigger_counts", &Animator::trigger_counts);
}

// velocity_dirty and pending_impulse are left out: they are working state written by the velocity
// setters and add_impulse.
void Rigidbody::describe(TypeBuilder<Rigidbody>& t) {
    t.field("mass", &Rigidbody::mass)
        .field("is_kinematic", &Rigidbody::is_kinematic)
        .field("use_gravity", &Rigidbody::use_gravity)
        .field("freeze_rotation", &Rigidbody::freeze_rotation)
        .field("velocity", &Rigidbody::velocity)
        .field("angular_velocity", &Rigidbody::angular_velocity)
        .field("drag", &Rigidbody::drag);
}
// Uses the same notice as a transform write, naming the object and not which collider changed. It
// does nothing when the World has no physics hooks, and it leaves shape_version as it is.
void Collider::touch() { world().pose_touched(object()); }

// center and is_trigger belong to Collider, which has no describe() of its own, so each concrete
// collider lists the inherited fields it exposes.
void BoxCollider::describe(TypeBuilder<BoxCollider>& t) {
    t.field("center", &BoxCollider::center).field("size", &BoxCollider::size).field("is_trigger", &BoxCollider::is_trigger);
}
void SphereCollider::describe(TypeBuilder<SphereCollider>& t) {
    t.field("center", &SphereCollider::center)
        .field("radius", &SphereCollider::radius)
        .field("is_trigger", &SphereCollider::is_trigger);
}
void CapsuleCollider::describe(TypeBuilder<CapsuleCollider>& t) {
    t.field("center", &CapsuleCollider::center)
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("is_trigger", &CapsuleCollider::is_trigger);
}
// Unlike the other colliders, this one does not list center.
void MeshCollider::describe(TypeBuilder<MeshCollider>& t) {
    t.field("mesh", &MeshCollider::mesh).field("is_trigger", &MeshCollider::is_trigger);
}

// Collider is missing here because it is only the shared base; the four concrete shapes are
// registered instead.
void register_platform_components(Registry& r) {
    r.add<Rigidbody>("Rigidbody");
    r.add<BoxCollider>("BoxCollider");
    r.add<SphereCollider>("SphereCollider");
    r.add<CapsuleCollider>("CapsuleCollider");
    r.add<MeshCollider>("MeshCollider");
    r.add<Animator>("Animator");
    r.add<Camera>("Camera");
    r.add<Light>("Light");
    r.add<Renderer>("Renderer");
    r.add<AudioSource>("AudioSource");
    r.add<Canvas>("Canvas");
    r.add<RectTransform>("RectTransform");
    r.add<Image>("Image");
    r.add<Text>("Text");
    r.add<Button>("Button");
    r.add<Toggle>("Toggle");
    r.add<Slider>("Slider");
    r.add<Joystick>("Joystick");
}

}  // namespace kedai
