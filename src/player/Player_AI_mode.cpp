/*
 * Walks a physics body toward a waypoint each frame and handles its jumps, landings, death and
 * repositioning. Requests arrive as flags in shared records: the frame step serves skip,
 * checkpoint and revive first, then walks from the resulting position. Collision and trigger
 * events maintain IsGround and bisaloncat, which decide when the body is frozen and when a new
 * jump may start. A death stops the walking through AiRunnerFlags and latches animmatisekali; a
 * revive undoes both.
 */
#include "player/Player_AI_mode.h"

#include "core/AiRunnerFlags.h"
#include "core/PlayerFlags.h"
#include "core/PlayerSaveRecord.h"
#include "engine/Game.h"
#include "engine/Registry.h"

namespace kedai {

void Player_AI_mode::on_start() {
    TinggiLoncatan = 9;
    rb = Ref<Rigidbody>(get_component<Rigidbody>());
    anim = Ref<Animator>(get_component_in_children<Animator>());
    target = wayPoint;
    speed = 5;
    bisaloncat = true;
    ctx<AiRunnerFlags>().bisajalan = true;
}

// Half a unit sideways and 2 up from the saved point: (10, 4, 30) gives (10.5, 6, 30.5).
void Player_AI_mode::place_by_respawn_point() {
    const auto& f = ctx<PlayerFlags>();
    object().set_position({f.saveposX + 0.5f, f.saveposY + 2, f.saveposZ + 0.5f});
}

void Player_AI_mode::on_frame() {
    auto& ai = ctx<AiRunnerFlags>();
    auto& f = ctx<PlayerFlags>();
    Object& self = object();
    // Order matters when several flags are set in one frame: the last placement wins, so a
    // checkpoint or revive overrides the skip.
    if (ai.SKIPLEVEL_PLAYER) {
        BTN_SKILL_SKIP_LEVEL();
        ai.SKIPLEVEL_PLAYER = false;
    }
    if (f.SUDAH_DI_CHECKPOINT) {
        place_by_respawn_point();
        f.SUDAH_DI_CHECKPOINT = false;
    }
    // BANGKIT is not cleared here, so this repeats each frame it stays set. Clearing
    // animmatisekali lets the next death count again.
    if (f.BANGKIT) {
        IsGround = false;
        place_by_respawn_point();
        ai.bisajalan = true;
        bisaloncat = true;
        if (Animator* a = anim.get()) a->set_trigger("hidup");
        animmatisekali = false;
        ai.AI_sudahbangkit = true;
    }
    Object* wp = wayPoint.get();
    if (!wp) {
        log_missing("wayPoint");
        return;
    }
    const float dt = time().delta_time();
    const Vec3 here = self.position();
    const Vec3 goal = wp->position();
    const float d = glm::length(goal - here);
    // Two thresholds prevent jitter: the runner stops at 0.8 and resumes only beyond 1.5. Stopped
    // at distance 1.0, it stays put.
    if (d > 0.8f) {
        if (!stop_follow) {
            if (ai.bisajalan) {
                const Vec3 flat(goal.x - here.x, 0, goal.z - here.z);
                // A goal straight above or below gives no horizontal direction to face, so the
                // rotation is kept.
                if (glm::length(flat) > 1e-6f)
                    self.set_rotation(glm::slerp(self.rotation(), look_rotation(flat), std::clamp(dt * 4, 0.0f, 1.0f)));
                TargetPosition = wayPoint;
                // With speed 1.5 this is 4.5 units per second. After a stop speed is 0, so the
                // first resumed step covers no distance and the next line restores the pace.
                self.set_position(move_towards(here, goal, speed * 3 * dt));
                if (Animator* a = anim.get()) a->set_bool("jalan", true);
                speed = 1.5f;
            }
            if (IsGround)
                if (Rigidbody* body = rb.get()) body->set_kinematic(false);
        }
        if (d > 1.5f) stop_follow = false;
    } else {
        stop_follow = true;
        speed = 0;
        // Frozen only on the ground; freezing in the air would leave the runner hanging there.
        if (IsGround)
            if (Rigidbody* body = rb.get()) body->set_kinematic(true);
        if (Animator* a = anim.get()) a->set_bool("jalan", false);
    }
}

void Player_AI_mode::BTN_SKILL_SKIP_LEVEL() {
    const auto& g = ctx<PlayerSaveRecord>();
    const int L = g.LEVELBERAPASEKARANG;
    // Moves to the table entry after the current level: level 3 uses entry 4. The bound keeps the
    // index within 1 to 50.
    if (L >= 0 && L <= 49) object().set_position({g.posisi_x(L + 1), g.posisi_y(L + 1), g.posisi_z(L + 1)});
}

bool Player_AI_mode::other_enabled() const {
    const Player_AI_mode* o = script_AI_player_lain.get();
    return o && o->enabled();
}

// bisaloncat blocks a second jump until landing() or a revive sets it again.
void Player_AI_mode::BTNJUMP() {
    if (!bisaloncat) return;
    if (Animator* a = anim.get()) a->set_bool("jump", true);
    if (Rigidbody* body = rb.get()) body->set_velocity({0, TinggiLoncatan, 0});
    start_routine("jumpturun", jumpturun());
    bisaloncat = false;
}

Routine Player_AI_mode::jumpturun() {
    co_await wait_seconds(0.7f);
    // Cuts the jump short with a downward push, 9 / 1.5 = 6 units per second, unless highjump is
    // set.
    if (!highjump)
        if (Rigidbody* body = rb.get()) body->set_velocity({0, -TinggiLoncatan / 1.5f, 0});
}

void Player_AI_mode::on_trigger_enter(Object& other) {
    // The marker is destroyed even if BTNJUMP refuses the jump.
    if (other.tag() == "AI_JUMP" && !other_enabled()) {
        BTNJUMP();
        world().destroy(other);
    }
}

void Player_AI_mode::on_trigger_exit(Object& other) {
    if (other.tag() == "TANAH") {
        if (Rigidbody* body = rb.get()) body->set_kinematic(false);
        IsGround = false;
    } else if (other.tag() == "TANAH_SKILL") {
        IsGround = false;
    }
}

void Player_AI_mode::landing() {
    highjump = false;
    if (Animator* a = anim.get())
        if (a->get_bool("jump")) a->set_bool("jump", false);
    bisaloncat = true;
}

void Player_AI_mode::on_collision_enter(Object& other) {
    // While the linked other runner is enabled, this one ignores collisions, deaths included.
    if (other_enabled()) return;
    const std::string& tag = other.tag();
    if (tag == "TANAHANIM") landing();
    // Only this tag sets IsGround, so only here can on_frame later freeze the body.
    if (tag == "TANAH") {
        IsGround = true;
        landing();
        if (Rigidbody* body = rb.get()) {
            body->set_velocity({0, 0, 0});
            body->set_angular_velocity({0, 0, 0});
        }
    }
    if (tag == "TANAH_SKILL") landing();
    if (tag == "jurang") {
        IsGround = false;
        object().detach();
        // Several hits in one fall count as a single death.
        if (!animmatisekali) {
            ctx<AiRunnerFlags>().bisajalan = false;
            if (Animator* a = anim.get()) a->set_trigger("dead");
            auto& g = ctx<PlayerSaveRecord>();
            g.saveDEAD += 1;
            prefs().set_int("saveDEAD" + scene_name(), g.saveDEAD);
            // The game over panel appears only while the player's own bisajalan, separate from the
            // runner's, is still true.
            if (ctx<PlayerFlags>().bisajalan) {
                if (PANELGAMEOVER) world().instantiate(PANELGAMEOVER, object().position(), object().rotation());
                if (Object* nat = PANELNATIVEADS.get()) nat->set_active(true);
            }
        }
        animmatisekali = true;
        log_info("AI DEAD");
    }
}

void Player_AI_mode::describe(TypeBuilder<Player_AI_mode>& t) {
    using C = Player_AI_mode;
    t.required("script_AI_player_lain", &C::script_AI_player_lain)
        .field("anim", &C::anim)
        .field("rb", &C::rb)
        .field("jump", &C::jump)
        .field("bisaloncat", &C::bisaloncat)
        .field("wayPoint", &C::wayPoint)
        .field("targetobj", &C::targetobj)
        .field("target", &C::target)
        .field("wayPointPos", &C::wayPointPos)
        .field("speed", &C::speed)
        .field("TinggiLoncatan", &C::TinggiLoncatan)
        .field("TargetPosition", &C::TargetPosition)
        .field("animmatisekali", &C::animmatisekali)
        .field("PANELGAMEOVER", &C::PANELGAMEOVER)
        .field("PANELNATIVEADS", &C::PANELNATIVEADS)
        .field("stop_follow", &C::stop_follow)
        .field("IsGround", &C::IsGround)
        .field("highjump", &C::highjump)
        .op("BTNJUMP", &C::BTNJUMP)
        .op("BTN_SKILL_SKIP_LEVEL", &C::BTN_SKILL_SKIP_LEVEL);
}

}  // namespace kedai
