#pragma once
#include "engine/Component.h"

namespace kedai {

// Turns its object toward a target's rotation every frame: normalised linear interpolation
// by frame delta time x rotateSpeed (held to 0..1), the short way round.
class RotationFollower : public Component {
public:
    Quat originalRotation{1, 0, 0, 0};
    ObjectRef target;
    float rotateSpeed = 9;
    float tm = 0;

    void on_frame() override;

protected:
    template <class T, class B> static void describe_fields(B& t) {
        t.field("originalRotation", &T::originalRotation)
            .field("target", &T::target)
            .field("rotateSpeed", &T::rotateSpeed)
            .field("tm", &T::tm);
    }
};

}  // namespace kedai
