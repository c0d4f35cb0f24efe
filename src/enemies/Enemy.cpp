/*
 * Runs a chasing enemy from a few flags and counters that its callbacks and its frame update
 * share. Collisions lower darah, wake the enemy through bisajalan and rearm its launch through
 * bisaloncat; a trigger entry wakes it later, through a routine. on_frame reads these values and
 * handles death first, so a dying enemy neither moves nor looks for the player. on_enable has to
 * come before the first frame, since it fetches the sibling components and sets the jump vector;
 * an absent Animator or Rigidbody only skips its own effects.
 */
#include "enemies/Enemy.h"

#include "engine/Random.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/components/Physics.h"
#include "engine/components/Rendering.h"

namespace kedai {

namespace {
// Turns `from` toward `to` by at most max_degrees.
Quat rotate_towards(const Quat& from, const Quat& to, float max_degrees) {
    // q and -q are the same rotation, so the sign of the dot is dropped; the cap at 1 keeps a
    // rounding excess from making acos return NaN.
    const float d = std::min(1.0f, std::abs(glm::dot(from, to)));
    const float angle = glm::degrees(2.0f * std::acos(d));
    if (angle <= max_degrees || angle <= 0.0f) return to;
    // With 40 degrees left and a limit of 10 the fraction is 0.25; slerp takes the shorter way
    // round, matching the angle above.
    return glm::slerp(from, to, max_degrees / angle);
}
}  // namespace

void Enemy::on_enable() {
    rigid = Ref<Rigidbody>(get_component<Rigidbody>());
    anim = Ref<Animator>(get_component<Animator>());
    audio = Ref<AudioSource>(get_component<AudioSource>());
    jump_x = 0;
    jump_y = 2;
    jump_z = 0;
    bisaloncat = true;
    Object* p = world().find_with_tag("PLAYER");
    target = wayPoint = p ? ObjectRef(p) : ObjectRef();
    sekali = true;
    sekalimati = true;
    darahawal = darah;
}

// The player, found again when it has been destroyed or replaced since activation (a
// switch of characters, a respawned runner).
Object* Enemy::player() {
    if (Object* p = wayPoint.get()) return p;
    Object* p = world().find_with_tag("PLAYER");
    if (p) target = wayPoint = ObjectRef(p);
    return p;
}

void Enemy::on_frame() {
    Animator* a = anim.get();
    if (darah <= 0) {
        if (sekalimati) {
            log_info("pocong mati");
            if (a) {
                a->set_bool("run", false);
                a->set_bool("dead", true);
            }
            speed = 0;
            start_routine("isdead", isdead());
            sekalimati = false;
        }
        return;
    }
    // Reached with darah above zero after a death had begun: clears the death pose and rearms the
    // one-time block above.
    if (!sekalimati) {
        if (a) {
            a->set_bool("run", false);
            a->set_bool("dead", false);
        }
        sekalimati = true;
    }
    Object* p = player();
    if (!p) return;
    const Vec3 wp = p->position();
    wayPointPos_x = wp.x;
    wayPointPos_y = wp.y;
    wayPointPos_z = wp.z;
    Object& self = object();
    const float dt = time().delta_time();
    self.set_position(move_towards(self.position(), wp, speed * dt));
    if (glm::distance(self.position(), wp) <= 1.0f) {
        speed = 0;
        if (a) a->set_bool("run", false);
    } else if (bisajalan) {
        // Takes on the player's own rotation, by at most 10 degrees a frame.
        if (Object* t = target.get()) self.set_rotation(rotate_towards(self.rotation(), t->rotation(), 10.0f));
        start_routine("JUMP", JUMP());
        // One launch per ground contact: with jump() at (0, 2, 0), a draw of 10 gives an impulse
        // of (0, 20, 0).
        if (bisaloncat) {
            const int k = random().range(9, 15);
            if (Rigidbody* rb = rigid.get()) rb->add_impulse(jump() * static_cast<float>(k));
            bisaloncat = false;
        }
        if (a) a->set_bool("run", true);
        speed = 2;
    }
    // A second step in the same frame, at the speed just chosen: at speed 2 and a frame of 0.02 s
    // it covers up to 0.04 units, and none within 1 unit of the player.
    self.set_position(move_towards(self.position(), wp, speed * dt));
}

Routine Enemy::isdead() {
    co_await wait_seconds(2.0f);
    world().destroy(object());
}

Routine Enemy::JUMP() {
    co_await wait_seconds(3.0f);
    if (Rigidbody* rb = rigid.get()) rb->add_impulse(jump() * 3.0f);
    // The chase starts another copy each frame; the first to finish its wait cancels the others,
    // so hops come about 3 s apart.
    stop_routines("JUMP");
}

Routine Enemy::BISAJALAN() {
    co_await wait_seconds(1.0f);
    sekali = false;
    bisajalan = true;
}

void Enemy::on_trigger_enter(Object& other) {
    if (!other.compare_tag("PLAYER")) return;
    if (darah > 0) start_routine("BISAJALAN", BISAJALAN());
    log_info("bisajalan pocong true");
}

void Enemy::on_collision_enter(Object& other) {
    if (other.compare_tag("playerattack1")) {
        darah -= 1;
        // Skips the trigger's one-second wait; no method here sets the flag back to false.
        bisajalan = true;
    } else if (other.compare_tag("TANAH")) {
        bisaloncat = true;
    }
}

// Moves the object to a random spot: the first draw picks a band of x and z, and a value other
// than 1 or 2 means the third. The draw, x and z stay in fields; the height does not.
void Enemy::RANDOMPOSISI() {
    Random& r = random();
    randomposisi = r.range(1, 4);
    if (randomposisi == 1) {
        randomX = static_cast<float>(r.range(-180, -200));
        randomZ = static_cast<float>(r.range(-250, 250));
    } else if (randomposisi == 2) {
        randomX = static_cast<float>(r.range(300, 350));
        randomZ = static_cast<float>(r.range(-250, 250));
    } else {
        randomX = static_cast<float>(r.range(-250, 350));
        randomZ = static_cast<float>(r.range(250, 270));
    }
    const float y = static_cast<float>(r.range(200, 270));
    object().set_position({randomX, y, randomZ});
}

void Enemy::describe(TypeBuilder<Enemy>& t) {
    t.field("anim", &Enemy::anim)
        .field("darah", &Enemy::darah)
        .field("darahawal", &Enemy::darahawal)
        .field("kecepatananim", &Enemy::kecepatananim)
        .field("wayPoint", &Enemy::wayPoint)
        .field("targetobj", &Enemy::targetobj)
        .field("target", &Enemy::target)
        .field("wayPointPos_x", &Enemy::wayPointPos_x)
        .field("wayPointPos_y", &Enemy::wayPointPos_y)
        .field("wayPointPos_z", &Enemy::wayPointPos_z)
        .field("speed", &Enemy::speed)
        .field("PINDAH", &Enemy::PINDAH)
        .field("randomnilai", &Enemy::randomnilai)
        .field("audio", &Enemy::audio)
        .field("randomposisi", &Enemy::randomposisi)
        .field("randomX", &Enemy::randomX)
        .field("randomZ", &Enemy::randomZ)
        .field("summonaffterdead", &Enemy::summonaffterdead)
        .field("summonserangan", &Enemy::summonserangan)
        .field("posisisummon", &Enemy::posisisummon)
        .field("sekali", &Enemy::sekali)
        .field("sekalimati", &Enemy::sekalimati)
        .field("bisajalan", &Enemy::bisajalan)
        .field("rigid", &Enemy::rigid)
        .field("jump_x", &Enemy::jump_x)
        .field("jump_y", &Enemy::jump_y)
        .field("jump_z", &Enemy::jump_z)
        .field("bisaloncat", &Enemy::bisaloncat)
        .op("RANDOMPOSISI", &Enemy::RANDOMPOSISI);
}

}  // namespace kedai
