#pragma once
#include "engine/Component.h"
#include "engine/components/Rendering.h"

namespace kedai {

template <class T> class TypeBuilder;

// The stall's sun follows the day clock's light (the stall record's intensitascahaya, up to
// 1.08 at noon): full `noon_intensity` at noon, none at midnight, so shadows and the sky
// fade with the day. Runs every frame after the clock has set the light.
class StallSunlight : public Component {
public:
    Ref<Light> light;  // the Light on its own object when not set
    float noon_intensity = 0.55f;

    void on_start() override;
    void on_frame() override;
    static void describe(TypeBuilder<StallSunlight>& t);
};

}  // namespace kedai
