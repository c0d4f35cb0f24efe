#pragma once
#include "input/RotationFollower.h"

namespace kedai {

template <class T> class TypeBuilder;

// Turns its object toward the target's rotation (see RotationFollower).
class followtarget : public RotationFollower {
public:
    static void describe(TypeBuilder<followtarget>& t);
};

}  // namespace kedai
