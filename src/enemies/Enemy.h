#pragma once
#include "engine/Component.h"

namespace kedai {

class Animator;
class AudioSource;
class Rigidbody;
template <class T> class TypeBuilder;

// A chasing ghost: wakes 1 s after the player enters its trigger (at once when attacked),
// runs at the player with launch hops and a small hop every 3 s, loses one health per
// attack and is removed 2 s after dying.
class Enemy : public Component {
public:
    Ref<Animator> anim;
    int darah = 0;
    int darahawal = 0;
    float kecepatananim = 0;
    ObjectRef wayPoint;
    ObjectRef targetobj;
    ObjectRef target;
    float wayPointPos_x = 0;
    float wayPointPos_y = 0;
    float wayPointPos_z = 0;
    float speed = 0;
    bool PINDAH = false;
    int randomnilai = 0;
    Ref<AudioSource> audio;
    int randomposisi = 0;
    float randomX = 0;
    float randomZ = 0;
    ObjectRef summonaffterdead;
    ObjectRef summonserangan;
    ObjectRef posisisummon;
    bool sekali = false;
    bool sekalimati = false;
    bool bisajalan = false;
    Ref<Rigidbody> rigid;
    float jump_x = 0;
    float jump_y = 0;
    float jump_z = 0;
    bool bisaloncat = false;

    void on_enable() override;
    void on_frame() override;
    void on_trigger_enter(Object& other) override;
    void on_collision_enter(Object& other) override;
    void RANDOMPOSISI();
    Routine isdead();
    Routine JUMP();
    Routine BISAJALAN();
    static void describe(TypeBuilder<Enemy>& t);

private:
    Vec3 jump() const { return {jump_x, jump_y, jump_z}; }
    Object* player();
};

}  // namespace kedai
