/*
 * Waits berapadetik seconds after activation, then destroys its own object or deactivates target,
 * with destroysaja taking precedence. Both are read after the wait, so a change made during it
 * still counts.
 */
#include "ui/deaktive.h"

#include "engine/Registry.h"

namespace kedai {

void deaktive::on_enable() {
    stop_routines("tunggu");
    start_routine("tunggu", tunggu());
}

Routine deaktive::tunggu() {
    co_await wait_seconds(berapadetik);
    if (destroysaja) world().destroy(object());
    else if (Object* t = target.get()) t->set_active(false);
    else log_missing("target");
}

void deaktive::describe(TypeBuilder<deaktive>& t) {
    t.field("berapadetik", &deaktive::berapadetik)
        .field("target", &deaktive::target)
        .field("destroysaja", &deaktive::destroysaja);
}

}  // namespace kedai
