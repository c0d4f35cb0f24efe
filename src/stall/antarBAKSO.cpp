/*
 * Carries a bowl to a seat in two legs: first to a point high above it, then down to table height.
 * ANTAR_BAKSO makes the bowl and resets the flags, on_frame moves it, and hilangkanBAKSO removes
 * it after arrival. Clearing baksodibawa marks the hands as free, which StallDayBot checks before
 * it serves again.
 */
#include "stall/antarBAKSO.h"

#include "engine/Game.h"
#include "engine/Registry.h"
#include "stall/WaypointWalk.h"

namespace kedai {

void antarBAKSO::ANTAR_BAKSO(int nomorkursi) {
    // Both checks come before the old bowl is destroyed, so a refused call leaves a delivery under
    // way untouched.
    if (nomorkursi < 1 || nomorkursi > static_cast<int>(KURSI.size()) || !KURSI[nomorkursi - 1]) {
        log_error("antarBAKSO: no seat " + std::to_string(nomorkursi));
        return;
    }
    if (!BAKSO) {
        log_missing("BAKSO");
        return;
    }
    if (Object* old = baksodibawa.get()) world().destroy(*old);
    // A removal still waiting for the old bowl would otherwise take the new one, as it looks up
    // baksodibawa only after its wait.
    stop_routines("hilangkanBAKSO");
    baksodibawa = ObjectRef(world().instantiate(BAKSO, object().position(), object().rotation()));
    kursitujuan = nomorkursi;
    over_seat_ = false;
    arrived_ = false;
}

void antarBAKSO::on_frame() {
    Object* bowl = baksodibawa.get();
    if (!bowl || arrived_) return;
    // Looked up each frame, so the bowl follows a seat that moves and is dropped when the seat is
    // gone.
    Object* seat = kursitujuan >= 1 && kursitujuan <= static_cast<int>(KURSI.size()) ? KURSI[kursitujuan - 1].get() : nullptr;
    if (!seat) {
        world().destroy(*bowl);
        return;
    }
    const Vec3 s = seat->position();
    const Vec3 target = over_seat_ ? s + Vec3(0, tinggimeja, 0) : s + Vec3(0, tinggibawa, 0);
    walk_toward(*bowl, target, speed * time().delta_time());
    // The exact comparison works because walk_toward lands on the target itself when less than a
    // step away.
    if (bowl->position() != target) return;
    if (!over_seat_) {
        over_seat_ = true;
        return;
    }
    arrived_ = true;
    start_routine("hilangkanBAKSO", hilangkanBAKSO());
}

Routine antarBAKSO::hilangkanBAKSO() {
    co_await wait_seconds(waktuhilang);
    if (Object* bowl = baksodibawa.get()) world().destroy(*bowl);
    baksodibawa = ObjectRef();
}

void antarBAKSO::describe(TypeBuilder<antarBAKSO>& t) {
    t.field("BAKSO", &antarBAKSO::BAKSO)
        .field("KURSI", &antarBAKSO::KURSI)
        .field("speed", &antarBAKSO::speed)
        .field("waktuhilang", &antarBAKSO::waktuhilang)
        .field("tinggibawa", &antarBAKSO::tinggibawa)
        .field("tinggimeja", &antarBAKSO::tinggimeja)
        .field("baksodibawa", &antarBAKSO::baksodibawa)
        .field("kursitujuan", &antarBAKSO::kursitujuan)
        .op("ANTAR_BAKSO", &antarBAKSO::ANTAR_BAKSO);
}

}  // namespace kedai
