/*
 * Uses the routine name "hilang" as a guard, so a frame starts the hide delay only when none is
 * running.
 */
#include "ui/sadetikhilang.h"

#include "engine/Registry.h"

namespace kedai {

void sadetikhilang::on_frame() {
    if (!routine_running("hilang")) start_routine("hilang", hilang());
}

Routine sadetikhilang::hilang() {
    co_await wait_seconds(0.6f);
    object().set_active(false);
}

void sadetikhilang::describe(TypeBuilder<sadetikhilang>& t) { (void)t; }

}  // namespace kedai
