#pragma once
#include "engine/Component.h"

namespace kedai {

template <class T> class TypeBuilder;
class Renderer;

// Tints its material by the stall's day-light intensity every frame.
class hsvcontrolmaterial : public Component {
public:
    Ref<Renderer> mat;

    void on_start() override;
    // Every frame: "_HueShift" = 1, "_Sat" = 1, "_Val" = intensitascahaya.
    void on_frame() override;
    static void describe(TypeBuilder<hsvcontrolmaterial>& t);
};

}  // namespace kedai
