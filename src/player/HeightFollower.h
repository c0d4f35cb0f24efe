#pragma once
#include "engine/Component.h"

namespace kedai {

template <class T> class TypeBuilder;

// Keeps its object at the height of another object (a look target that climbs with the
// runner on rising courses). Scene-side helper of our own.
class HeightFollower : public Component {
public:
    ObjectRef target;
    float offset = 0;

    void on_frame() override;
    static void describe(TypeBuilder<HeightFollower>& t);
};

}  // namespace kedai
