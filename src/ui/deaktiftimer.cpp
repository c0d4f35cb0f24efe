/*
 * Deactivates its own object after berapadetik seconds; on_enable stops the named routine before
 * starting it, so an earlier delay cannot linger beside the new one.
 */
#include "ui/deaktiftimer.h"

#include "engine/Registry.h"

namespace kedai {

void deaktiftimer::on_enable() {
    stop_routines("tunggu");
    start_routine("tunggu", tunggu());
}

Routine deaktiftimer::tunggu() {
    co_await wait_seconds(berapadetik);
    object().set_active(false);
}

void deaktiftimer::describe(TypeBuilder<deaktiftimer>& t) { t.field("berapadetik", &deaktiftimer::berapadetik); }

}  // namespace kedai
