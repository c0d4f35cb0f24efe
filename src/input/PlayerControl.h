#pragma once
#include <vector>

#include "engine/Component.h"

namespace kedai {

class Animator;
template <class T> class TypeBuilder;

// The top-down character: moves 3 units per second from the movement flags and turns
// from the look flags (ctx<TopDownControls>()), smoothing the view over the last look
// angles; shows the game-over panel once after an enemy touches it.
class PlayerControl : public Component {
public:
    Prefab PANELGAMEOVER;
    Prefab PANELWIN;
    bool zoominout = false;
    bool analogpencet = false;
    int axes = 0;
    float sensitivityX = 0;
    float sensitivityY = 0;
    float minimumX = -360;
    float maximumX = 360;
    float minimumY = -30;
    float maximumY = 30;
    float rotationX = 0;
    float rotationY = 0;
    std::vector<float> rotArrayX;
    float rotAverageX = 0;
    std::vector<float> rotArrayY;
    float rotAverageY = 0;
    float frameCounter = 20;
    Quat originalRotation{1, 0, 0, 0};
    Ref<Animator> anim;
    bool hidup = false;
    bool run = false;
    Quat yQuaternion{1, 0, 0, 0};
    Quat xQuaternion{1, 0, 0, 0};
    int randomposisi = 0;
    bool sekali = false;

    void on_enable() override;
    void on_start() override;
    void on_frame() override;
    void on_collision_enter(Object& other) override;

    void VICTORY();
    void SIAPTEMBAK();
    void TEMBAK();
    // The angle's remainder after division by 360 (sign kept), held to min..max.
    static float ClampAngle(float angle, float min, float max);
    static void describe(TypeBuilder<PlayerControl>& t);

private:
    static float average(const std::vector<float>& v);
};

}  // namespace kedai
