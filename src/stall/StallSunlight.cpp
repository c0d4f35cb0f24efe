/*
 * Scales a light each frame by the daylight value in the stall record, and leaves things alone
 * when there is no light. At 0.54 the share is 0.54 / 1.08 = 0.5, giving 0.275 with the default
 * noon_intensity.
 */
#include "stall/StallSunlight.h"

#include <algorithm>

#include "core/StallRecord.h"
#include "engine/Registry.h"

namespace kedai {

void StallSunlight::on_start() {
    if (!light.get()) light = Ref<Light>(get_component<Light>());
}

void StallSunlight::on_frame() {
    if (Light* l = light.get())
        l->intensity = noon_intensity * std::clamp(ctx<StallRecord>().intensitascahaya / 1.08f, 0.0f, 1.0f);
}

void StallSunlight::describe(TypeBuilder<StallSunlight>& t) {
    t.field("light", &StallSunlight::light).field("noon_intensity", &StallSunlight::noon_intensity);
}

}  // namespace kedai
