#pragma once
#include "engine/Component.h"

namespace kedai {

template <class T> class TypeBuilder;

// A camera that keeps its horizontal offset to the object tagged "PLAYER", smoothed; it
// finds the player 0.1 s after it starts and holds still within distance 1 of it.
class CameraTracksPlayer : public Component {
public:
    ObjectRef player;
    float offsetX = 0;
    float offsetZ = 0;
    float dampTime = 0;
    Vec3 velocity{0};
    ObjectRef player_go;

    void on_start() override;
    void on_frame() override;
    Routine mulaifollow();
    static void describe(TypeBuilder<CameraTracksPlayer>& t);
};

}  // namespace kedai
