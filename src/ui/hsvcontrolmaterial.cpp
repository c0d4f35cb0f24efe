/*
 * Looks up the renderer once at start, then writes three named floats into it on every frame.
 * Without a renderer, start logs "mat" once and the frame step does nothing.
 */
#include "ui/hsvcontrolmaterial.h"

#include "core/StallRecord.h"
#include "engine/Registry.h"
#include "engine/components/Rendering.h"

namespace kedai {

void hsvcontrolmaterial::on_start() {
    mat = Ref<Renderer>(get_component<Renderer>());
    if (!mat) log_missing("mat");
}

void hsvcontrolmaterial::on_frame() {
    Renderer* r = mat.get();
    if (!r) return;
    r->floats["_HueShift"] = 1;
    r->floats["_Sat"] = 1;
    r->floats["_Val"] = ctx<StallRecord>().intensitascahaya;
}

void hsvcontrolmaterial::describe(TypeBuilder<hsvcontrolmaterial>& t) { t.field("mat", &hsvcontrolmaterial::mat); }

}  // namespace kedai
