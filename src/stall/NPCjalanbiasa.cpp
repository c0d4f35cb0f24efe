/*
 * Moves a passer-by toward the object tagged EXIT and destroys it on entering an EXIT trigger.
 * on_enable caches the components and looks up the exit; on_frame then takes one step through
 * person_step and afterwards refreshes the waypoint fields for the next frame. The trigger
 * callbacks run beside this and keep the body kinematic between entering and leaving a batas zone.
 * The stall record is neither read nor written here.
 */
#include "stall/NPCjalanbiasa.h"

#include "engine/Game.h"
#include "engine/Registry.h"
#include "stall/WaypointWalk.h"

namespace kedai {

void NPCjalanbiasa::on_enable() {
    rigid = Ref<Rigidbody>(get_component<Rigidbody>());
    boxcollider = Ref<BoxCollider>(get_component<BoxCollider>());
    anim = Ref<Animator>(get_component_in_children<Animator>());
    // The lookup happens on activation, so an exit that appears later is not picked up until the
    // next activation.
    targetlokasipembeli = ObjectRef(world().find_with_tag("EXIT"));
    darahawal = darah;
}

void NPCjalanbiasa::on_frame() {
    Animator* a = anim.get();
    Object& self = object();
    // This is the goal stored by the previous frame, since the waypoint fields are rewritten
    // further down. The first frame steps toward their initial values.
    const Vec3 goal(waypointTUJUAN_x, waypointTUJUAN_y, waypointTUJUAN_z);
    person_step(self, a, darah, sekalimati, speed, !sedangANTRI && bisajalan, goal, time().delta_time());
    Object* exit = targetlokasipembeli.get();
    if (!exit) {
        // The flag limits a missing exit to one log line; the return still leaves the old waypoint
        // in place on such frames.
        if (!missing_logged_) log_missing("targetlokasipembeli");
        missing_logged_ = true;
        return;
    }
    const Vec3 p = self.position(), e = exit->position();
    waypointTUJUAN_x = e.x;
    // Keeping the walker's own height makes the goal level with it: at (2, 1, 5) with the exit at
    // (10, 0, 5), the goal is (10, 1, 5).
    waypointTUJUAN_y = p.y;
    waypointTUJUAN_z = e.z;
    if (p != Vec3(waypointTUJUAN_x, waypointTUJUAN_y, waypointTUJUAN_z)) bisajalan = true;
}

void NPCjalanbiasa::on_trigger_enter(Object& other) {
    if (other.compare_tag("batas")) {
        if (Rigidbody* rb = rigid.get()) rb->set_kinematic(true);
    } else if (other.compare_tag("EXIT")) {
        world().destroy(object());
    }
}

void NPCjalanbiasa::on_trigger_exit(Object& other) {
    if (other.compare_tag("batas"))
        if (Rigidbody* rb = rigid.get()) rb->set_kinematic(false);
}

void NPCjalanbiasa::describe(TypeBuilder<NPCjalanbiasa>& t) {
    t.field("anim", &NPCjalanbiasa::anim)
        .field("darah", &NPCjalanbiasa::darah)
        .field("darahawal", &NPCjalanbiasa::darahawal)
        .field("waypointTUJUAN_x", &NPCjalanbiasa::waypointTUJUAN_x)
        .field("waypointTUJUAN_y", &NPCjalanbiasa::waypointTUJUAN_y)
        .field("waypointTUJUAN_z", &NPCjalanbiasa::waypointTUJUAN_z)
        .field("targetlokasipembeli", &NPCjalanbiasa::targetlokasipembeli)
        .field("speed", &NPCjalanbiasa::speed)
        .field("sekalimati", &NPCjalanbiasa::sekalimati)
        .field("bisajalan", &NPCjalanbiasa::bisajalan)
        .field("sedangANTRI", &NPCjalanbiasa::sedangANTRI)
        .field("rigid", &NPCjalanbiasa::rigid)
        .field("boxcollider", &NPCjalanbiasa::boxcollider)
        .field("jejakposX", &NPCjalanbiasa::jejakposX)
        .field("jejakposZ", &NPCjalanbiasa::jejakposZ)
        .field("PINDAH", &NPCjalanbiasa::PINDAH)
        .field("randomnilai", &NPCjalanbiasa::randomnilai)
        .field("randomposisi", &NPCjalanbiasa::randomposisi)
        .field("randomX", &NPCjalanbiasa::randomX)
        .field("randomZ", &NPCjalanbiasa::randomZ)
        .field("sekali", &NPCjalanbiasa::sekali)
        .field("sedangDUDUK", &NPCjalanbiasa::sedangDUDUK)
        .field("mauBELI", &NPCjalanbiasa::mauBELI)
        .field("sudahPESAN", &NPCjalanbiasa::sudahPESAN)
        .field("waktumenunggu", &NPCjalanbiasa::waktumenunggu)
        .field("randomPAKAI", &NPCjalanbiasa::randomPAKAI)
        .field("randomBAKSONOMOR", &NPCjalanbiasa::randomBAKSONOMOR)
        .field("jejakpertama", &NPCjalanbiasa::jejakpertama);
}

}  // namespace kedai
