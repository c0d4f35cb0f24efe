#pragma once
#include "engine/Component.h"

namespace kedai {

template <class T> class TypeBuilder;

// Fires the animation trigger "nonaktif" when the application is paused.
class interval_animation : public Component {
public:
    void on_app_pause(bool paused) override;
    static void describe(TypeBuilder<interval_animation>& t);
};

}  // namespace kedai
