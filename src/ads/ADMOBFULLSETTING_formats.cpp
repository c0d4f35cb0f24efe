// What the ad formats share: their registered operations and the spacing of repeated loads.
#include "ads/ADMOBFULLSETTING.h"

#include "core/FloatText.h"
#include "engine/Registry.h"

namespace kedai {

// A delay of zero or less runs the load inside this call, before it returns; otherwise it waits in
// a routine. The old routine of that name is stopped before the new one starts, so of two delayed
// loads under one name only the later one runs.
void ADMOBFULLSETTING::retry_load(const char* routine, LoadSpacing& spacing, const std::string& failed, const std::string& next,
                                  std::function<void()> load) {
    const float delay = spacing.delay(failed == next);
    if (delay <= 0.0f) {
        load();
        return;
    }
    log_info("Loading " + next + " again in " + decimal_text(delay) + " s (repeated load of one unit).");
    stop_routines(routine);
    start_routine(routine, delayed_load(delay, std::move(load)));
}

// Both parameters are taken by value because the coroutine outlives the call in retry_load; a
// reference would dangle once the wait begins.
Routine ADMOBFULLSETTING::delayed_load(float seconds, std::function<void()> load) {
    co_await wait_unscaled(seconds);
    load();
}

}  // namespace kedai

namespace kedai {

void ADMOBFULLSETTING::describe_formats(TypeBuilder<ADMOBFULLSETTING>& t) {
    using C = ADMOBFULLSETTING;
    // The text name and the member pointer are separate arguments, so renaming a method leaves its
    // registered name as it was until the string is edited too.
    t.op("INTER_SHOW", &C::INTER_SHOW)
        .op("KLIK_REQ_INTER", &C::KLIK_REQ_INTER)
        .op("REWARD_SHOW", &C::REWARD_SHOW)
        .op("KLIK_WATCH_REWARD", &C::KLIK_WATCH_REWARD)
        .op("BANNER_SHOW_BOTTOM_xx", &C::BANNER_SHOW_BOTTOM_xx)
        .op("BANNER_SHOW_TOP_xx", &C::BANNER_SHOW_TOP_xx)
        .op("BANNER_HIDE_xx", &C::BANNER_HIDE_xx)
        .op("KLIK_posisi_bannersize_small", &C::KLIK_posisi_bannersize_small)
        .op("KLIK_posisi_bannersize_normal", &C::KLIK_posisi_bannersize_normal)
        .op("KLIK_posisi_bannersize_BIG", &C::KLIK_posisi_bannersize_BIG)
        .op("KLIK_posisi_bannerLEFT", &C::KLIK_posisi_bannerLEFT)
        .op("KLIK_posisi_bannerCENTER", &C::KLIK_posisi_bannerCENTER)
        .op("KLIK_posisi_bannerRIGHT", &C::KLIK_posisi_bannerRIGHT)
        .op("NATIVE_REFRESH_xx", &C::NATIVE_REFRESH_xx);
}

}  // namespace kedai
