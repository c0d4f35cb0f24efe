#pragma once
#include "engine/Component.h"
#include "engine/components/Ui.h"

namespace kedai {

template <class T> class TypeBuilder;

// Movement pad: four movement flags for the top-down controller once the knob is more
// than 20 units off centre.
class ControlAnalogmove : public Component, public PointerHandler {
public:
    Ref<Image> bgImg;
    Ref<Image> joystickImg;
    Vec3 inputVector{0};
    bool sekali = false;

    void on_enable() override;
    void on_frame() override;
    void on_pointer_down(const PointerEventData& e) override { OnPointerDown(e); }
    void on_drag(const PointerEventData& e) override { OnDrag(e); }
    void on_pointer_up(const PointerEventData& e) override { OnPointerUp(e); }
    void OnPointerDown(const PointerEventData& e);
    void OnDrag(const PointerEventData& e);
    void OnPointerUp(const PointerEventData& e);
    float Horizontal() const;  // the stick's x, or the axis "Horizontal" while it is 0
    float Vertical() const;    // the stick's z, or the axis "Vertical" while it is 0
    static void describe(TypeBuilder<ControlAnalogmove>& t);
};

}  // namespace kedai
