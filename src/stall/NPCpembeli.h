#pragma once
#include "engine/Component.h"
#include "engine/components/Physics.h"
#include "engine/components/Rendering.h"
#include "engine/components/Ui.h"

namespace kedai {

template <class T> class TypeBuilder;

// A customer: walks to the ordering spot, queues, orders a bowl with random extras, takes a
// seat, waits with a patience countdown and leaves happy or annoyed; keeps the stall's head
// count. Positions are world positions; speed is units per second.
class NPCpembeli : public Component {
public:
    Ref<Animator> anim;
    int darah = 1;
    int darahawal = 0;
    float waypointTUJUAN_x = 0, waypointTUJUAN_y = 0, waypointTUJUAN_z = 0;
    ObjectRef targetplayer, targetlokasipembeli, targetkursi, targetmeja, targetexit;
    float speed = 0;
    bool PINDAH = false;
    int randomnilai = 0;
    int randomposisi = 0;
    float randomX = 0, randomZ = 0;
    bool sekali = false;
    bool sekalimati = false;
    bool bisajalan = true;
    bool sedangANTRI = false;
    Ref<Rigidbody> rigid;
    Ref<BoxCollider> boxcollider;
    bool sedangDUDUK = false;
    bool mauBELI = true;
    bool sudahPESAN = false;
    ObjectRef dialogbeli1;
    ObjectRef dialogbeliBAKSO;
    ObjectRef dialogKESAL;
    ObjectRef dialogSENANG;
    ObjectRef tidakpakaiTOGE, tidakpakaiBIHUN, tidakpakaiMIE, tidakpakaiPANGSIT;
    bool baksonyaPAKAITOGE = false, baksonyaPAKAIBIHUN = false, baksonyaPAKAIMIE = false, baksonyaPAKAIPANGSIT = false;
    ObjectRef baksoNO1, baksoNO2, baksoNO3, baksoNO4, baksoNO5, baksoNO6;
    Prefab SUARAsalahpesanan;
    Ref<Text> textWAKTUMENUNGGU;
    int waktumenunggu = 0;
    int randomPAKAI = 0;
    int randomBAKSONOMOR = 0;
    bool jejakpertama = false;
    float jejakposX = 0, jejakposZ = 0;
    bool marah = false;
    bool sedangmenujuEXIT = false;
    bool sudahexit = false;

    // Activation: joins the head count, sets patience by table level, finds its targets.
    void on_enable() override;
    // Destroyed while still on the head count (a scene load, a restart): leaves it, so the
    // count always matches the customers that exist.
    void on_destroy() override;
    // The day reset, death, walking and decision step, in that order.
    void on_frame() override;
    void on_trigger_enter(Object& other) override;
    void on_trigger_exit(Object& other) override;
    void on_collision_enter(Object& other) override;

    Routine sedangPESANTRUE();
    Routine sedangantriFALSE();
    Routine timermenunggu();
    Routine hitungmundur();
    void LOGIC_DUDUK();
    void LOGIC_EXIT();
    void RANDOMPOSISI();

    Vec3 waypoint() const { return {waypointTUJUAN_x, waypointTUJUAN_y, waypointTUJUAN_z}; }
    void set_waypoint(float x, float y, float z) {
        waypointTUJUAN_x = x;
        waypointTUJUAN_y = y;
        waypointTUJUAN_z = z;
    }

    static void describe(TypeBuilder<NPCpembeli>& t);

private:
    void show(const ObjectRef& o, bool on, unsigned bit, const char* field);
    void missing(unsigned bit, const char* field);
    void serve(Object& bowl);
    // Takes this customer off the head count, once.
    void leave_count();
    bool on_count_ = false;        // counted in jumlahPEMBELI; a customer is counted once however often it is activated
    unsigned missing_logged_ = 0;  // one error line per empty reference, not one per frame
};

}  // namespace kedai
