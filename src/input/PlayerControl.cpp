/*
 * Each frame folds key states into the shared control flags, adds the look flags to two running
 * angles, and averages the recent angles into the object's rotation. While hidup holds, the same
 * pass moves the character and consumes the attack requests. An ENEMY collision only clears hidup;
 * the next frame then spawns the game-over panel, and sekali keeps that to one time. on_start has
 * to store the original rotation first, because each later rotation is built from it.
 */
#include "input/PlayerControl.h"

#include <algorithm>
#include <cmath>

#include "core/PlayerSaveRecord.h"
#include "core/TopDownControls.h"
#include "engine/Input.h"
#include "engine/Random.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/components/Physics.h"
#include "engine/components/Rendering.h"

namespace kedai {

// Enabling again also revives: hidup and sekali are both set, so a later death can show its panel
// again.
void PlayerControl::on_enable() {
    auto& c = ctx<TopDownControls>();
    sekali = true;
    hidup = true;
    c.mati = false;
    zoominout = false;
    c.bisagerak = true;
    c.analogtersentuh = false;
    randomposisi = random().range(1, 5);
}

void PlayerControl::on_start() {
    zoominout = false;
    analogpencet = false;
    if (auto* rb = get_component<Rigidbody>()) rb->freeze_rotation = true;
    originalRotation = object().local_rotation();
    anim = Ref<Animator>(get_component<Animator>());
}

// fmod keeps the sign, so 370 becomes 10 and -370 becomes -10. The limits apply afterwards: with
// -30..30, an angle of 350 ends at 30, not at -10.
float PlayerControl::ClampAngle(float angle, float min, float max) {
    return std::max(min, std::min(std::fmod(angle, 360.0f), max));
}

// "siapattack" read as a bool: a bool of that name, or its trigger while it is set.
static bool siapattack(const Animator& a) { return a.get_bool("siapattack") || a.trigger_set("siapattack"); }

float PlayerControl::average(const std::vector<float>& v) {
    // The history can be empty after trimming when frameCounter is 1 or less; this avoids dividing
    // by zero.
    if (v.empty()) return 0;
    float sum = 0;
    for (float x : v) sum += x;
    return sum / static_cast<float>(v.size());
}

void PlayerControl::on_frame() {
    auto& c = ctx<TopDownControls>();
    const Input& in = input();
    // A flag is set while its key is held but cleared only on the release, so a flag raised
    // elsewhere survives frames in which the key is idle.
    const std::pair<Key, bool*> keys[] = {
        {Key::W, &c.gerakmaju}, {Key::S, &c.gerakmundur}, {Key::D, &c.gerakkanan}, {Key::A, &c.gerakkiri}};
    for (auto [k, flag] : keys) {
        if (in.key(k)) *flag = true;
        if (in.key_up(k)) *flag = false;
    }

    const float b = ctx<PlayerSaveRecord>().speedsensitivetambahan;
    const float s = c.SpeedUpkirikananslow;
    if (c.KANAN) rotationX += s * c.SpeedUpkirikanan + b;
    // The product is added in both directions and only b changes sign. Turning left therefore
    // needs a negative product: -2 with b = 0.5 changes the angle by -2.5.
    if (c.KIRI) rotationX -= b - s * c.SpeedUpkirikanan;
    // The limit is tested before the step, so rotationY itself can pass it by one step; the
    // averaged angle is clamped below.
    if (c.ATAS && rotationY <= maximumY) {
        rotationY += s * c.SpeedUpatasbawah + b;
        log_info("atas");
    }
    if (c.BAWAH && rotationY >= minimumY) {
        rotationY -= b - s * c.SpeedUpatasbawah;
        log_info("bawah");
    }

    rotArrayY.push_back(rotationY);
    rotArrayX.push_back(rotationX);
    // With frameCounter 20, the twentieth entry pushes the oldest one out, so the average covers
    // at most 19 frames.
    if (static_cast<float>(rotArrayY.size()) >= frameCounter) rotArrayY.erase(rotArrayY.begin());
    if (static_cast<float>(rotArrayX.size()) >= frameCounter) rotArrayX.erase(rotArrayX.begin());
    rotAverageY = ClampAngle(average(rotArrayY), minimumY, maximumY);
    rotAverageX = ClampAngle(average(rotArrayX), minimumX, maximumX);
    yQuaternion = angle_axis(rotAverageY, Vec3(-1, 0, 0));
    xQuaternion = angle_axis(rotAverageX, kUp);

    if (hidup) {
        // Yaw stands left of pitch, so pitch turns about the axis that yaw has already turned.
        // Starting from originalRotation keeps frame errors from piling up.
        object().set_local_rotation(originalRotation * xQuaternion * yQuaternion);
        Animator* a = anim.get();
        if (c.TEMBAKANIM) {
            if (a) {
                a->set_trigger("attack1");
                // Firing takes back a ready trigger that is still waiting.
                if (siapattack(*a)) a->reset_trigger("siapattack");
            }
            c.TEMBAKANIM = false;
        }
        if (c.SIAPTEMBAKANIM) {
            if (a) {
                // A second request while the trigger is still set withdraws it, so the request
                // works as a toggle.
                if (siapattack(*a)) a->reset_trigger("siapattack");
                else a->set_trigger("siapattack");
            }
            c.SIAPTEMBAKANIM = false;
        }
        const float step = 3 * time().delta_time();
        Object& o = object();
        // Opposite flags cancel out, while two perpendicular ones add up to about 4.24 units per
        // second.
        if (c.gerakmaju) o.translate(o.forward() * step);
        if (c.gerakkanan) o.translate(o.right() * step);
        if (c.gerakkiri) o.translate(o.right() * -step);
        if (c.gerakmundur) o.translate(o.forward() * -step);
        if (a) a->set_bool("run", c.gerakmaju || c.gerakmundur || c.gerakkiri || c.gerakkanan);
    } else if (sekali) {
        if (PANELGAMEOVER) world().instantiate(PANELGAMEOVER, object().position(), object().rotation());
        else log_missing("PANELGAMEOVER");
        // Cleared even when the prefab is absent, so the message is logged once and not every
        // frame.
        sekali = false;
    }
    // Whoever raises this warning has to raise it again each frame.
    c.warningdekat = false;
}

void PlayerControl::on_collision_enter(Object& other) {
    if (other.compare_tag("ENEMY")) hidup = false;
}

void PlayerControl::VICTORY() {
    if (!PANELWIN) {
        log_missing("PANELWIN");
        return;
    }
    world().instantiate(PANELWIN, object().position(), object().rotation());
}

void PlayerControl::SIAPTEMBAK() {
    if (auto* a = anim.get()) a->set_trigger("siapattack");
}

void PlayerControl::TEMBAK() {
    if (auto* a = anim.get()) a->set_trigger("attack1");
}

void PlayerControl::describe(TypeBuilder<PlayerControl>& t) {
    t.field("PANELGAMEOVER", &PlayerControl::PANELGAMEOVER)
        .field("PANELWIN", &PlayerControl::PANELWIN)
        .field("zoominout", &PlayerControl::zoominout)
        .field("analogpencet", &PlayerControl::analogpencet)
        .field("axes", &PlayerControl::axes)
        .field("sensitivityX", &PlayerControl::sensitivityX)
        .field("sensitivityY", &PlayerControl::sensitivityY)
        .field("minimumX", &PlayerControl::minimumX)
        .field("maximumX", &PlayerControl::maximumX)
        .field("minimumY", &PlayerControl::minimumY)
        .field("maximumY", &PlayerControl::maximumY)
        .field("rotationX", &PlayerControl::rotationX)
        .field("rotationY", &PlayerControl::rotationY)
        .field("rotArrayX", &PlayerControl::rotArrayX)
        .field("rotAverageX", &PlayerControl::rotAverageX)
        .field("rotArrayY", &PlayerControl::rotArrayY)
        .field("rotAverageY", &PlayerControl::rotAverageY)
        .field("frameCounter", &PlayerControl::frameCounter)
        .field("originalRotation", &PlayerControl::originalRotation)
        .field("anim", &PlayerControl::anim)
        .field("hidup", &PlayerControl::hidup)
        .field("run", &PlayerControl::run)
        .field("yQuaternion", &PlayerControl::yQuaternion)
        .field("xQuaternion", &PlayerControl::xQuaternion)
        .field("randomposisi", &PlayerControl::randomposisi)
        .field("sekali", &PlayerControl::sekali)
        .op("VICTORY", &PlayerControl::VICTORY)
        .op("SIAPTEMBAK", &PlayerControl::SIAPTEMBAK)
        .op("TEMBAK", &PlayerControl::TEMBAK);
}

}  // namespace kedai
