/*
 * Runs a slot's load and retry cycle: load() drops a waiting retry and hands out the next serial,
 * filled() ends the back-off, and retry() reloads at once or leaves the reload to a host routine.
 */
#include "ads/FormatSlot.h"

#include "core/FloatText.h"

namespace kedai {

namespace {
Routine load_after(float seconds, std::function<void()> reload) {
    co_await wait_unscaled(seconds);
    reload();
}
}  // namespace

std::uint64_t FormatSlot::load(SlotHost& host, std::string_view unit) {
    host.stop_slot_routines(retry_routine_);
    report_.load(format_, network_, unit);
    return ++serial_;
}

void FormatSlot::filled(std::string_view unit) {
    report_.fill(format_, network_, unit);
    spacing_.succeeded();
}

void FormatSlot::retry(SlotHost& host, const std::string& failed_unit, const std::string& next_unit,
                       std::function<void()> reload) {
    // For one unit failing again and again the waits are 1, 2, 4, 8, 16 and then 30 s; a different
    // unit gives 0 and resets them.
    const float delay = spacing_.before_reload(failed_unit == next_unit);
    if (delay <= 0.0f) {
        reload();
        return;
    }
    host.slot_log("Loading " + next_unit + " again in " + decimal_text(delay) + " s (repeated load of one unit).");
    host.stop_slot_routines(retry_routine_);
    host.start_slot_routine(retry_routine_, load_after(delay, std::move(reload)));
}

}  // namespace kedai
