#pragma once
#include "engine/Component.h"
#include "engine/components/Physics.h"
#include "engine/components/Rendering.h"
#include "engine/components/Ui.h"

namespace kedai {

template <class T> class TypeBuilder;

// The first-person runner: runs toward its look target, jumps, lands, reaches checkpoints,
// dies in ravines, revives, finishes; skills, kicks, summons and the level skip.
// Unlocking (ours): the finish of level N, the level chosen at the select screen (stored
// "selectlevel", 1 when none was chosen), stores "level" + (N + 1) = N + 1, the key and value
// the select screen's button for level N + 1 tests (aktiflevelberapa). It is written by the
// finish alone, at every finish, and no other key changes meaning; level 1 needs no key.
class PlayerControlFps : public Component {
public:
    Ref<PlayerControlFps> script_player_lain;
    float speedAWAL = 6;
    float tambahanspeed = 6;
    Ref<Rigidbody> rb;
    Prefab collider_JUMP;
    bool SCRIPT_SEDANG_AKTIF = false;
    bool iniPLAYER_1 = false, iniPLAYER_2 = false;
    bool iniEASY = false, iniMEDIUM = false, iniHARD = false;
    bool sekali = true;
    Prefab PANELGAMEOVER;
    ObjectRef PANELNATIVEADS;
    Prefab PANELWIN;
    ObjectRef SuaraDAPETUANG;
    Ref<Animator> anim;
    Vec3 jump{0};
    float TinggiLoncatan = 9;
    bool bisaloncat = false;
    bool sedangMASAK = false;
    bool sekalimati = false;
    float saverotY = 0;
    ObjectRef targetLOOKAT_gameobject;
    ObjectRef targetLOOKAT;
    ObjectRef CAMERA;
    ObjectRef maincamera1, maincamera2, maincamera3, maincamera4;
    int cameranomor = 1;
    ObjectRef SKYBOX;
    float tambahanSPEEDlookat = 20, tambahanSPEEDlookatZ = 20;
    bool sedang_di_TANAHANIM = false;
    Ref<Joystick> variableJoystick;
    bool sudahkenaCHECKPOINT = false;
    Prefab efekCHECKPOINT;
    bool animmatisekali = false;
    float arahmaju = 0, arahkanan = 0;
    Prefab SUMMON_skill_1, SUMMON_skill_2, SUMMON_skill_3, SUMMON_skill_4, SUMMON_skill_5;
    Prefab CANVAS_CHECKPOINT_REWARD;
    Ref<Light> LIGHT;
    int interval_checkpoint = 1;
    bool shadowON = false;
    ObjectRef LAVA_JURANG;
    bool INI_LAVA_TOWER = false;
    bool IsGround = false;
    int kejauhan_lava = 20;
    float posxAWAL = 0, posyAWAL = 0, poszAWAL = 0;
    Ref<SphereCollider> sphere_detect;
    float sizexyz = 1;
    bool highjump = false;
    bool skill_kick = false, skill_kick2 = false, skill_kick3 = false, skill_kick4 = false;

    void on_enable() override;
    void on_start() override;
    void on_frame() override;
    void on_physics_step() override;
    void on_trigger_enter(Object& other) override;
    void on_trigger_exit(Object& other) override;
    void on_trigger_lost(Object& other) override;

    void BTNJUMP();
    void SIZE_KURANG();
    void SIZE_TAMBAH();
    void BTN_GANTTI_CAMERA();
    void BTN_SHADOWONOFF(bool value);
    void GANTI_PLAYER_AKTIF_SCRIPT();
    void GANTI_PLAYER_NONAKTIF_SCRIPT();
    void PLAYERrestartgame();
    void VICTORY();
    void SHOWINTER();
    void BTN_SKILL_1_doubleJUMP();
    void BTN_SKILL_2_HIGHJUMP();
    void BTN_SKILL_1_SUMMON();
    void BTN_SKILL_2_SUMMON();
    void BTN_SKILL_3_SUMMON();
    void BTN_SKILL_4_SUMMON();
    void BTN_SKILL_5_SUMMON();
    void BTN_KICK();
    void BTN_KICK2();
    void BTN_KICK3();
    void BTN_KICK4();
    void BTN_SKILL_SKIP_LEVEL();

    Routine jumpturun();
    Routine aktifkanbool();
    Routine skill5();
    Routine kick_reset(bool PlayerControlFps::*lock, float seconds);

    static void describe(TypeBuilder<PlayerControlFps>& t);

private:
    void landing_steps();
    void revive_steps();
    void pull_lava(float factor);
    void add_money(int amount);
    void launch(const Vec3& velocity);
    void unlock_next_level();
    bool use_charge(int n);
    void show_panel(const Prefab& panel);
    bool ai_runner_present() const;
    bool trigger_guard() const;
    // One touch of a checkpoint pays and counts once (ours). A touch begins when the first
    // collider pair of runner and volume enters and ends when the last one leaves: the runner's
    // body and trigger volume (and a volume's own two colliders) report one enter each. After
    // a revive the runner drops back onto the respawn point, inside the volume whose touch set
    // it: that return is the old touch, not a new one. A pair lost to a collider the volume
    // switched off is no leave: when it was the last one, the next enter continues the touch.
    struct CheckpointTouch {
        ObjectHandle volume;
        int pairs = 0;  // live pairs of runner and volume
    };
    bool begin_checkpoint_touch(const Object& volume);
    // A pair ended; `left` = the runner moved out (else the pair was lost to a switch-off).
    void end_checkpoint_touch(const Object& volume, bool left);
    // What any end of a trigger pair does besides the checkpoint touch.
    void after_trigger_end(Object& other);
    std::vector<CheckpointTouch> checkpoint_touches_;
    ObjectHandle respawn_checkpoint_{};  // the volume whose touch set the respawn point
    ObjectHandle revived_into_{};        // that volume after a revive, until the runner is back in it
    // W, A, S, D as seen at the previous physics step: a release is noticed at the next
    // step even when it happened in a frame that ran no step.
    bool held_w_ = false, held_a_ = false, held_s_ = false, held_d_ = false;
};

}  // namespace kedai
