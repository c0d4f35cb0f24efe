#include <gtest/gtest.h>

#include "core/StallRecord.h"
#include "stall/StallDaySummary.h"
#include "support/GameFixture.h"

namespace kedai::test {
namespace {

// The sample stall's day played by its bot, as a player could play it.
class StallDayBotTest : public GameFixture {
protected:
    struct Day {
        int lowest_stock = 1 << 30;
        int bought = 0;                   // portions of meatballs 1 bought
        bool ran_out_with_money = false;  // kind 1 at 0 while 8000 would buy more
    };
    // money < 0: a fresh store, where the bot brings its own starting money.
    Day play_a_day(int money) {
        if (money >= 0) game->prefs().set_int("UANG", money);
        game->load(std::string(KEDAI_SOURCE_DIR) + "/scenes/stall.json");
        const StallRecord& r = records().PlayerInventory;
        Day d;
        int last = r.stokBAKSO1;
        for (int f = 0; f < 540 * 60; ++f) {
            step(1);
            for (int s : {r.stokBAKSO1, r.stokBAKSO2, r.stokTOGE, r.stokBIHUN, r.stokMIE, r.stokPANGSIT})
                d.lowest_stock = std::min(d.lowest_stock, s);
            if (r.stokBAKSO1 > last) d.bought += r.stokBAKSO1 - last;
            if (r.stokBAKSO1 == 0 && r.UANG >= 8000) d.ran_out_with_money = true;
            last = r.stokBAKSO1;
        }
        return d;
    }
    const StallDaySummary* summary() { return component<StallDaySummary>("Bot"); }
};

TEST_F(StallDayBotTest, NeverCooksFromAnEmptyStock) {
    const Day d = play_a_day(-1);  // only the bot's 30000 starting money
    EXPECT_GE(d.lowest_stock, 0);
    EXPECT_EQ(d.bought, 3);  // all that 30000 buys at 8000
    EXPECT_FALSE(d.ran_out_with_money);
    EXPECT_EQ(summary()->served, 13);      // the 10 portions a fresh stall has, and the 3 bought
    EXPECT_EQ(summary()->earned, -24000);  // a served bowl pays nothing
}

TEST_F(StallDayBotTest, RestocksBeforeAKindRunsOut) {
    const Day d = play_a_day(1'000'000);
    EXPECT_GE(d.lowest_stock, 1);  // bought while 2 were left, never down to none
    EXPECT_GT(d.bought, 3);
    EXPECT_GT(summary()->served, 13);
}

}  // namespace
}  // namespace kedai::test
