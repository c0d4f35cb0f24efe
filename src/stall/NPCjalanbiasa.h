/*
 * Declares a passer-by component whose walking state sits in public fields that on_enable and
 * on_frame fill and describe registers by name.
 */
#pragma once
#include "engine/Component.h"
#include "engine/components/Physics.h"
#include "engine/components/Rendering.h"

namespace kedai {

template <class T> class TypeBuilder;

// A passer-by: walks straight to the exit and vanishes there; never in the head count.
class NPCjalanbiasa : public Component {
public:
    Ref<Animator> anim;
    int darah = 1;
    // Copy of darah taken at each activation.
    int darahawal = 0;
    // Current goal in world units, rewritten on each frame that finds the exit.
    float waypointTUJUAN_x = 0, waypointTUJUAN_y = 0, waypointTUJUAN_z = 0;
    ObjectRef targetlokasipembeli;  // the exit
    float speed = 0;
    bool sekalimati = true;
    bool bisajalan = true;
    // Clears the walk flag passed to person_step, whatever bisajalan says.
    bool sedangANTRI = false;
    Ref<Rigidbody> rigid;
    Ref<BoxCollider> boxcollider;
    float jejakposX = 0, jejakposZ = 0;
    // Declared and not used.
    bool PINDAH = false;
    int randomnilai = 0, randomposisi = 0;
    float randomX = 0, randomZ = 0;
    bool sekali = false, sedangDUDUK = false, mauBELI = false, sudahPESAN = false;
    int waktumenunggu = 0, randomPAKAI = 0, randomBAKSONOMOR = 0;
    bool jejakpertama = false;

    void on_enable() override;
    void on_frame() override;
    void on_trigger_enter(Object& other) override;
    void on_trigger_exit(Object& other) override;
    static void describe(TypeBuilder<NPCjalanbiasa>& t);

private:
    // Not reset on activation, so a missing exit is logged once per component.
    bool missing_logged_ = false;
};

}  // namespace kedai
