#pragma once
#include "engine/Component.h"

namespace kedai {

class Animator;
template <class T> class TypeBuilder;

// On an enemy's model: plays the attack animation again and again while the player is
// within 50 units and freezes the model beyond; the level flags set the playback speed.
class EnemyAnimator : public Component {
public:
    ObjectRef player_go;
    Ref<Animator> anim;
    bool level1 = false;
    bool level2 = false;
    bool level3 = false;
    bool level4 = false;
    bool level5 = false;

    void on_start() override;
    void on_frame() override;
    Routine attack();
    static void describe(TypeBuilder<EnemyAnimator>& t);
};

}  // namespace kedai
