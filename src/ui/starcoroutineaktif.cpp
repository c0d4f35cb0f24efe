/*
 * Waits berapadetik seconds and then activates TARGET, reading the reference after the wait. A
 * renewed activation stops the earlier wait first, so the delay counts from the latest one.
 */
#include "ui/starcoroutineaktif.h"

#include "engine/Registry.h"

namespace kedai {

void starcoroutineaktif::on_enable() {
    stop_routines("tunggu");
    start_routine("tunggu", tunggu());
}

Routine starcoroutineaktif::tunggu() {
    co_await wait_seconds(berapadetik);
    if (Object* t = TARGET.get()) t->set_active(true);
    else log_missing("TARGET");
}

void starcoroutineaktif::describe(TypeBuilder<starcoroutineaktif>& t) {
    t.field("berapadetik", &starcoroutineaktif::berapadetik).field("TARGET", &starcoroutineaktif::TARGET);
}

}  // namespace kedai
