#pragma once
#include "engine/Component.h"
#include "engine/components/Ui.h"

namespace kedai {

class Camera;
template <class T> class TypeBuilder;

// The on-screen look pad: the pad graphic follows the finger beyond the dead zone, and its
// movement from frame to frame turns the yaw objects (H) and the pitch objects (V).
class JoystickROTATION : public Component, public PointerHandler {
public:
    float RotationSpeedawal = 0;
    float RotationSpeed = 0;
    float RotationSpeedtambahan = 0;
    bool istouchpadactive = false;
    float rotx = 0;
    float roty = 0;
    ObjectRef RotatableH;
    ObjectRef RotatableV;
    ObjectRef RotatableH2;
    ObjectRef RotatableV2;
    bool InvertedV = true;
    bool ClampedV = true;
    Vec2 currentMousePosition{0};
    Vec2 mouseDeltaPosition{0};
    Vec2 lastMousePosition{0};
    float handleRange = 1;
    float deadZone = 0;
    int axisOptions = 0;  // 0 both axes, 1 horizontal only, 2 vertical only
    bool snapX = false;
    bool snapY = false;
    Ref<RectTransform> background;
    Ref<RectTransform> handle;
    Ref<RectTransform> baseRect;
    Ref<Canvas> canvas;
    Ref<Camera> cam;
    Vec2 input{0};

    float HandleRange() const { return handleRange; }
    void set_HandleRange(float v);  // stores the absolute value
    float DeadZone() const { return deadZone; }
    void set_DeadZone(float v);  // stores the absolute value
    int AxisOptions() const { return axisOptions; }
    void set_AxisOptions(int v) { axisOptions = v; }
    bool SnapX() const { return snapX; }
    void set_SnapX(bool v) { snapX = v; }
    bool SnapY() const { return snapY; }
    void set_SnapY(bool v) { snapY = v; }

    void on_start() override;
    void on_frame() override;
    void on_pointer_down(const PointerEventData& e) override { OnPointerDown(e); }
    void on_drag(const PointerEventData& e) override { OnDrag(e); }
    void on_pointer_up(const PointerEventData& e) override { OnPointerUp(e); }

    void OnPointerDown(const PointerEventData& e);
    void OnDrag(const PointerEventData& e);
    void OnPointerUp(const PointerEventData& e);
    // A screen point as a pad position inside the touch area; (0, 0) when it cannot be placed.
    Vec2 ScreenPointToAnchoredPosition(Vec2 screen_position);
    // Applies the dead zone to `input` and drags the pad after the finger beyond it.
    virtual void HandleInput(float magnitude, Vec2 normalised, Vec2 radius, Camera* camera);
    // Zeroes the axis that axisOptions excludes.
    void FormatInput();

    static void describe(TypeBuilder<JoystickROTATION>& t);
};

}  // namespace kedai
