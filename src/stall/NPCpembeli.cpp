/*
 * Runs a customer through its visit as a state machine spread over flags, timed routines and
 * physics callbacks. on_frame steers to the ordering spot, where sedangPESANTRUE draws the order,
 * and then to a seat; the collision with the seat starts the patience countdown. A matching bowl
 * leads to hitungmundur and a run-out countdown ends in timermenunggu, and both call LOGIC_EXIT so
 * that on_frame walks the customer back out. StallRecord is shared with the cooking and shop code:
 * it supplies the clock, the levels and the cooked bowl, and receives the head count.
 */
#include "stall/NPCpembeli.h"

#include <string>

#include "core/StallRecord.h"
#include "engine/Game.h"
#include "engine/Registry.h"
#include "stall/WaypointWalk.h"

namespace kedai {

namespace {
// Each value is one bit of missing_logged_. The bubbles shift kBubbles by 0 to 13, which takes
// bits 6 to 19, so a new field needs a shift of 14 or more to keep its own log line.
enum MissingBit : unsigned {
    kAnim = 1u << 0,
    kRigid = 1u << 1,
    kSpot = 1u << 2,
    kExit = 1u << 3,
    kText = 1u << 4,
    kSound = 1u << 5,
    kBubbles = 1u << 6,  // bubbles and icons: bit 6 onward, one per field
};

// Climbs from other through its parents, so it is true for self and for a descendant at any depth.
bool is_inside(const Object& other, const Object& self) {
    for (const Object* o = &other; o; o = o->parent())
        if (o == &self) return true;
    return false;
}
}  // namespace

void NPCpembeli::missing(unsigned bit, const char* field) {
    // A bit already set means this field was reported before, which keeps calls from on_frame from
    // flooding the log.
    if (missing_logged_ & bit) return;
    missing_logged_ |= bit;
    log_missing(field);
}

void NPCpembeli::show(const ObjectRef& o, bool on, unsigned bit, const char* field) {
    if (Object* obj = o.get()) obj->set_active(on);
    else missing(bit, field);
}

void NPCpembeli::on_enable() {
    auto& r = ctx<StallRecord>();
    // marah doubles as a lock on serving: bowls are ignored while it is true, and it stays true
    // until the order has been drawn.
    marah = true;
    sudahexit = false;
    if (!on_count_) {
        r.jumlahPEMBELI += 1;
        on_count_ = true;
    }
    // Patience in one-second ticks, fixed at activation: table level 2 gives 110, level 4 or
    // higher gives 220. A level below 1 leaves the field's present value.
    switch (r.MEJALEVELBERAPA) {
        case 1: waktumenunggu = 75; break;
        case 2: waktumenunggu = 110; break;
        case 3: waktumenunggu = 160; break;
        default:
            if (r.MEJALEVELBERAPA > 3) waktumenunggu = 220;
            break;
    }
    rigid = Ref<Rigidbody>(get_component<Rigidbody>());
    boxcollider = Ref<BoxCollider>(get_component<BoxCollider>());
    anim = Ref<Animator>(get_component_in_children<Animator>());
    World& w = world();
    targetplayer = ObjectRef(w.find_with_tag("PLAYER"));
    targetlokasipembeli = ObjectRef(w.find_with_tag("lokasipesanbakso"));
    targetkursi = ObjectRef(w.find_with_tag("kursi"));
    targetmeja = ObjectRef(w.find_with_tag("meja"));
    targetexit = ObjectRef(w.find_with_tag("EXIT"));
    sekali = true;
    sekalimati = true;
    darahawal = darah;
}

void NPCpembeli::leave_count() {
    if (!on_count_) return;
    ctx<StallRecord>().jumlahPEMBELI -= 1;
    on_count_ = false;
}

void NPCpembeli::on_destroy() { leave_count(); }

void NPCpembeli::on_frame() {
    auto& r = ctx<StallRecord>();
    // At 07:00 customers are cleared for the new day, which is also the time
    // PlayerInventory::TIDUR sets. The count is given up first; on_destroy may call leave_count
    // again without effect because on_count_ is already false.
    if (r.JAM == 7 && r.MENIT == 0) {
        leave_count();
        world().destroy(object());
        return;
    }
    Animator* a = anim.get();
    Object& self = object();
    // The step uses the waypoint and flags left by the previous frame or by a callback, so the
    // decisions below take effect on the next step.
    person_step(self, a, darah, sekalimati, speed, !sedangANTRI && bisajalan, waypoint(), time().delta_time());
    if (!a) missing(kAnim, "anim");

    const Vec3 p = self.position();
    if (mauBELI) {
        if (!sudahPESAN) {
            if (Object* spot = targetlokasipembeli.get()) {
                const Vec3 s = spot->position();
                set_waypoint(s.x, p.y, s.z);
                // The distance includes height, although the waypoint does not: a customer at (7,
                // 1, 0) with the spot at (10, 0, 0) is about 3.16 away and stops.
                if (glm::distance(p, s) < 3.5f) {
                    bisajalan = false;
                    // This is reached on each frame in range until sudahPESAN turns true, which
                    // the routine sets about two seconds after it starts.
                    start_routine("sedangPESANTRUE", sedangPESANTRUE());
                } else {
                    bisajalan = true;
                }
            } else {
                missing(kSpot, "targetlokasipembeli");
            }
        } else {
            Object* seat = targetkursi.get();
            // The chosen seat is kept while it exists and still carries the kursi tag; otherwise
            // another is searched for on each frame until one turns up.
            if (!seat || !seat->compare_tag("kursi")) {
                targetkursi = ObjectRef(world().find_with_tag("kursi"));
                seat = targetkursi.get();
            }
            if (r.RESETKURSINPC) r.RESETKURSINPC = false;
            // No free seat: the customer stays where it ordered until one is.
            if (seat) {
                const Vec3 s = seat->position();
                set_waypoint(s.x, p.y, s.z);
                bisajalan = true;
                // The first arrival within 0.8 of a seat records where the customer stood. The way
                // out passes through this point, so later frames must not overwrite it.
                if (!jejakpertama && glm::distance(p, s) < 0.8f) {
                    jejakpertama = true;
                    jejakposX = p.x;
                    jejakposZ = p.z;
                }
            }
        }
    }
    if (sedangmenujuEXIT) {
        // The way out has three legs: along z to jejakposZ, along x to jejakposX, then to the
        // exit. From x 5, z 9 with the stored point at x 3, z 4, it goes to (5, 4), then (3, 4).
        // The comparisons are exact, so a leg ends when the position equals the waypoint.
        set_waypoint(p.x, p.y, jejakposZ);
        if (p != waypoint()) return;
        set_waypoint(jejakposX, p.y, jejakposZ);
        if (p != waypoint()) return;
        if (Object* exit = targetexit.get()) {
            const Vec3 e = exit->position();
            set_waypoint(e.x, p.y, e.z);
        } else {
            missing(kExit, "targetexit");
        }
        // Once per customer: a second way out (a second right bowl, a second seat) must not
        // take it off the count again.
        leave_count();
        // Clearing the flag stops the legs above from being recomputed, so the exit waypoint just
        // set stays in force.
        sedangmenujuEXIT = false;
        sudahexit = true;
    }
}

Routine NPCpembeli::sedangPESANTRUE() {
    auto& r = ctx<StallRecord>();
    show(dialogbeli1, true, kBubbles << 0, "dialogbeli1");
    randomBAKSONOMOR = random().range(1, r.BAKSOSUDAHLEVELBERAPA + 1);
    const ObjectRef* icons[6] = {&baksoNO1, &baksoNO2, &baksoNO3, &baksoNO4, &baksoNO5, &baksoNO6};
    static constexpr const char* icon_names[6] = {"baksoNO1", "baksoNO2", "baksoNO3", "baksoNO4", "baksoNO5", "baksoNO6"};
    // One icon is switched on and the rest off: for order number 3, k is 2, so baksoNO3 shows and
    // would report under kBubbles << 3.
    for (int k = 0; k < 6; ++k) show(*icons[k], k + 1 == randomBAKSONOMOR, kBubbles << (1 + k), icon_names[k]);
    randomPAKAI = random().range(1, 20);
    // Each extra gets its own draw and is wanted above 10, so 11 means with and 10 means without.
    baksonyaPAKAITOGE = randomPAKAI > 10;
    co_await wait_seconds(1.0f);
    randomPAKAI = random().range(1, 20);
    baksonyaPAKAIBIHUN = randomPAKAI > 10;
    co_await wait_seconds(0.5f);
    randomPAKAI = random().range(1, 20);
    baksonyaPAKAIMIE = randomPAKAI > 10;
    co_await wait_seconds(0.5f);
    randomPAKAI = random().range(1, 20);
    baksonyaPAKAIPANGSIT = randomPAKAI > 10;
    show(dialogbeli1, false, kBubbles << 0, "dialogbeli1");
    // Set after the four extras are settled: sudahPESAN sends on_frame to the seat branch, and
    // clearing marah lets serve compare a complete order.
    sudahPESAN = true;
    marah = false;
    // Kept as the last statement because it stops routines under this routine's own name.
    stop_routines("sedangPESANTRUE");
}

Routine NPCpembeli::sedangantriFALSE() {
    // The pause begun by touching dialogbelibakso1 lasts 3.5 seconds; on_frame withholds the walk
    // flag meanwhile.
    co_await wait_seconds(3.5f);
    sedangANTRI = false;
}

Routine NPCpembeli::timermenunggu() {
    co_await wait_seconds(1.0f);
    // One run is one tick; the countdown continues because the routine starts itself again at the
    // end.
    waktumenunggu -= 1;
    if (Text* t = textWAKTUMENUNGGU.get()) t->text = std::to_string(waktumenunggu);
    else missing(kText, "textWAKTUMENUNGGU");
    if (waktumenunggu <= 0) {
        // Locks serving again, so a bowl that arrives after patience has run out is ignored.
        // Returning before the restart below ends the countdown.
        marah = true;
        show(dialogbeliBAKSO, false, kBubbles << 7, "dialogbeliBAKSO");
        show(dialogKESAL, true, kBubbles << 8, "dialogKESAL");
        if (Animator* a = anim.get()) a->set_bool("duduk", false);
        sedangDUDUK = false;
        bisajalan = true;
        LOGIC_EXIT();
        co_return;
    }
    // Stopping comes before starting, since both use the same name and the reverse order would aim
    // the stop at the new tick too.
    stop_routines("timermenunggu");
    start_routine("timermenunggu", timermenunggu());
}

Routine NPCpembeli::hitungmundur() {
    // Ten seconds of eating, after which the customer stands up and takes the same way out as an
    // annoyed one.
    co_await wait_seconds(10.0f);
    if (Animator* a = anim.get()) a->set_bool("duduk", false);
    sedangDUDUK = false;
    LOGIC_EXIT();
    bisajalan = true;
    show(dialogSENANG, true, kBubbles << 9, "dialogSENANG");
}

// Seated state: starts the countdown, makes the body kinematic and shows the order bubble. The
// order must have been drawn before, because the extras flags are read here.
void NPCpembeli::LOGIC_DUDUK() {
    start_routine("timermenunggu", timermenunggu());
    if (Rigidbody* rb = rigid.get()) rb->set_kinematic(true);
    else missing(kRigid, "rigid");
    show(dialogbeliBAKSO, true, kBubbles << 7, "dialogbeliBAKSO");
    // These icons mark what to leave out, hence the negation: an order without TOGE shows
    // tidakpakaiTOGE.
    show(tidakpakaiTOGE, !baksonyaPAKAITOGE, kBubbles << 10, "tidakpakaiTOGE");
    show(tidakpakaiBIHUN, !baksonyaPAKAIBIHUN, kBubbles << 11, "tidakpakaiBIHUN");
    show(tidakpakaiMIE, !baksonyaPAKAIMIE, kBubbles << 12, "tidakpakaiMIE");
    show(tidakpakaiPANGSIT, !baksonyaPAKAIPANGSIT, kBubbles << 13, "tidakpakaiPANGSIT");
}

// Begins the way out but does not touch bisajalan; both callers set it to true themselves.
void NPCpembeli::LOGIC_EXIT() {
    sedangmenujuEXIT = true;
    const Vec3 p = object().position();
    // The first leg is set at once because person_step runs before the exit logic in on_frame and
    // would otherwise take one more step toward the old goal.
    set_waypoint(p.x, p.y, jejakposZ);
}

// Judges the bowl by the values in StallRecord that cooking left there, not by the object touched,
// so the parameter has no name.
void NPCpembeli::serve(Object&) {
    const auto& r = ctx<StallRecord>();
    // The number and the four extras must match exactly. An order for number 2 with TOGE alone
    // rejects a number 2 that also has MIE.
    const bool right = randomBAKSONOMOR == r.iniBAKSONOMORBERAPA && r.sudahpakaiTOGE == baksonyaPAKAITOGE &&
                       r.sudahpakaiBIHUN == baksonyaPAKAIBIHUN && r.sudahpakaiMIE == baksonyaPAKAIMIE &&
                       r.sudahpakaiPANGSIT == baksonyaPAKAIPANGSIT;
    if (right) {
        // The countdown keeps ticking during the meal, so it is raised to 100 to outlast the ten
        // seconds of hitungmundur.
        waktumenunggu = 100;
        if (Animator* a = anim.get()) a->set_trigger("makanbakso");
        else missing(kAnim, "anim");
        show(dialogbeliBAKSO, false, kBubbles << 7, "dialogbeliBAKSO");
        start_routine("hitungmundur", hitungmundur());
    } else if (SUARAsalahpesanan) {
        // A wrong bowl changes neither the order nor the patience, so the customer can still be
        // served correctly.
        world().instantiate(SUARAsalahpesanan, object().position(), object().rotation());
    } else {
        missing(kSound, "SUARAsalahpesanan");
    }
}

void NPCpembeli::on_trigger_enter(Object& other) {
    // Contacts with the customer's own parts (its order bubble) are not meetings.
    if (is_inside(other, object())) return;
    const std::string& tag = other.tag();
    if (tag == "bakso") {
        if (!marah) serve(other);
    } else if (tag == "dialogbelibakso1") {
        if (!sudahPESAN) {
            // A customer that has not ordered yet halts when it meets this bubble, which forms the
            // queue; after ordering the bubble is ignored.
            sedangANTRI = true;
            start_routine("sedangantriFALSE", sedangantriFALSE());
        }
    } else if (tag == "batas") {
        if (Rigidbody* rb = rigid.get()) rb->set_kinematic(true);
    } else if (tag == "EXIT") {
        world().destroy(object());
    }
}

void NPCpembeli::on_trigger_exit(Object& other) {
    if (other.compare_tag("batas"))
        if (Rigidbody* rb = rigid.get()) rb->set_kinematic(false);
}

void NPCpembeli::on_collision_enter(Object& other) {
    if (is_inside(other, object())) return;
    if (other.compare_tag("kursiduduk")) {
        if (Animator* a = anim.get()) a->set_bool("duduk", true);
        bisajalan = false;
        sedangDUDUK = true;
        // Ends the buying branch of on_frame, which would otherwise set bisajalan back to true
        // while the customer sits.
        mauBELI = false;
        LOGIC_DUDUK();
    } else if (other.compare_tag("playerattack1")) {
        // A hit just lowers darah; the next on_frame hands the new value to person_step.
        darah -= 1;
        bisajalan = true;
    }
}

// Draws a strip, then a point inside it, and moves the customer there at once. The waypoint is
// left alone.
void NPCpembeli::RANDOMPOSISI() {
    randomposisi = random().range(1, 4);
    if (randomposisi == 1) {
        randomX = static_cast<float>(random().range(-180, -200));
        randomZ = static_cast<float>(random().range(-250, 250));
    } else if (randomposisi == 2) {
        // Strip 2 pairs an x from 300 to 350 with a z from -250 to 250.
        randomX = static_cast<float>(random().range(300, 350));
        randomZ = static_cast<float>(random().range(-250, 250));
    } else if (randomposisi == 3) {
        randomX = static_cast<float>(random().range(-250, 350));
        randomZ = static_cast<float>(random().range(250, 270));
    }
    // Height is drawn separately from the strip, between 200 and 270.
    const float height = static_cast<float>(random().range(200, 270));
    object().set_position({randomX, height, randomZ});
}

// Registers the public state and three operations by name. on_count_ and missing_logged_ are left
// out as internal bookkeeping.
void NPCpembeli::describe(TypeBuilder<NPCpembeli>& t) {
    t.field("anim", &NPCpembeli::anim)
        .field("darah", &NPCpembeli::darah)
        .field("darahawal", &NPCpembeli::darahawal)
        .field("waypointTUJUAN_x", &NPCpembeli::waypointTUJUAN_x)
        .field("waypointTUJUAN_y", &NPCpembeli::waypointTUJUAN_y)
        .field("waypointTUJUAN_z", &NPCpembeli::waypointTUJUAN_z)
        .field("targetplayer", &NPCpembeli::targetplayer)
        .field("targetlokasipembeli", &NPCpembeli::targetlokasipembeli)
        .field("targetkursi", &NPCpembeli::targetkursi)
        .field("targetmeja", &NPCpembeli::targetmeja)
        .field("targetexit", &NPCpembeli::targetexit)
        .field("speed", &NPCpembeli::speed)
        .field("PINDAH", &NPCpembeli::PINDAH)
        .field("randomnilai", &NPCpembeli::randomnilai)
        .field("randomposisi", &NPCpembeli::randomposisi)
        .field("randomX", &NPCpembeli::randomX)
        .field("randomZ", &NPCpembeli::randomZ)
        .field("sekali", &NPCpembeli::sekali)
        .field("sekalimati", &NPCpembeli::sekalimati)
        .field("bisajalan", &NPCpembeli::bisajalan)
        .field("sedangANTRI", &NPCpembeli::sedangANTRI)
        .field("rigid", &NPCpembeli::rigid)
        .field("boxcollider", &NPCpembeli::boxcollider)
        .field("sedangDUDUK", &NPCpembeli::sedangDUDUK)
        .field("mauBELI", &NPCpembeli::mauBELI)
        .field("sudahPESAN", &NPCpembeli::sudahPESAN)
        .field("dialogbeli1", &NPCpembeli::dialogbeli1)
        .field("dialogbeliBAKSO", &NPCpembeli::dialogbeliBAKSO)
        .field("dialogKESAL", &NPCpembeli::dialogKESAL)
        .field("dialogSENANG", &NPCpembeli::dialogSENANG)
        .field("tidakpakaiTOGE", &NPCpembeli::tidakpakaiTOGE)
        .field("tidakpakaiBIHUN", &NPCpembeli::tidakpakaiBIHUN)
        .field("tidakpakaiMIE", &NPCpembeli::tidakpakaiMIE)
        .field("tidakpakaiPANGSIT", &NPCpembeli::tidakpakaiPANGSIT)
        .field("baksonyaPAKAITOGE", &NPCpembeli::baksonyaPAKAITOGE)
        .field("baksonyaPAKAIBIHUN", &NPCpembeli::baksonyaPAKAIBIHUN)
        .field("baksonyaPAKAIMIE", &NPCpembeli::baksonyaPAKAIMIE)
        .field("baksonyaPAKAIPANGSIT", &NPCpembeli::baksonyaPAKAIPANGSIT)
        .field("baksoNO1", &NPCpembeli::baksoNO1)
        .field("baksoNO2", &NPCpembeli::baksoNO2)
        .field("baksoNO3", &NPCpembeli::baksoNO3)
        .field("baksoNO4", &NPCpembeli::baksoNO4)
        .field("baksoNO5", &NPCpembeli::baksoNO5)
        .field("baksoNO6", &NPCpembeli::baksoNO6)
        .field("SUARAsalahpesanan", &NPCpembeli::SUARAsalahpesanan)
        .field("textWAKTUMENUNGGU", &NPCpembeli::textWAKTUMENUNGGU)
        .field("waktumenunggu", &NPCpembeli::waktumenunggu)
        .field("randomPAKAI", &NPCpembeli::randomPAKAI)
        .field("randomBAKSONOMOR", &NPCpembeli::randomBAKSONOMOR)
        .field("jejakpertama", &NPCpembeli::jejakpertama)
        .field("jejakposX", &NPCpembeli::jejakposX)
        .field("jejakposZ", &NPCpembeli::jejakposZ)
        .field("marah", &NPCpembeli::marah)
        .field("sedangmenujuEXIT", &NPCpembeli::sedangmenujuEXIT)
        .field("sudahexit", &NPCpembeli::sudahexit)
        .op("LOGIC_DUDUK", &NPCpembeli::LOGIC_DUDUK)
        .op("LOGIC_EXIT", &NPCpembeli::LOGIC_EXIT)
        .op("RANDOMPOSISI", &NPCpembeli::RANDOMPOSISI);
}

}  // namespace kedai
