/*
 * Publishes a marker's position into the numbered table in PlayerSaveRecord, which Player_AI_mode
 * reads to skip levels. With iniCHECKPOINT set, the marker also keeps a reached state in the
 * preferences: on_start restores it, a touch by the player stores it, and a finished level resets
 * it. The publishing in on_enable does not depend on that switch.
 */
#include "player/logicOBJECT.h"

#include <charconv>

#include "core/FloatText.h"
#include "core/PlayerFlags.h"
#include "core/PlayerSaveRecord.h"
#include "engine/Registry.h"
#include "engine/components/Physics.h"
#include "engine/components/Rendering.h"

namespace kedai {

void logicOBJECT::on_enable() {
    Object* part = object_part.get();
    if (!part) {
        log_missing("object_part");
        return;
    }
    nama = part->name();
    numbersOnly.clear();
    // All digits are joined, wherever they stand: "part12" gives 12, and "part1_2" gives 12 as
    // well.
    for (char ch : nama)
        if (ch >= '0' && ch <= '9') numbersOnly.push_back(ch);

    // No digits, or more than an int holds, gives no number: nothing changes.
    int n = 0;
    const char* first = numbersOnly.data();
    const char* last = first + numbersOnly.size();
    const auto [end, ec] = std::from_chars(first, last, n);
    if (numbersOnly.empty() || ec != std::errc() || end != last) return;
    // Stored before the range check, so the field can hold a number that has no table entry.
    nomorposisi = n;

    auto& table = ctx<PlayerSaveRecord>();
    // Table entries count from 1.
    if (n < 1 || n > PlayerSaveRecord::kPositionCount) return;
    const Vec3 p = object().position();
    table.posisi_x(n) = p.x;
    table.posisi_y(n) = p.y;
    table.posisi_z(n) = p.z;
    posisinya = p;
}

void logicOBJECT::on_start() {
    if (!iniCHECKPOINT) return;
    // Looked up once, so on_frame keeps measuring against the object tagged at start.
    Object* player = world().find_with_tag("PLAYER");
    player_go = player ? ObjectRef(player) : ObjectRef();
    anim = Ref<Animator>(get_component<Animator>());
    sphere = Ref<SphereCollider>(get_component<SphereCollider>());

    savecheckpoint = 1;
    savecheckpoint = prefs().get_int(checkpoint_key(), 1);
    // Of the stored states only 100 passes this test; 1 and 0 leave the marker visible.
    if (savecheckpoint > 50) hide_checkpoint();
}

void logicOBJECT::on_frame() {
    if (!iniCHECKPOINT) return;
    // Runs each frame while the finish flag is set, bringing back the collider and the picture
    // that hide_checkpoint() turned off.
    if (ctx<PlayerFlags>().PLAYERSUDAHFINISH) {
        savecheckpoint = 0;
        prefs().set_int(checkpoint_key(), savecheckpoint);
        if (auto* s = sphere.get()) s->set_enabled(true);
        if (Object* c = checkpointOBJ.get()) c->set_active(true);
        else warn_missing_once("checkpointOBJ", 1u);
    }

    Object* player = player_go.get();
    if (!player) {
        warn_missing_once("player_go", 2u);
        return;
    }
    Animator* a = anim.get();
    if (!a) {
        warn_missing_once("anim", 4u);
        return;
    }
    const Vec3 d = object().position() - player->position();
    // Measured in all three axes, with exactly 55 still counting as near.
    a->set_enabled(glm::length(d) <= 55.0f);
}

void logicOBJECT::on_trigger_enter(Object& other) {
    if (!iniCHECKPOINT || !other.compare_tag("PLAYER")) return;
    // Stored before hiding, so the next on_start in this scene finds 100 and hides the marker
    // again.
    savecheckpoint = 100;
    prefs().set_int(checkpoint_key(), savecheckpoint);
    hide_checkpoint();
}

// The position is part of the key, so a marker that has moved reads and writes a different entry.
std::string logicOBJECT::checkpoint_key() const {
    const Vec3 p = object().position();
    return "save" + scene_name() + float_text(p.x) + float_text(p.y) + float_text(p.z);
}

void logicOBJECT::hide_checkpoint() {
    if (auto* s = sphere.get()) s->set_enabled(false);
    if (Object* c = checkpointOBJ.get()) c->set_active(false);
    else warn_missing_once("checkpointOBJ", 1u);
    if (auto* a = anim.get()) a->set_enabled(false);
}

// Per-frame steps would repeat the same line every frame; one line per field is enough.
void logicOBJECT::warn_missing_once(const char* field, unsigned bit) {
    // Each field has its own bit: 1, 2 and 4. After bits 1 and 4 warned_ is 5, and only bit 2 can
    // still log.
    if (warned_ & bit) return;
    warned_ |= bit;
    log_missing(field);
}

void logicOBJECT::describe(TypeBuilder<logicOBJECT>& t) {
    t.field("spherecol", &logicOBJECT::spherecol)
        .field("boxcol", &logicOBJECT::boxcol)
        .field("iniCHECKPOINT", &logicOBJECT::iniCHECKPOINT)
        .field("checkpointOBJ", &logicOBJECT::checkpointOBJ)
        .field("anim", &logicOBJECT::anim)
        .field("player_go", &logicOBJECT::player_go)
        .field("savecheckpoint", &logicOBJECT::savecheckpoint)
        .field("sphere", &logicOBJECT::sphere)
        .field("nomorposisi", &logicOBJECT::nomorposisi)
        .field("posisicheckpoint_x", &logicOBJECT::posisicheckpoint_x)
        .field("posisicheckpoint_y", &logicOBJECT::posisicheckpoint_y)
        .field("posisicheckpoint_z", &logicOBJECT::posisicheckpoint_z)
        .field("posisinya", &logicOBJECT::posisinya)
        .field("object_part", &logicOBJECT::object_part)
        .field("nama", &logicOBJECT::nama)
        .field("numbersOnly", &logicOBJECT::numbersOnly);
}

}  // namespace kedai
