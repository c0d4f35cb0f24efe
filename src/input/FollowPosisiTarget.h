#pragma once
#include "engine/Component.h"

namespace kedai {

template <class T> class TypeBuilder;

// Keeps its horizontal offset to an editor-set target, smoothed, once the 0.1 s search has
// taken the offsets; holds still within distance 1 of the target.
class FollowPosisiTarget : public Component {
public:
    ObjectRef player;
    float offsetX = 0;
    float offsetZ = 0;
    float dampTime = 0;
    Vec3 velocity{0};
    ObjectRef player_go;
    bool endSEARCH = false;

    void on_start() override;
    void on_frame() override;
    Routine mulaifollow();
    static void describe(TypeBuilder<FollowPosisiTarget>& t);
};

}  // namespace kedai
