#pragma once
#include "engine/Component.h"
#include "engine/components/Physics.h"
#include "engine/components/Rendering.h"

namespace kedai {

template <class T> class TypeBuilder;

// The partner runner: walks after its waypoint, jumps at jump markers, dies in ravines and
// follows the player through checkpoints, revives and level skips.
class Player_AI_mode : public Component {
public:
    Ref<Player_AI_mode> script_AI_player_lain;
    Ref<Animator> anim;
    Ref<Rigidbody> rb;
    Vec3 jump{0};
    bool bisaloncat = false;
    ObjectRef wayPoint;
    ObjectRef targetobj;
    ObjectRef target;
    Vec3 wayPointPos{0};
    float speed = 0;
    float TinggiLoncatan = 9;
    ObjectRef TargetPosition;
    bool animmatisekali = false;
    Prefab PANELGAMEOVER;
    ObjectRef PANELNATIVEADS;
    bool stop_follow = false;
    bool IsGround = false;
    bool highjump = false;

    void on_start() override;
    void on_frame() override;
    void on_trigger_enter(Object& other) override;
    void on_trigger_exit(Object& other) override;
    void on_collision_enter(Object& other) override;

    void BTNJUMP();
    void BTN_SKILL_SKIP_LEVEL();
    Routine jumpturun();
    static void describe(TypeBuilder<Player_AI_mode>& t);

private:
    bool other_enabled() const;
    void landing();
    void place_by_respawn_point();
};

}  // namespace kedai
