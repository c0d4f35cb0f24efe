/*
 * Turns the movement of a floating touch pad into yaw and pitch of up to four objects. A press
 * places the pad under the finger and shows it, and drags beyond the dead zone pull the pad along.
 * on_frame measures how far the pad moved since the last frame and rotates by that distance, not
 * by the stick's deflection. The pad's anchored_position thus links the pointer handlers to the
 * rotation, and a release hides the pad and clears the movement.
 */
#include "input/JoystickROTATION.h"

#include <algorithm>
#include <cmath>

#include "core/PlayerSaveRecord.h"
#include "engine/Registry.h"
#include "engine/UiLayout.h"
#include "engine/components/Rendering.h"

namespace kedai {

void JoystickROTATION::set_HandleRange(float v) { handleRange = std::abs(v); }
void JoystickROTATION::set_DeadZone(float v) { deadZone = std::abs(v); }

void JoystickROTATION::on_start() {
    // The fields can be set directly, past the setters, so their signs are dropped here.
    set_HandleRange(handleRange);
    set_DeadZone(deadZone);
    baseRect = Ref<RectTransform>(get_component<RectTransform>());
    canvas = Ref<Canvas>(get_component_in_parent<Canvas>());
    if (!canvas) log_error("The Joystick is not placed inside a canvas");
    // With a centred pivot, the pivot's screen point used in OnDrag is the middle of the pad.
    if (auto* bg = background.get()) bg->pivot = Vec2(0.5f);
    else log_missing("background");
    if (auto* h = handle.get()) {
        // Centred anchors and pivot make anchored_position an offset from the middle of the
        // parent, which is how OnDrag places the handle.
        h->anchor_min = h->anchor_max = h->pivot = Vec2(0.5f);
        h->anchored_position = Vec2(0);
    }
}

void JoystickROTATION::OnPointerDown(const PointerEventData& e) {
    if (!canvas || !background) return;
    // Runs first because it sets cam, which ScreenPointToAnchoredPosition needs. Any pad movement
    // it causes is replaced by the next line.
    OnDrag(e);
    background->anchored_position = ScreenPointToAnchoredPosition(e.position);
    background->object().set_active(true);
    // Both positions start equal, so the pad's jump to the finger does not count as movement and
    // turn the view.
    currentMousePosition = lastMousePosition = background->anchored_position;
    mouseDeltaPosition = Vec2(0);
    // Read again at each press, so a changed setting applies from the next one. A setting of 10
    // adds 2 to RotationSpeedawal.
    RotationSpeedtambahan = ctx<PlayerSaveRecord>().speedsensitivetambahan / 5;
    RotationSpeed = RotationSpeedawal + RotationSpeedtambahan;
}

void JoystickROTATION::OnDrag(const PointerEventData& e) {
    Canvas* cv = canvas.get();
    RectTransform* bg = background.get();
    if (!cv || !bg) return;
    Camera* c = event_camera(*cv);
    cam = Ref<Camera>(c);
    const Vec2 position = pivot_screen_point(*bg);
    const Vec2 radius = bg->size / 2.0f;
    // The radius is in canvas units and the span in screen pixels. A pad of size 200 at scale 0.5
    // has radius 100 and span 50, so a finger 25 pixels right of centre gives input.x 0.5.
    const Vec2 span = radius * canvas_scale(*cv);
    // A zero-sized pad gives no stick vector rather than infinities.
    input = Vec2(span.x != 0 ? (e.position.x - position.x) / span.x : 0.0f,
                 span.y != 0 ? (e.position.y - position.y) / span.y : 0.0f);
    // Must precede the length, so that a locked axis does not count towards the dead zone or pull
    // the pad.
    FormatInput();
    const float magnitude = glm::length(input);
    const Vec2 normalised = magnitude > 1e-5f ? input / magnitude : Vec2(0);
    HandleInput(magnitude, normalised, radius, c);
    // Uses input after HandleInput has zeroed or shortened it, so the handle stays within radius
    // times handleRange.
    if (auto* h = handle.get()) h->anchored_position = input * radius * handleRange;
}

void JoystickROTATION::HandleInput(float magnitude, Vec2 normalised, Vec2 radius, Camera*) {
    if (magnitude > deadZone) {
        if (auto* bg = background.get()) {
            // Moves the pad towards the finger by the part beyond the dead zone: magnitude 1.5,
            // deadZone 1 and radius 100 give 50 units. This shift is what on_frame turns into
            // rotation.
            bg->anchored_position += normalised * (magnitude - deadZone) * radius;
            if (bg->anchored_position.x != 0) istouchpadactive = true;
        }
        // Caps the stick at length 1 and keeps its direction.
        if (magnitude > 1) input = normalised;
    } else {
        input = Vec2(0);
    }
}

void JoystickROTATION::FormatInput() {
    // 2 keeps the vertical axis alone, 1 the horizontal alone, and other values keep both.
    if (axisOptions == 2) input.x = 0;
    else if (axisOptions == 1) input.y = 0;
}

Vec2 JoystickROTATION::ScreenPointToAnchoredPosition(Vec2 screen_position) {
    RectTransform* base = baseRect.get();
    RectTransform* bg = background.get();
    Vec2 local;
    if (!base || !bg || !screen_point_to_local_point(*base, screen_position, cam.get(), local)) return Vec2(0);
    const Vec2 pivot_offset = base->pivot * base->size;
    // Adding the pivot offset measures the point from the base's corner; subtracting the anchor
    // makes it relative to the pad's anchor. With base width 400, pivot 0.5 and anchor 0, a local
    // x of 50 becomes 250.
    return local - bg->anchor_max * base->size + pivot_offset;
}

void JoystickROTATION::on_frame() {
    rotx = lastMousePosition.x;
    roty = currentMousePosition.x;
    if (istouchpadactive && background) {
        // A pad that stays still gives a difference of 0, so holding the finger in place stops the
        // turning.
        currentMousePosition = background->anchored_position;
        mouseDeltaPosition = currentMousePosition - lastMousePosition;
    }
    // No delta time is needed, since the difference is already one frame's movement: speed 0.2 and
    // 10 units give a yaw of 2.
    const float yaw = RotationSpeed * mouseDeltaPosition.x;
    for (const ObjectRef* r : {&RotatableH, &RotatableH2})
        if (Object* o = r->get()) o->set_local_rotation(o->local_rotation() * angle_axis(yaw, kUp));
    Object* v = RotatableV.get();
    Object* v2 = RotatableV2.get();
    if (v) {
        const float step = mouseDeltaPosition.y * RotationSpeed;
        // Limits pitch to 3 per frame, while yaw has no limit. Speed 0.2 and 20 units give 4, cut
        // to 3.
        const float turn = std::clamp(InvertedV ? -step : step, -3.0f, 3.0f);
        v->set_local_rotation(v->local_rotation() * angle_axis(turn, kRight));
        if (v2) v2->set_local_rotation(v2->local_rotation() * angle_axis(turn, kRight));
    }
    if (ClampedV && v) {
        const Vec3 e = euler_from_quat(v->local_rotation());
        float pitch = e.x;
        // Angles above 60 and below 320 are out of range and go to the limit on their side of 180:
        // 75 becomes 60 and 300 becomes 320.
        if (pitch > 60 && pitch < 320) {
            pitch = pitch < 180 ? 60.0f : 320.0f;
            v->set_local_euler({pitch, e.y, e.z});
        }
        // RotatableV2 takes the first object's pitch even when nothing was clamped, which keeps
        // the two from drifting apart; its other angles stay its own.
        if (v2) {
            const Vec3 e2 = euler_from_quat(v2->local_rotation());
            v2->set_local_euler({pitch, e2.y, e2.z});
        }
    }
    // Must follow the rotation, so that the next frame measures just its own movement.
    lastMousePosition = currentMousePosition;
}

void JoystickROTATION::OnPointerUp(const PointerEventData&) {
    if (auto* bg = background.get()) bg->object().set_active(false);
    // Stops on_frame from reading the pad. Its position is left alone, as the next press sets it.
    istouchpadactive = false;
    input = Vec2(0);
    // The last movement must not keep turning the view once the finger is gone.
    mouseDeltaPosition = Vec2(0);
    if (auto* h = handle.get()) h->anchored_position = Vec2(0);
}

void JoystickROTATION::describe(TypeBuilder<JoystickROTATION>& t) {
    // The HandleRange and DeadZone operations go through the setters and drop the sign, while the
    // matching fields bind the members directly.
    t.field("RotationSpeedawal", &JoystickROTATION::RotationSpeedawal)
        .field("RotationSpeed", &JoystickROTATION::RotationSpeed)
        .field("RotationSpeedtambahan", &JoystickROTATION::RotationSpeedtambahan)
        .field("istouchpadactive", &JoystickROTATION::istouchpadactive)
        .field("rotx", &JoystickROTATION::rotx)
        .field("roty", &JoystickROTATION::roty)
        .field("RotatableH", &JoystickROTATION::RotatableH)
        .field("RotatableV", &JoystickROTATION::RotatableV)
        .field("RotatableH2", &JoystickROTATION::RotatableH2)
        .field("RotatableV2", &JoystickROTATION::RotatableV2)
        .field("InvertedV", &JoystickROTATION::InvertedV)
        .field("ClampedV", &JoystickROTATION::ClampedV)
        .field("currentMousePosition", &JoystickROTATION::currentMousePosition)
        .field("mouseDeltaPosition", &JoystickROTATION::mouseDeltaPosition)
        .field("lastMousePosition", &JoystickROTATION::lastMousePosition)
        .field("handleRange", &JoystickROTATION::handleRange)
        .field("deadZone", &JoystickROTATION::deadZone)
        .field("axisOptions", &JoystickROTATION::axisOptions)
        .field("snapX", &JoystickROTATION::snapX)
        .field("snapY", &JoystickROTATION::snapY)
        .field("background", &JoystickROTATION::background)
        .field("handle", &JoystickROTATION::handle)
        .field("baseRect", &JoystickROTATION::baseRect)
        .field("canvas", &JoystickROTATION::canvas)
        .field("cam", &JoystickROTATION::cam)
        .field("input", &JoystickROTATION::input)
        .op("HandleRange", &JoystickROTATION::set_HandleRange)
        .op("DeadZone", &JoystickROTATION::set_DeadZone)
        .op("AxisOptions", &JoystickROTATION::set_AxisOptions)
        .op("SnapX", &JoystickROTATION::set_SnapX)
        .op("SnapY", &JoystickROTATION::set_SnapY);
}

}  // namespace kedai
