#pragma once
#include "engine/Component.h"
#include "engine/components/Ui.h"

namespace kedai {

template <class T> class TypeBuilder;

// Analog look pad: a proportional look speed and four look flags for the top-down
// controller, from the knob's offset.
class ControlAnalog : public Component, public PointerHandler {
public:
    Ref<Image> bgImg;
    Ref<Image> joystickImg;
    Vec3 inputVector{0};

    void on_enable() override;
    void on_frame() override;
    void on_pointer_down(const PointerEventData& e) override { OnPointerDown(e); }
    void on_drag(const PointerEventData& e) override { OnDrag(e); }
    void on_pointer_up(const PointerEventData& e) override { OnPointerUp(e); }
    void OnPointerDown(const PointerEventData& e);
    void OnDrag(const PointerEventData& e);
    void OnPointerUp(const PointerEventData& e);
    // The stick's x, or the platform axis "Horizontal" while it is exactly 0.
    float Horizontal() const;
    // The stick's z, or the platform axis "Vertical" while it is exactly 0.
    float Vertical() const;
    static void describe(TypeBuilder<ControlAnalog>& t);
};

}  // namespace kedai
