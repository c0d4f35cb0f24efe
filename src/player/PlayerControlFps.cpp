/*
 * Drives the runner: start-up loads the scene's saved state, the physics step moves the runner and
 * its look target, and the frame step turns the runner toward that target and serves requests left
 * in the shared flags. Trigger events handle landing, checkpoints, finish and falls, writing
 * progress to prefs under keys that end in the scene name. A fall freezes movement through
 * bisajalan until BANGKIT brings revive_steps. Jumps and skills depend on IsGround and the
 * kinematic state, which must change together or the body stops in mid-air.
 */
#include "player/PlayerControlFps.h"

#include <algorithm>
#include <cmath>

#include "core/AdRecord.h"
#include "core/AiRunnerFlags.h"
#include "core/DebugLog.h"
#include "core/Money.h"
#include "core/PlayerFlags.h"
#include "core/PlayerSaveRecord.h"
#include "core/StallRecord.h"
#include "engine/Game.h"
#include "engine/Registry.h"
#include "engine/components/Physics.h"
#include "player/Player_AI_mode.h"

namespace kedai {

// These flags are shared, so with two controllers the one enabled last sets the difficulty.
void PlayerControlFps::on_enable() {
    auto& f = ctx<PlayerFlags>();
    f.iniEASYstatic = iniEASY;
    f.iniMEDIUMstatic = iniMEDIUM;
    f.iniHARDstatic = iniHARD;
}

void PlayerControlFps::on_start() {
    auto& f = ctx<PlayerFlags>();
    auto& p = prefs();
    const std::string& s = scene_name();
    Object& self = object();

    SCRIPT_SEDANG_AKTIF = true;
    sizexyz = 1;
    // A pause left over from before the load would otherwise keep this scene frozen.
    if (game().time().time_scale() == 0) game().time().set_time_scale(1);
    // Ours: the finished flag outlives scene loads; a level's controller starts unfinished,
    // or a second level of the run would neither pay nor record nor run its clock.
    f.PLAYERSUDAHFINISH = false;
    // Ours: money starts from the stored value in every scene that pays it.
    load_money(ctx<StallRecord>(), p);

    auto* sphere = self.add_component<SphereCollider>();
    sphere->is_trigger = true;
    // Starts off; on_frame switches it on while sedang_di_TANAHANIM holds.
    sphere->set_enabled(false);
    sphere_detect = Ref<SphereCollider>(sphere);

    cameranomor = 1;
    TinggiLoncatan = 9;
    // For the first second a touched checkpoint still saves and pays, but does not raise the level
    // count.
    sudahkenaCHECKPOINT = true;
    start_routine("aktifkanbool", aktifkanbool());

    interval_checkpoint = p.get_int("interval_checkpoint", 1);

    f.save_skill1 = f.save_skill2 = f.save_skill3 = f.save_skill4 = f.save_skill5 = 2;
    f.save_skill1 = p.get_int("save_skill1", 2);
    f.save_skill2 = p.get_int("save_skill2", 2);
    f.save_skill3 = p.get_int("save_skill3", 2);
    f.save_skill4 = p.get_int("save_skill4", 2);
    f.save_skill5 = p.get_int("save_skill5", 2);

    posxAWAL = p.get_float("posxAWAL" + s, 0);
    posyAWAL = p.get_float("posyAWAL" + s, 0);
    poszAWAL = p.get_float("poszAWAL" + s, 0);
    // Three zeros mean that no start is stored for this scene yet. This has to run before the move
    // to the saved point below, or a restart would lead to a checkpoint and not to the start.
    if (posxAWAL == 0 && posyAWAL == 0 && poszAWAL == 0) {
        const Vec3 here = self.position();
        posxAWAL = here.x;
        posyAWAL = here.y;
        poszAWAL = here.z;
        p.set_float("posxAWAL" + s, posxAWAL);
        p.set_float("posyAWAL" + s, posyAWAL);
        p.set_float("poszAWAL" + s, poszAWAL);
    }

    f.saveposX = p.get_float("saveposX" + s, 0);
    f.saveposY = p.get_float("saveposY" + s, 0);
    f.saveposZ = p.get_float("saveposZ" + s, 0);
    saverotY = p.get_float("saverotY" + s, 0);
    // Here too, all zeros mean nothing is saved, and the current position becomes the respawn
    // point.
    if (f.saveposX != 0 || f.saveposY != 0 || f.saveposZ != 0) {
        self.set_position({f.saveposX, f.saveposY, f.saveposZ});
    } else {
        const Vec3 here = self.position();
        f.saveposX = here.x;
        f.saveposY = here.y;
        f.saveposZ = here.z;
    }

    // A yaw of 0 counts as not saved and leaves the scene's own rotation in place.
    if (saverotY != 0) {
        const Vec3 yaw(0, saverotY, 0);
        if (Object* cam = CAMERA.get()) cam->set_euler(yaw);
        self.set_euler(yaw);
    }

    rb = Ref<Rigidbody>(get_component<Rigidbody>());
    anim = Ref<Animator>(get_component_in_children<Animator>());
    bisaloncat = true;
    f.bisajalan = true;
    targetLOOKAT = targetLOOKAT_gameobject;
    // Found by tag, so it need not be this object: GANTI_PLAYER moves the tag between its two
    // characters.
    Object* tagged = world().find_with_tag("PLAYER");
    f.tagPLAYER = tagged ? tagged->handle() : ObjectHandle{};

    // The factor reaches 1 from a delta of 0.005 seconds on, which puts the lava in place at once.
    if (INI_LAVA_TOWER && LAVA_JURANG) pull_lava(clamp01(time().delta_time() * 200));

    f.SUDAH_DI_CHECKPOINT = true;
}

// Moves the lava by a share of its distance to the point kejauhan_lava units below the runner; 0
// leaves it, 1 puts it there. With the runner at height 0, a distance of 10, lava at -30 and
// factor 0.06, it rises to -30 + 20 * 0.06 = -28.8. It follows in x and z as well.
void PlayerControlFps::pull_lava(float factor) {
    Object* lava = LAVA_JURANG.get();
    if (!lava) return;
    const Vec3 me = object().position();
    const Vec3 target(me.x, me.y - static_cast<float>(kejauhan_lava), me.z);
    const Vec3 l = lava->position();
    lava->set_position(l + (target - l) * factor);
}

void PlayerControlFps::add_money(int amount) { pay_money(ctx<StallRecord>(), prefs(), amount); }

// With selectlevel 3 this stores 4 under "level4". selectlevel itself is unchanged, so finishing
// the same level again writes the same entry.
void PlayerControlFps::unlock_next_level() {
    const int next = prefs().get_int("selectlevel", 1) + 1;
    prefs().set_int("level" + std::to_string(next), next);
    log_info("level " + std::to_string(next) + " unlocked");
}

// Replaces the whole velocity and does not add to it, so a launch during a fall rises as fast as
// one from the ground.
void PlayerControlFps::launch(const Vec3& velocity) {
    Rigidbody* body = rb.get();
    if (!body) {
        log_missing("rb");
        return;
    }
    // A runner standing still is kinematic (frame step 11) and would ignore the velocity;
    // off the ground it stays dynamic until it lands again.
    body->set_kinematic(false);
    IsGround = false;
    body->set_velocity(velocity);
}

void PlayerControlFps::show_panel(const Prefab& panel) {
    if (!panel) return;
    // A panel that refers to a scene object without template data already exists and is only
    // switched on; other panels are cloned.
    if (Object* o = panel.object().get(); o && !panel.template_data()) {
        o->set_active(true);
        return;
    }
    world().instantiate(panel, object().position(), object().rotation());
}

void PlayerControlFps::on_frame() {
    auto& f = ctx<PlayerFlags>();
    Object& self = object();
    const Input& in = input();

    // Served first because the skip sets BANGKIT, which the end of this same frame turns into a
    // revive at the new point.
    if (f.SKIPLEVEL_PLAYER) {
        BTN_SKILL_SKIP_LEVEL();
        f.SKIPLEVEL_PLAYER = false;
        // The partner's copy of the request would outlive this level with nobody to serve it.
        if (!ai_runner_present()) ctx<AiRunnerFlags>().SKIPLEVEL_PLAYER = false;
    }
    self.set_local_scale(Vec3(sizexyz));
    if (f.PLAYER_RESTARTGAME) {
        PLAYERrestartgame();
        f.PLAYER_RESTARTGAME = false;
    }
    if (SphereCollider* sd = sphere_detect.get()) sd->set_enabled(sedang_di_TANAHANIM);
    if (in.key_down(Key::Z)) {
        f.save_skill1 = f.save_skill2 = f.save_skill3 = f.save_skill4 = f.save_skill5 = 100;
        // Stored as well, because the skill buttons read their charge from prefs again before each
        // use and would overwrite the shared fields.
        for (int n = 1; n <= 5; ++n) prefs().set_int("save_skill" + std::to_string(n), 100);
    }
    const Vec3 here = self.position();
    if (Object* sky = SKYBOX.get()) sky->set_position(here + Vec3(0, 50, 0));
    if (Object* cam = CAMERA.get()) cam->set_position(here);
    // Runs on each frame while the key is held; bisaloncat turns the repeats away until the next
    // landing.
    if (in.key(Key::Space)) BTNJUMP();
    if (in.key_down(Key::R)) {
        arahmaju = arahkanan = 0;
        f.animJALAN = false;
        f.RESETpos = true;
    }
    // Raised by the R key, by letting go of the movement keys and by a revive. The look target
    // returns to the runner, so the next walk starts without an old lead.
    if (f.RESETpos) {
        if (Object* t = targetLOOKAT.get()) t->set_position(self.position());
        f.RESETpos = false;
    }
    if (in.key(Key::Keypad0)) ctx<StallRecord>().UANG += 100000;
    // Standing on the ground makes the body kinematic, so physics cannot push it; walking makes it
    // dynamic again. In the air neither branch acts, which leaves jump and launch velocities
    // alone.
    if (Rigidbody* body = rb.get()) {
        if (f.animJALAN) {
            if (IsGround) body->set_kinematic(false);
        } else if (IsGround) {
            body->set_kinematic(true);
        }
    }
    if (Animator* a = anim.get()) a->set_bool("jalan", f.animJALAN);

    // hidup is worked out anew each frame from the health value, so a value written elsewhere
    // lasts only until this point. sekali limits the panel to one, and nothing in this class sets
    // it again.
    if (ctx<PlayerSaveRecord>().DARAHplayer <= 0) {
        sekalimati = true;
        f.hidup = false;
        if (sekali) {
            if (PANELGAMEOVER) world().instantiate(PANELGAMEOVER, self.position(), self.rotation());
            sekali = false;
        }
    } else {
        f.hidup = true;
        sekalimati = false;
    }

    // This is the steering: the physics step moves the runner only along its own forward axis, and
    // this line aims that axis at the look target.
    if (Object* t = targetLOOKAT.get()) self.look_at(t->position());

    if (f.BANGKIT) revive_steps();
}

// Tells whether a partner can answer shared requests; an AI component that is disabled or on an
// inactive object does not count. The return inside the callback leaves only that one call, so
// found makes the remaining visits cheap.
bool PlayerControlFps::ai_runner_present() const {
    bool found = false;
    world().for_each_object([&](Object& o) {
        if (found || !o.active_in_hierarchy()) return;
        if (auto* ai = o.get_component<Player_AI_mode>(); ai && ai->active_and_enabled()) found = true;
    });
    return found;
}

// Runs on each frame while BANGKIT is set, so with an AI runner present the whole pass repeats
// until the partner reports back.
void PlayerControlFps::revive_steps() {
    auto& f = ctx<PlayerFlags>();
    Object& self = object();
    // Off the ground and dynamic, the runner can drop from the raised respawn position; left
    // grounded, on_frame could make it kinematic in the air.
    IsGround = false;
    if (Rigidbody* body = rb.get()) body->set_kinematic(false);
    // Only a fall that played the death animation needs undoing. The flag must be read here,
    // before it is cleared below, and the dead trigger is reset so that it cannot fire after the
    // revival.
    if (animmatisekali)
        if (Animator* a = anim.get()) {
            a->reset_trigger("dead");
            a->set_trigger("hidup");
        }
    if (INI_LAVA_TOWER && LAVA_JURANG) pull_lava(clamp01(time().delta_time() * 2000));
    self.detach();
    if (Object* nat = PANELNATIVEADS.get()) nat->set_active(false);
    animmatisekali = false;
    f.bisajalan = true;
    bisaloncat = true;
    // Two units above the saved point, so the runner drops onto the ground and does not start
    // inside it.
    self.set_position({f.saveposX, f.saveposY + 2, f.saveposZ});
    const bool back_in = std::any_of(checkpoint_touches_.begin(), checkpoint_touches_.end(),
                                     [&](const CheckpointTouch& t) { return t.volume == respawn_checkpoint_; });
    // If the runner is no longer recorded inside its respawn checkpoint, the respawn will cause a
    // new enter there. The mark lets begin_checkpoint_touch treat that enter as a return, so it
    // neither pays nor counts.
    if (!back_in) revived_into_ = respawn_checkpoint_;
    // Read before SHOWINTER overwrites the counter with 0 or 2. With an old value of 1 and an ad
    // loaded, the counter goes to 0 and then, by the line below, to 1.
    const int v = f.intervalinter;
    log_info("revived at the respawn point");
    SHOWINTER();
    if (v <= 1) f.intervalinter += 1;
    f.RESETpos = true;
    auto& ai = ctx<AiRunnerFlags>();
    if (ai.AI_sudahbangkit) {
        f.BANGKIT = false;
        ai.AI_sudahbangkit = false;
    } else if (!ai_runner_present()) {
        // Without an AI runner nobody would acknowledge the revive: it ends after one pass.
        f.BANGKIT = false;
    }
}

void PlayerControlFps::on_physics_step() {
    auto& f = ctx<PlayerFlags>();
    Object& self = object();
    const float dt = time().delta_time();
    const Input& in = input();

    // Follows gradually and only while the runner is grounded: a step of 0.02 seconds closes 0.06
    // of the gap.
    if (INI_LAVA_TOWER && LAVA_JURANG && IsGround) pull_lava(clamp01(dt * 3));

    const bool w = in.key(Key::W), a = in.key(Key::A), s = in.key(Key::S), d = in.key(Key::D);
    // Comparing with the keys of the previous physics step finds releases without relying on frame
    // events, which need not line up with physics steps.
    const bool released_ws = (held_w_ && !w) || (held_s_ && !s);
    const bool released_ad = (held_a_ && !a) || (held_d_ && !d);
    held_w_ = w, held_a_ = a, held_s_ = s, held_d_ = d;

    if (!f.bisajalan) return;

    Object* target = targetLOOKAT.get();
    float h = 0, v = 0;
    if (Joystick* j = variableJoystick.get()) {
        h = j->Horizontal();
        v = j->Vertical();
    }
    const Vec3 fwd = self.forward();
    if (h > 0) self.translate(fwd * dt * tambahanspeed * h);
    // The minus sign cancels the negative h, so the runner goes forward here too: h = -0.5 moves
    // it like 0.5. Direction comes from the look target, and the h and v shares add up.
    if (h < 0) self.translate(-fwd * dt * tambahanspeed * h);
    if (v > 0) self.translate(fwd * dt * tambahanspeed * v);
    if (v < 0) self.translate(-fwd * dt * tambahanspeed * v);
    // Reset after the stick movement, so a speed set from outside lasts for one stick step; the
    // key movement below uses speedAWAL.
    tambahanspeed = speedAWAL;
    if (target) {
        // The stick also pushes the look target along the target's own axes, h along forward with
        // its sign reversed and v along right. This is what turns the runner at the next look_at.
        target->translate(-target->forward() * dt * tambahanSPEEDlookatZ * h);
        target->translate(target->right() * dt * tambahanSPEEDlookat * v);
    }

    if (w || a || s || d) {
        f.animJALAN = true;
        // W wins over S, and A over D, when both are held.
        if (w) arahmaju = 1;
        else if (s) arahmaju = -1;
        if (a) arahkanan = 1;
        else if (d) arahkanan = -1;
        // One axis is enough for the step length, so W and A together still give 1 and a diagonal
        // is no faster.
        const float stepv = arahkanan != 0 ? std::abs(arahkanan) : std::abs(arahmaju);
        if (stepv != 0) self.translate(self.forward() * tambahanspeed * dt * stepv);
        if (target) {
            target->translate(target->forward() * dt * tambahanspeed * arahkanan);
            target->translate(target->right() * dt * tambahanspeed * arahmaju);
        }
    }

    if (released_ws) arahmaju = 0;
    if (released_ad) arahkanan = 0;
    // Walking ends only when both axes are zero; letting go of A while W is held keeps the
    // animation and the look target.
    if ((released_ws || released_ad) && arahmaju == 0 && arahkanan == 0) {
        f.animJALAN = false;
        f.RESETpos = true;
    }

    if (target) {
        const float dist = glm::length(self.position() - target->position());
        // Works as a soft leash: within 4 units the stick moves the look target at up to 20 units
        // per second per axis, beyond that at 1, so it gets ahead quickly but does not run off.
        tambahanSPEEDlookat = tambahanSPEEDlookatZ = dist > 4 ? 1.0f : 20.0f;
    }
}

void PlayerControlFps::BTNJUMP() {
    if (!bisaloncat) return;
    Object& self = object();
    if (Rigidbody* body = rb.get()) {
        // A kinematic body would ignore the velocity, and IsGround must go false below or on_frame
        // could make the body kinematic again.
        body->set_kinematic(false);
        body->set_velocity({0, TinggiLoncatan, 0});
    } else {
        log_missing("rb");
    }
    if (Animator* a = anim.get()) a->set_bool("jump", true);
    start_routine("jumpturun", jumpturun());
    sedang_di_TANAHANIM = false;
    IsGround = false;
    self.detach();
    // Stays false until landing_steps, which makes this one jump per landing.
    bisaloncat = false;
    if (collider_JUMP) world().instantiate(collider_JUMP, self.position(), self.rotation());
}

// Pushes the runner down 0.7 seconds into a jump; with TinggiLoncatan 9 that is 9 / 1.5 = 6 units
// per second. highjump is read after the wait, so a high jump begun in the meantime cancels the
// push too.
Routine PlayerControlFps::jumpturun() {
    co_await wait_seconds(0.7f);
    if (!highjump)
        if (Rigidbody* body = rb.get()) body->set_velocity({0, -TinggiLoncatan / 1.5f, 0});
}

// Ends the one-second pause in checkpoint counting that on_start and each counted checkpoint
// begin.
Routine PlayerControlFps::aktifkanbool() {
    co_await wait_seconds(1.0f);
    sudahkenaCHECKPOINT = false;
}

// Looks at the partner's controller and not at this one: while the partner's is enabled, this
// controller leaves trigger effects to it.
bool PlayerControlFps::trigger_guard() const {
    const PlayerControlFps* other = script_player_lain.get();
    return other && other->enabled();
}

// Shared by the three ground tags. It allows the next jump, ends a high jump and sets the lava
// distance back to 10.
void PlayerControlFps::landing_steps() {
    highjump = false;
    if (Animator* a = anim.get())
        if (a->get_bool("jump")) a->set_bool("jump", false);
    bisaloncat = true;
    kejauhan_lava = 10;
    IsGround = true;
}

// True only for the first contact with a volume that is not just a return after a revive. More
// than one collider pair can touch the same volume, so pairs are counted: two enters give 2, and
// only the first reports a new touch. An entry kept at 0 pairs is still known and reports nothing
// new.
bool PlayerControlFps::begin_checkpoint_touch(const Object& volume) {
    const ObjectHandle h = volume.handle();
    for (CheckpointTouch& t : checkpoint_touches_)
        if (t.volume == h) {
            ++t.pairs;
            return false;
        }
    checkpoint_touches_.push_back({h, 1});
    const bool returning = revived_into_ == h;
    // Any new volume uses up the mark, so a revive excuses at most one enter.
    revived_into_ = {};
    return !returning;
}

// The touch ends when the last pair goes and the runner has really left: with 2 pairs, the first
// exit leaves 1 and the second removes the entry.
void PlayerControlFps::end_checkpoint_touch(const Object& volume, bool left) {
    const ObjectHandle h = volume.handle();
    for (std::size_t i = 0; i < checkpoint_touches_.size(); ++i) {
        CheckpointTouch& t = checkpoint_touches_[i];
        if (t.volume != h) continue;
        if (t.pairs > 0) --t.pairs;
        // A pair lost to a collider switched off leaves the runner where it was.
        if (t.pairs == 0 && left) checkpoint_touches_.erase(checkpoint_touches_.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
}

void PlayerControlFps::on_trigger_enter(Object& other) {
    // Touches are followed whatever the guard says, so enters and exits always pair up.
    const bool new_checkpoint_touch = other.tag() == "CHECKPOINT" && begin_checkpoint_touch(other);
    if (trigger_guard()) return;
    auto& f = ctx<PlayerFlags>();
    auto& g = ctx<PlayerSaveRecord>();
    auto& p = prefs();
    const std::string& s = scene_name();
    Object& self = object();
    const std::string& tag = other.tag();

    // The flag keeps a second enter on the finish from paying and recording again; a restart or
    // the next level's on_start clears it.
    if ((tag == "FINISH" || tag == "Finish") && !f.PLAYERSUDAHFINISH) {
        if (iniEASY) add_money(10);
        if (iniMEDIUM) add_money(25);
        if (iniHARD) add_money(50);
        p.set_int("save" + s, 100);
        // Lower is better for all three values, and each is compared and stored on its own: 42
        // against a stored 50 replaces it, 60 does not.
        if (g.detik < g.saveHIGHSCOREdetik) {
            g.saveHIGHSCOREdetik = g.detik;
            p.set_int("saveHIGHSCOREdetik" + s, g.saveHIGHSCOREdetik);
        }
        if (g.saveSCOREtimer < g.saveHIGHSCOREtimer) {
            g.saveHIGHSCOREtimer = g.saveSCOREtimer;
            p.set_int("saveHIGHSCOREtimer" + s, g.saveHIGHSCOREtimer);
        }
        if (g.saveDEAD < g.saveHIGHSCOREDEAD) {
            g.saveHIGHSCOREDEAD = g.saveDEAD;
            p.set_int("saveHIGHSCOREDEAD" + s, g.saveHIGHSCOREDEAD);
        }
        unlock_next_level();
        f.PLAYERSUDAHFINISH = true;
        show_panel(PANELWIN);
        log_info("finish reached in " + s + ": money " + std::to_string(ctx<StallRecord>().UANG) + ", best deaths " +
                 std::to_string(g.saveHIGHSCOREDEAD) + ", best time " + std::to_string(g.saveHIGHSCOREtimer) + ":" +
                 std::to_string(g.saveHIGHSCOREdetik));
    }
    if (tag == "TANAHANIM") {
        // Also makes on_frame switch the detection sphere on, until a jump or a fall clears the
        // flag.
        sedang_di_TANAHANIM = true;
        landing_steps();
    }
    if (tag == "TANAH") {
        landing_steps();
        if (Rigidbody* body = rb.get()) {
            // Stops the leftover fall and spin at touchdown; the other two ground tags keep the
            // velocity.
            body->set_velocity({0, 0, 0});
            body->set_angular_velocity({0, 0, 0});
        }
    }
    if (tag == "TANAH_SKILL") landing_steps();
    // An enemy touch sends the runner back to the saved point without counting a death.
    if (tag == "enemy") self.set_position({f.saveposX, f.saveposY, f.saveposZ});
    // A new touch always pays and moves the respawn point; the level count below has a further
    // condition.
    if (new_checkpoint_touch) {
        respawn_checkpoint_ = other.handle();
        add_money(1);
        const Vec3 here = self.position();
        f.saveposX = here.x;
        f.saveposY = here.y;
        f.saveposZ = here.z;
        saverotY = self.euler().y;
        p.set_float("saveposX" + s, f.saveposX);
        p.set_float("saveposY" + s, f.saveposY);
        p.set_float("saveposZ" + s, f.saveposZ);
        p.set_float("saverotY" + s, saverotY);
        // Two checkpoints within one second both save and pay, but only the first raises
        // LEVELBERAPASEKARANG.
        if (!sudahkenaCHECKPOINT) {
            g.LEVELBERAPASEKARANG += 1;
            p.set_int("LEVELBERAPASEKARANG", g.LEVELBERAPASEKARANG);
            // A negative interval delays the reward canvas: from -2, two checkpoints show only the
            // effect, and the third and later ones show the canvas.
            if (interval_checkpoint < 0) {
                if (efekCHECKPOINT) world().instantiate(efekCHECKPOINT, self.position(), self.rotation());
                interval_checkpoint += 1;
            } else {
                if (CANVAS_CHECKPOINT_REWARD) world().instantiate(CANVAS_CHECKPOINT_REWARD, self.position(), self.rotation());
                interval_checkpoint = 0;
            }
            p.set_int("interval_checkpoint", interval_checkpoint);
            start_routine("aktifkanbool", aktifkanbool());
            sudahkenaCHECKPOINT = true;
            log_info("checkpoint counted: LEVELBERAPASEKARANG " + std::to_string(g.LEVELBERAPASEKARANG) + ", money " +
                     std::to_string(ctx<StallRecord>().UANG));
        }
    }
    // Ignored while grounded. animmatisekali then limits one fall to one death, however many
    // ravine volumes are entered, until revive_steps clears it.
    if (tag == "jurang" && !IsGround) {
        sedang_di_TANAHANIM = false;
        self.detach();
        if (!animmatisekali) {
            // Makes on_physics_step return early, so neither stick nor keys move the runner until
            // the revive.
            f.bisajalan = false;
            if (Animator* a = anim.get()) a->set_trigger("dead");
            g.saveDEAD += 1;
            p.set_int("saveDEAD" + s, g.saveDEAD);
            // The partner's flag gates the panel; alone in a level the player counts as the one alive.
            if (ctx<AiRunnerFlags>().bisajalan || !ai_runner_present()) {
                if (PANELGAMEOVER) world().instantiate(PANELGAMEOVER, self.position(), self.rotation());
                if (Object* nat = PANELNATIVEADS.get()) nat->set_active(true);
            }
            log_info("fell into a ravine: deaths " + std::to_string(g.saveDEAD));
        }
        animmatisekali = true;
    }
}

// A pair can end without the runner moving away, for instance when its sphere is switched off. The
// touch stays on record, so the same checkpoint does not pay again when the sphere returns.
void PlayerControlFps::on_trigger_lost(Object& other) {
    if (other.tag() == "CHECKPOINT") end_checkpoint_touch(other, false);
    after_trigger_end(other);
}

void PlayerControlFps::on_trigger_exit(Object& other) {
    if (other.tag() == "CHECKPOINT") end_checkpoint_touch(other, true);
    after_trigger_end(other);
}

void PlayerControlFps::after_trigger_end(Object& other) {
    const std::string& tag = other.tag();
    if (trigger_guard()) return;
    // bisaloncat is left alone, so a runner that walks off an edge can still jump once in the air.
    if (tag == "TANAH" || tag == "TANAHANIM" || tag == "TANAH_SKILL") IsGround = false;
}

// Changes only the number; on_frame applies it to the object's scale.
void PlayerControlFps::SIZE_KURANG() {
    if (sizexyz > 0.1f) sizexyz -= 0.1f;
}
void PlayerControlFps::SIZE_TAMBAH() { sizexyz += 0.1f; }

void PlayerControlFps::BTN_GANTTI_CAMERA() {
    auto on = [](const ObjectRef& r, bool v) {
        if (Object* o = r.get()) o->set_active(v);
    };
    // Counts 1, 2, 3, 4, 0 and round again. Both 0 and 1 show maincamera1, and the other cameras
    // match their own number.
    if (cameranomor > 3) {
        cameranomor = 0;
        on(maincamera1, true);
    } else {
        cameranomor += 1;
        on(maincamera1, cameranomor == 1);
    }
    on(maincamera2, cameranomor == 2);
    on(maincamera3, cameranomor == 3);
    on(maincamera4, cameranomor == 4);
}

void PlayerControlFps::BTN_SHADOWONOFF(bool value) {
    shadowON = value;
    if (Light* l = LIGHT.get()) l->shadows = value ? "hard" : "none";
    else log_missing("LIGHT");
}

void PlayerControlFps::GANTI_PLAYER_AKTIF_SCRIPT() { SCRIPT_SEDANG_AKTIF = true; }
void PlayerControlFps::GANTI_PLAYER_NONAKTIF_SCRIPT() { SCRIPT_SEDANG_AKTIF = false; }

void PlayerControlFps::PLAYERrestartgame() {
    auto& f = ctx<PlayerFlags>();
    auto& g = ctx<PlayerSaveRecord>();
    auto& p = prefs();
    const std::string& s = scene_name();
    // The stored start wins, and the current field serves as the fallback when nothing is stored.
    posxAWAL = p.get_float("posxAWAL" + s, posxAWAL);
    posyAWAL = p.get_float("posyAWAL" + s, posyAWAL);
    poszAWAL = p.get_float("poszAWAL" + s, poszAWAL);
    object().set_position({posxAWAL, posyAWAL, poszAWAL});
    f.saveposX = posxAWAL;
    f.saveposY = posyAWAL;
    f.saveposZ = poszAWAL;
    p.set_float("saveposX" + s, f.saveposX);
    p.set_float("saveposY" + s, f.saveposY);
    p.set_float("saveposZ" + s, f.saveposZ);
    // Only the counters of the current run go back to zero, in memory and in prefs; the best
    // values stay.
    g.saveDEAD = g.saveSCOREtimer = g.detik = 0;
    p.set_int("detik" + s, 0);
    p.set_int("saveSCOREtimer" + s, 0);
    p.set_int("saveDEAD" + s, 0);
    f.PLAYERSUDAHFINISH = false;
    // Without this, a mark from an earlier revive could keep the first checkpoint of the new run
    // from paying.
    respawn_checkpoint_ = revived_into_ = {};
    log_info("level restarted at the start position");
}

void PlayerControlFps::VICTORY() {
    if (PANELWIN) world().instantiate(PANELWIN, object().position(), object().rotation());
}

// Picks the counter value by which ad is ready, the first source before the second, with 2 when
// neither is. The request flag is raised in each case.
void PlayerControlFps::SHOWINTER() {
    auto& f = ctx<PlayerFlags>();
    auto& ad = ctx<AdRecord>();
    const char* line;
    if (ad.admob_inter_isload) {
        f.intervalinter = 0;
        line = "\ninterval inter = 0 showw admob inter";
    } else if (ad.unityads_inter_isreadytoshow) {
        f.intervalinter = 0;
        line = "\ninterval inter = 1 showw unity inter";
    } else {
        f.intervalinter = 2;
        line = "\ninterval inter = 2 admob & unity is not ready";
    }
    ctx<DebugLog>().append(line);
    ad.SHOW_INTER = true;
}

// Takes one charge from skill n, which must be 1 to 5 because it indexes the array. The stored
// value is read anew and the shared field follows it: a stored 3 becomes 2 in both, while 0
// returns false and writes nothing to prefs.
bool PlayerControlFps::use_charge(int n) {
    auto& f = ctx<PlayerFlags>();
    int* charge[] = {&f.save_skill1, &f.save_skill2, &f.save_skill3, &f.save_skill4, &f.save_skill5};
    const std::string key = "save_skill" + std::to_string(n);
    int& c = *charge[n - 1];
    c = prefs().get_int(key, 0);
    if (c <= 0) return false;
    c -= 1;
    prefs().set_int(key, c);
    return true;
}

// Does not ask for bisaloncat, so it works in mid-air.
void PlayerControlFps::BTN_SKILL_1_doubleJUMP() {
    auto& f = ctx<PlayerFlags>();
    f.save_skill1 = prefs().get_int("save_skill1", 0);
    if (f.save_skill1 <= 0) return;
    if (Animator* a = anim.get()) a->set_bool("jump", true);
    launch({0, 8, 0});
    // The downward push still waiting from the first jump would otherwise cut this one short.
    stop_routines("jumpturun");
    f.save_skill1 -= 1;
    prefs().set_int("save_skill1", f.save_skill1);
}

void PlayerControlFps::BTN_SKILL_2_HIGHJUMP() {
    auto& f = ctx<PlayerFlags>();
    f.save_skill2 = prefs().get_int("save_skill2", 0);
    // highjump stays set until landing, so a second high jump cannot be stacked on the first or
    // use up a charge.
    if (f.save_skill2 <= 0 || highjump) return;
    if (Animator* a = anim.get()) a->set_bool("jump", true);
    launch({0, 17, 0});
    highjump = true;
    f.save_skill2 -= 1;
    prefs().set_int("save_skill2", f.save_skill2);
}

// Draws on the same stored charge as the double jump, just as BTN_SKILL_2_SUMMON shares its charge
// with the high jump.
void PlayerControlFps::BTN_SKILL_1_SUMMON() {
    if (!use_charge(1)) return;
    if (SUMMON_skill_1) world().instantiate(SUMMON_skill_1, object().position(), object().rotation());
    else log_missing("SUMMON_skill_1");
}
void PlayerControlFps::BTN_SKILL_2_SUMMON() {
    if (!use_charge(2)) return;
    if (SUMMON_skill_2) world().instantiate(SUMMON_skill_2, object().position(), object().rotation());
    else log_missing("SUMMON_skill_2");
}
void PlayerControlFps::BTN_SKILL_3_SUMMON() {
    if (!use_charge(3)) return;
    if (SUMMON_skill_3) world().instantiate(SUMMON_skill_3, object().position(), object().rotation());
    else log_missing("SUMMON_skill_3");
}
void PlayerControlFps::BTN_SKILL_4_SUMMON() {
    if (!use_charge(4)) return;
    if (SUMMON_skill_4) world().instantiate(SUMMON_skill_4, object().position(), object().rotation());
    else log_missing("SUMMON_skill_4");
}
void PlayerControlFps::BTN_SKILL_5_SUMMON() {
    auto& f = ctx<PlayerFlags>();
    f.save_skill5 = prefs().get_int("save_skill5", 0);
    if (f.save_skill5 <= 0) return;
    launch({0, 6, 0});
    // The hop comes first and the clone 0.1 seconds later, so it appears where the runner has
    // risen to.
    start_routine("skill5", skill5());
    f.save_skill5 -= 1;
    prefs().set_int("save_skill5", f.save_skill5);
}

Routine PlayerControlFps::skill5() {
    co_await wait_seconds(0.1f);
    if (SUMMON_skill_5) world().instantiate(SUMMON_skill_5, object().position(), object().rotation());
    else log_missing("SUMMON_skill_5");
}

// The member pointer lets one routine serve all four kick locks, each with its own delay.
Routine PlayerControlFps::kick_reset(bool PlayerControlFps::*lock, float seconds) {
    co_await wait_seconds(seconds);
    this->*lock = false;
}

// Each kick has its own lock, so different kicks may overlap while the same one waits out its
// delay. The trigger set here is also what KickHitbox counts.
void PlayerControlFps::BTN_KICK() {
    if (skill_kick) return;
    if (Animator* a = anim.get()) a->set_trigger("kick");
    skill_kick = true;
    start_routine("skill_kick_reset", kick_reset(&PlayerControlFps::skill_kick, 1.2f));
}
void PlayerControlFps::BTN_KICK2() {
    if (skill_kick2 || !ctx<PlayerFlags>().hidup) return;
    if (Animator* a = anim.get()) a->set_trigger("kick2");
    skill_kick2 = true;
    start_routine("skill_kick_reset2", kick_reset(&PlayerControlFps::skill_kick2, 1.2f));
}
void PlayerControlFps::BTN_KICK3() {
    if (skill_kick3 || !ctx<PlayerFlags>().hidup) return;
    if (Animator* a = anim.get()) a->set_trigger("kick3");
    skill_kick3 = true;
    start_routine("skill_kick_reset3", kick_reset(&PlayerControlFps::skill_kick3, 2.0f));
}
void PlayerControlFps::BTN_KICK4() {
    if (skill_kick4 || !ctx<PlayerFlags>().hidup) return;
    if (Animator* a = anim.get()) a->set_trigger("kick4");
    skill_kick4 = true;
    start_routine("skill_kick_reset4", kick_reset(&PlayerControlFps::skill_kick4, 3.0f));
}

void PlayerControlFps::BTN_SKILL_SKIP_LEVEL() {
    auto& f = ctx<PlayerFlags>();
    auto& g = ctx<PlayerSaveRecord>();
    const int L = g.LEVELBERAPASEKARANG;
    // Counts 0 to 49 lead to markers 1 to 50. Outside that range the runner stays where it is, and
    // that place becomes the respawn point.
    if (L >= 0 && L <= 49) object().set_position({g.posisi_x(L + 1), g.posisi_y(L + 1), g.posisi_z(L + 1)});
    const Vec3 here = object().position();
    f.saveposX = here.x;
    f.saveposY = here.y;
    f.saveposZ = here.z;
    const std::string& s = scene_name();
    prefs().set_float("saveposX" + s, f.saveposX);
    prefs().set_float("saveposY" + s, f.saveposY);
    prefs().set_float("saveposZ" + s, f.saveposZ);
    respawn_checkpoint_ = {};  // the respawn point is the marker's now
    // revive_steps then does the actual placing, two units above the point saved here.
    f.BANGKIT = true;
}

// The held keys, checkpoint touches and respawn marks are left out; they are state of the current
// run and are built up again during play.
void PlayerControlFps::describe(TypeBuilder<PlayerControlFps>& t) {
    using C = PlayerControlFps;
    t.required("script_player_lain", &C::script_player_lain)
        .field("speedAWAL", &C::speedAWAL)
        .field("tambahanspeed", &C::tambahanspeed)
        .field("rb", &C::rb)
        .field("collider_JUMP", &C::collider_JUMP)
        .field("SCRIPT_SEDANG_AKTIF", &C::SCRIPT_SEDANG_AKTIF)
        .field("iniPLAYER_1", &C::iniPLAYER_1)
        .field("iniPLAYER_2", &C::iniPLAYER_2)
        .field("iniEASY", &C::iniEASY)
        .field("iniMEDIUM", &C::iniMEDIUM)
        .field("iniHARD", &C::iniHARD)
        .field("sekali", &C::sekali)
        .field("PANELGAMEOVER", &C::PANELGAMEOVER)
        .field("PANELNATIVEADS", &C::PANELNATIVEADS)
        .field("PANELWIN", &C::PANELWIN)
        .field("SuaraDAPETUANG", &C::SuaraDAPETUANG)
        .field("anim", &C::anim)
        .field("jump", &C::jump)
        .field("TinggiLoncatan", &C::TinggiLoncatan)
        .field("bisaloncat", &C::bisaloncat)
        .field("sedangMASAK", &C::sedangMASAK)
        .field("sekalimati", &C::sekalimati)
        .field("saverotY", &C::saverotY)
        .field("targetLOOKAT_gameobject", &C::targetLOOKAT_gameobject)
        .field("targetLOOKAT", &C::targetLOOKAT)
        .field("CAMERA", &C::CAMERA)
        .field("maincamera1", &C::maincamera1)
        .field("maincamera2", &C::maincamera2)
        .field("maincamera3", &C::maincamera3)
        .field("maincamera4", &C::maincamera4)
        .field("cameranomor", &C::cameranomor)
        .field("SKYBOX", &C::SKYBOX)
        .field("tambahanSPEEDlookat", &C::tambahanSPEEDlookat)
        .field("tambahanSPEEDlookatZ", &C::tambahanSPEEDlookatZ)
        .field("sedang_di_TANAHANIM", &C::sedang_di_TANAHANIM)
        .field("variableJoystick", &C::variableJoystick)
        .field("sudahkenaCHECKPOINT", &C::sudahkenaCHECKPOINT)
        .field("efekCHECKPOINT", &C::efekCHECKPOINT)
        .field("animmatisekali", &C::animmatisekali)
        .field("arahmaju", &C::arahmaju)
        .field("arahkanan", &C::arahkanan)
        .field("SUMMON_skill_1", &C::SUMMON_skill_1)
        .field("SUMMON_skill_2", &C::SUMMON_skill_2)
        .field("SUMMON_skill_3", &C::SUMMON_skill_3)
        .field("SUMMON_skill_4", &C::SUMMON_skill_4)
        .field("SUMMON_skill_5", &C::SUMMON_skill_5)
        .field("CANVAS_CHECKPOINT_REWARD", &C::CANVAS_CHECKPOINT_REWARD)
        .field("LIGHT", &C::LIGHT)
        .field("interval_checkpoint", &C::interval_checkpoint)
        .field("shadowON", &C::shadowON)
        .field("LAVA_JURANG", &C::LAVA_JURANG)
        .field("INI_LAVA_TOWER", &C::INI_LAVA_TOWER)
        .field("IsGround", &C::IsGround)
        .field("kejauhan_lava", &C::kejauhan_lava)
        .field("posxAWAL", &C::posxAWAL)
        .field("posyAWAL", &C::posyAWAL)
        .field("poszAWAL", &C::poszAWAL)
        .field("sphere_detect", &C::sphere_detect)
        .field("sizexyz", &C::sizexyz)
        .field("highjump", &C::highjump)
        .field("skill_kick", &C::skill_kick)
        .field("skill_kick2", &C::skill_kick2)
        .field("skill_kick3", &C::skill_kick3)
        .field("skill_kick4", &C::skill_kick4)
        .op("BTNJUMP", &C::BTNJUMP)
        .op("SIZE_KURANG", &C::SIZE_KURANG)
        .op("SIZE_TAMBAH", &C::SIZE_TAMBAH)
        .op("BTN_GANTTI_CAMERA", &C::BTN_GANTTI_CAMERA)
        .op("BTN_SHADOWONOFF", &C::BTN_SHADOWONOFF)
        .op("GANTI_PLAYER_AKTIF_SCRIPT", &C::GANTI_PLAYER_AKTIF_SCRIPT)
        .op("GANTI_PLAYER_NONAKTIF_SCRIPT", &C::GANTI_PLAYER_NONAKTIF_SCRIPT)
        .op("PLAYERrestartgame", &C::PLAYERrestartgame)
        .op("VICTORY", &C::VICTORY)
        .op("SHOWINTER", &C::SHOWINTER)
        .op("BTN_SKILL_1_doubleJUMP", &C::BTN_SKILL_1_doubleJUMP)
        .op("BTN_SKILL_2_HIGHJUMP", &C::BTN_SKILL_2_HIGHJUMP)
        .op("BTN_SKILL_1_SUMMON", &C::BTN_SKILL_1_SUMMON)
        .op("BTN_SKILL_2_SUMMON", &C::BTN_SKILL_2_SUMMON)
        .op("BTN_SKILL_3_SUMMON", &C::BTN_SKILL_3_SUMMON)
        .op("BTN_SKILL_4_SUMMON", &C::BTN_SKILL_4_SUMMON)
        .op("BTN_SKILL_5_SUMMON", &C::BTN_SKILL_5_SUMMON)
        .op("BTN_KICK", &C::BTN_KICK)
        .op("BTN_KICK2", &C::BTN_KICK2)
        .op("BTN_KICK3", &C::BTN_KICK3)
        .op("BTN_KICK4", &C::BTN_KICK4)
        .op("BTN_SKILL_SKIP_LEVEL", &C::BTN_SKILL_SKIP_LEVEL);
}

}  // namespace kedai
