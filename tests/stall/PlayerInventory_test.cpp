/*
 * Checks the stall's economy: loading its record from prefs, pricing extras, cooking against
 * stock, and sleeping until morning. The component works on the shared stall record, and the tests
 * compare that record with the store to see which steps save. In cooking, the pakai fields hold
 * the player's choice for coming bowls, while the sudahpakai fields describe the bowl just made.
 * The load test builds its own Game so that prefs can be filled before the first scene is loaded.
 */
#include "stall/PlayerInventory.h"

#include "stall/StallTestScene.h"

namespace kedai::test {
namespace {

class PlayerInventoryTest : public StallFixture {
protected:
    PlayerInventory* inv() { return component<PlayerInventory>("Stall"); }
};

TEST(PlayerInventoryLoad, FreshInstallAndStoredValues) {
    struct Case {
        const char* name;
        bool stored;
    } cases[] = {{"fresh", false}, {"stored", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Game g(game_registry());
        if (c.stored) {
            g.prefs().set_int("UANG", 1234);
            g.prefs().set_int("JAM", 21);
            g.prefs().set_int("stokMIE", -2);
            g.prefs().set_int("MEJALEVELBERAPA", 3);
        }
        g.context().get<Records>().PlayerInventory.JAM = 15;  // not kept: the hour always comes from the store
        // The process id keeps test processes running at the same time from sharing a file. The
        // temporary stream below is destroyed at the end of its statement, which flushes and
        // closes the file before it is loaded.
        const auto path = std::filesystem::temp_directory_path() / ("kedai-inv-" + std::to_string(::getpid()) + ".json");
        std::ofstream(path) << R"({"name": "s", "objects": [{"name": "Stall", "components": [{"type": "PlayerInventory"}]}]})";
        g.load(path.string());
        g.step(1);
        std::filesystem::remove(path);
        const auto& r = g.context().get<Records>().PlayerInventory;
        EXPECT_EQ(r.UANG, c.stored ? 1234 : 0);
        EXPECT_EQ(r.JAM, c.stored ? 21 : 7);
        EXPECT_EQ(r.JAMSORE, 12);
        EXPECT_EQ(r.MENIT, 0);
        EXPECT_EQ(r.iniBAKSONOMORBERAPA, 1);
        // A negative stock is valid and comes back from the store unchanged, not raised to 0 or to
        // the default 15.
        EXPECT_EQ(r.stokMIE, c.stored ? -2 : 15);
        EXPECT_EQ(r.MEJALEVELBERAPA, c.stored ? 3 : 1);
        const int stocks[] = {r.stokBAKSO1, r.stokBAKSO2, r.stokBAKSO3, r.stokBAKSO4, r.stokBAKSO5, r.stokBAKSO6};
        EXPECT_EQ(std::vector<int>(stocks, stocks + 6), (std::vector<int>{10, 2, 2, 2, 2, 2}));
        EXPECT_EQ(r.stokTOGE + r.stokBIHUN + r.stokPANGSIT, 45);
        EXPECT_EQ(r.BAKSOSUDAHLEVELBERAPA, 1);
        EXPECT_EQ(r.KECEPATANMASAKLEVELBERAPA, 1);
        EXPECT_EQ(r.skinPLAYER, 1);
        EXPECT_EQ(r.maksimalSKINPLAYER, 1);
    }
}

TEST_F(PlayerInventoryTest, TogglesAddAndTakeBackThePriceOfAnExtra) {
    struct Case {
        std::vector<bool> presses;
        int added;
        // Each call adds 1000 for true and takes off 1000 for false, whatever was chosen before.
        // Two presses of true therefore give 2000, and a lone false gives -1000.
        bool chosen;
    } cases[] = {{{true, false}, 0, false}, {{true, true}, 2000, true}, {{false}, -1000, false}, {{true}, 1000, true}};
    for (const auto& c : cases) {
        stall().tambahanhargaBAKSO = 0;
        for (bool v : c.presses) inv()->boolMIE(v);
        EXPECT_EQ(stall().tambahanhargaBAKSO, c.added);
        EXPECT_EQ(stall().pakaiMIE, c.chosen);
    }
    inv()->boolTOGE(true);
    inv()->boolBIHUN(true);
    inv()->boolPANGSIT(true);
    EXPECT_TRUE(stall().pakaiTOGE && stall().pakaiBIHUN && stall().pakaiPANGSIT);
    // The first 1000 is left over from the last case above; the three extras add 1000 each.
    EXPECT_EQ(stall().tambahanhargaBAKSO, 1000 + 3000);
}

TEST_F(PlayerInventoryTest, CookingTakesStockAndDescribesTheBowl) {
    auto& r = stall();
    // All set beforehand, so the check after cooking proves that the description of the previous
    // bowl is cleared.
    r.sudahpakaiTOGE = r.sudahpakaiBIHUN = r.sudahpakaiMIE = r.sudahpakaiPANGSIT = true;
    inv()->MULAI_MASAK();  // no extras chosen, kind 1
    EXPECT_FALSE(r.sudahpakaiTOGE || r.sudahpakaiBIHUN || r.sudahpakaiMIE || r.sudahpakaiPANGSIT);
    EXPECT_EQ(r.stokBAKSO1, 9);
    EXPECT_EQ(r.stokTOGE, 15);

    r.iniBAKSONOMORBERAPA = 4;
    r.pakaiTOGE = r.pakaiPANGSIT = true;
    // Cooking does not stop at an empty stock: the count goes from 0 to -1, and the bowl is still
    // marked as having the extra until RESETTAMBAHANHARGA() runs.
    r.stokTOGE = 0;
    inv()->MULAI_MASAK();
    EXPECT_EQ(r.stokTOGE, -1);
    EXPECT_EQ(r.stokPANGSIT, 14);
    EXPECT_EQ(r.stokBIHUN, 15);
    EXPECT_EQ(r.stokBAKSO4, 1);
    EXPECT_EQ(r.stokBAKSO1, 9);
    EXPECT_TRUE(r.sudahpakaiTOGE && r.sudahpakaiPANGSIT);
    EXPECT_FALSE(r.sudahpakaiBIHUN || r.sudahpakaiMIE);
    EXPECT_TRUE(r.pakaiTOGE) << "the choice stays for the next bowl";
    EXPECT_EQ(prefs().get_int("stokTOGE", 99), -1);
    EXPECT_EQ(prefs().get_int("stokBAKSO4", 99), 1);
    EXPECT_EQ(prefs().get_int("stokBAKSO1", 99), 9);

    // A bowl with every extra: each stock count the step keeps is in the store as the game has it.
    r.pakaiTOGE = r.pakaiMIE = r.pakaiBIHUN = r.pakaiPANGSIT = true;
    r.iniBAKSONOMORBERAPA = 6;
    inv()->MULAI_MASAK();
    const std::pair<const char*, int StallRecord::*> stock[] = {
        {"stokTOGE", &StallRecord::stokTOGE},     {"stokMIE", &StallRecord::stokMIE},
        {"stokBIHUN", &StallRecord::stokBIHUN},   {"stokPANGSIT", &StallRecord::stokPANGSIT},
        {"stokBAKSO1", &StallRecord::stokBAKSO1}, {"stokBAKSO2", &StallRecord::stokBAKSO2},
        {"stokBAKSO3", &StallRecord::stokBAKSO3}, {"stokBAKSO4", &StallRecord::stokBAKSO4},
        {"stokBAKSO5", &StallRecord::stokBAKSO5}, {"stokBAKSO6", &StallRecord::stokBAKSO6}};
    // The fallback 99 matches none of these counts, so a key that was never written fails too.
    for (const auto& [key, field] : stock) EXPECT_EQ(prefs().get_int(key, 99), r.*field) << key;
    EXPECT_EQ(r.stokMIE, 14);
    EXPECT_EQ(r.stokBAKSO6, 1);

    // Sprouts stand at -2 after two bowls and lose their mark, while stokPANGSIT, down from 15 to
    // 13, keeps its own.
    inv()->RESETTAMBAHANHARGA();
    EXPECT_FALSE(r.sudahpakaiTOGE) << "made without sprouts: none were in stock";
    EXPECT_TRUE(r.sudahpakaiPANGSIT);

    r.iniBAKSONOMORBERAPA = 7;  // no such kind: takes no meatballs
    inv()->MULAI_MASAK();
    EXPECT_EQ(r.stokBAKSO1 + r.stokBAKSO2 + r.stokBAKSO3 + r.stokBAKSO4 + r.stokBAKSO5 + r.stokBAKSO6, 9 + 2 + 2 + 1 + 2 + 1);
}

TEST_F(PlayerInventoryTest, SleepAtHalfPastNineWakesAtSevenFiveSecondsLater) {
    auto& r = stall();
    r.JAM = 21;
    r.MENIT = 30;
    prefs().set_int("JAM", 21);
    r.intervalINTER = 0;
    inv()->btn_TIDUR();
    EXPECT_TRUE(records().ADMOBFULLSETTING.SHOW_INTER);
    EXPECT_EQ(r.intervalINTER, 1);
    // Stops just short of the five seconds, so the hour must not have changed yet.
    run_for(4.9);
    EXPECT_EQ(r.JAM, 21);
    // The clock's steps meanwhile kept saving 21.
    EXPECT_EQ(prefs().get_int("JAM", 0), 21);
    // A few single steps cross the five-second mark without reaching the clock's next step. That
    // leaves a moment in which the record says 7 and the store still says 21.
    step(8);
    EXPECT_EQ(r.JAM, 7);
    EXPECT_EQ(r.MENIT, 0);
    EXPECT_EQ(prefs().get_int("JAM", 0), 21) << "sleep does not save; the clock does at its next step";
    ASSERT_TRUE(run_until([&] { return r.MENIT == 1; }, 1.0));
    EXPECT_EQ(prefs().get_int("JAM", 0), 7);
    inv()->btn_TIDUR();
    EXPECT_EQ(r.intervalINTER, 0) << "a counter above 0 goes back to 0";
}

}  // namespace
}  // namespace kedai::test
