/*
 * Exercises one FormatSlot by hand: loads, fills, failures, retries and shows go in, and the
 * effects are read from the shared AdReport, the host's log and the wait left on its named
 * routine. Time moves only when a test advances the host's routines, so waits can be checked to
 * the hundredth of a second. A retry runs its callback either at once or after a wait, and a newer
 * load cancels one that is still waiting.
 */
#include "ads/FormatSlot.h"

#include <gtest/gtest.h>

#include "ads/AdsFixture.h"

namespace kedai::test {
namespace {

using Fmt = AdReport::Format;
using Net = AdReport::Network;

// A slot on its own: no Game, no World.
struct LoneSlotHost final : SlotHost {
    ManualRoutines routines;
    std::vector<std::string> log;
    void start_slot_routine(std::string_view name, Routine r) override { routines.start(name, std::move(r)); }
    void stop_slot_routines(std::string_view name) override { routines.stop(name); }
    void slot_log(std::string_view text) override { log.emplace_back(text); }
};

class LoneSlot : public ::testing::Test {
protected:
    // Declared before slot, which is built from it; members are constructed in this order.
    AdReport report;
    LoneSlotHost host;
    FormatSlot slot{report, Fmt::Interstitial, Net::Primary, "ulang_load_inter"};
    int reloads = 0;
    // A failed load of `failed` retried with `next`; the reload counts.
    void fail_and_retry(const std::string& failed, const std::string& next) {
        slot.failed(failed);
        slot.retry(host, failed, next, [this] { ++reloads; });
    }
};

TEST_F(LoneSlot, OnlyTheNewestLoadDecides) {
    const auto first = slot.load(host, "u0");
    const auto second = slot.load(host, "u1");
    EXPECT_FALSE(slot.newest(first));
    EXPECT_TRUE(slot.newest(second));
    slot.filled("u1");
    const auto& tally = report.at(Fmt::Interstitial).primary;
    EXPECT_EQ(tally.loads, 2);
    EXPECT_EQ(tally.fills, 1);
    EXPECT_TRUE(report.at(Fmt::Interstitial).secondary.units.empty());
}

TEST_F(LoneSlot, ARepeatedUnitWaitsOutTheBackOffAnotherGoesAtOnce) {
    fail_and_retry("u0", "u1");
    EXPECT_EQ(reloads, 1) << "another unit loads at once";
    // The same unit again and again: 1 s doubling to 30 s.
    for (double wait : {1.0, 2.0, 4.0, 8.0, 16.0, 30.0, 30.0}) {
        fail_and_retry("u1", "u1");
        EXPECT_DOUBLE_EQ(host.routines.waiting("ulang_load_inter"), wait);
        const int before = reloads;
        // Stopping 0.01 s short shows that nothing runs early; the last 0.01 s releases one
        // reload.
        host.routines.advance(wait - 0.01);
        EXPECT_EQ(reloads, before) << wait;
        host.routines.advance(0.01);
        EXPECT_EQ(reloads, before + 1) << wait;
    }
    EXPECT_EQ(host.log.back(), "Loading u1 again in 30 s (repeated load of one unit).");
    // A fill starts the waits afresh.
    slot.filled("u1");
    fail_and_retry("u1", "u1");
    EXPECT_DOUBLE_EQ(host.routines.waiting("ulang_load_inter"), 1.0);
    // A new load drops the retry still waiting.
    slot.load(host, "u1");
    EXPECT_FALSE(host.routines.running("ulang_load_inter"));
    host.routines.advance(60);
    // One immediate reload and seven waited ones make 8; the dropped retry adds none. Failures
    // reach 9, as the call whose retry was dropped still counted its own.
    EXPECT_EQ(reloads, 8);
    EXPECT_EQ(report.at(Fmt::Interstitial).primary.failures, 9);
}

TEST_F(LoneSlot, ShowsAndClosesAreCountedUnderItsFormatAndNetwork) {
    FormatSlot secondary{report, Fmt::Rewarded, Net::Secondary, "ulang_load_unityreward"};
    secondary.shown();
    secondary.closed();
    secondary.show_failed();
    slot.shown();
    const auto& r = report.at(Fmt::Rewarded).secondary;
    EXPECT_EQ(r.shows, 1);
    EXPECT_EQ(r.closes, 1);
    EXPECT_EQ(r.show_failures, 1);
    EXPECT_EQ(report.at(Fmt::Interstitial).primary.shows, 1);
    // The same format on the other network stays at zero, so the two are tallied apart.
    EXPECT_EQ(report.at(Fmt::Rewarded).primary.shows, 0);
}

}  // namespace
}  // namespace kedai::test
