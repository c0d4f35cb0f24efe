#pragma once
#include "engine/Component.h"
#include "engine/components/Physics.h"
#include "engine/components/Ui.h"

namespace kedai {

template <class T> class TypeBuilder;

// The checkpoint reward panel: draws a coin prize when shown, pays it on claim.
class Reward_Checkpoint : public Component {
public:
    Ref<Text> TOTALHADIAH;
    int randomgacha = 0;
    int randomcoin = 0;
    int tambahancoin = 0;
    int jumlahcoin = 0;

    void on_enable() override;
    void CLAIM_REWARD();
    static void describe(TypeBuilder<Reward_Checkpoint>& t);
};

// The score coin: placed at random on the course, counts score when the player touches it.
class checkpoint : public Component {
public:
    Ref<Rigidbody> rigid;
    Ref<SphereCollider> sphere;
    bool scorepoint = false;

    void on_enable() override;
    void on_trigger_enter(Object& other) override;
    static void describe(TypeBuilder<checkpoint>& t);

private:
    void jump_to_random_place();
};

}  // namespace kedai
