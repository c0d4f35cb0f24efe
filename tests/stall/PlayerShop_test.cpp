/*
 * Buys every kind of stock and each upgrade from a shop, and checks the money, the record, the
 * saved preferences and the notice shown. Stock and level upgrades run from tables: each row names
 * an operation, which is looked up by name on the shop's type and called with no arguments. The
 * outfit upgrade is called as a method instead. Notices are objects that pile up in the world
 * during a test, so the tables compare against counts taken just before a purchase.
 */
#include "stall/PlayerShop.h"

#include <functional>

#include "support/GameFixture.h"

namespace kedai::test {
namespace {

class PlayerShopTest : public GameFixture {
protected:
    // Belongs to the loaded scene; the fixture only borrows it, and each test gets a new one from
    // SetUp.
    PlayerShop* shop = nullptr;
    void SetUp() override {
        GameFixture::SetUp();
        // Each notice template gives its clones its own name, so counting objects called
        // "Berhasil" or "Kurang" counts the notices shown. The shop stands away from the origin so
        // that a notice's position can be told from a default one.
        load_scene(nlohmann::json::parse(R"({"name": "shop",
            "templates": {"Berhasil": {"name": "Berhasil"}, "Kurang": {"name": "Kurang"}},
            "objects": [{"name": "Shop", "position": [1, 2, 3], "components": [{"type": "PlayerShop",
                "BERHASIL_BELI": {"template": "Berhasil"}, "KURANG_UANG": {"template": "Kurang"}}]}]})"));
        shop = component<PlayerShop>("Shop");
    }
    int count(const std::string& name) {
        int n = 0;
        game->world().for_each_object([&](Object& o) { n += o.name() == name; });
        return n;
    }
    StallRecord& r() { return records().PlayerInventory; }
};

struct StockCase {
    const char* op;
    int price;
    // A pointer to member lets one loop read and write a different stock count for each row.
    int StallRecord::*field;
    const char* key;
};
const StockCase kStock[] = {
    {"BELI_TOGE", 500, &StallRecord::stokTOGE, "stokTOGE"},
    {"BELI_BIHUN", 500, &StallRecord::stokBIHUN, "stokBIHUN"},
    {"BELI_MIE", 500, &StallRecord::stokMIE, "stokMIE"},
    {"BELI_PANGSIT", 500, &StallRecord::stokPANGSIT, "stokPANGSIT"},
    {"BELI_STOK_BAKSO1", 8000, &StallRecord::stokBAKSO1, "stokBAKSO1"},
    {"BELI_STOK_BAKSO2", 9000, &StallRecord::stokBAKSO2, "stokBAKSO2"},
    {"BELI_STOK_BAKSO3", 10500, &StallRecord::stokBAKSO3, "stokBAKSO3"},
    {"BELI_STOK_BAKSO4", 14000, &StallRecord::stokBAKSO4, "stokBAKSO4"},
    {"BELI_STOK_BAKSO5", 17000, &StallRecord::stokBAKSO5, "stokBAKSO5"},
    {"BELI_STOK_BAKSO6", 20000, &StallRecord::stokBAKSO6, "stokBAKSO6"},
};

TEST_F(PlayerShopTest, StockPricesOneShortAndExactlyEnough) {
    for (const auto& c : kStock) {
        SCOPED_TRACE(c.op);
        const auto* op = shop->type().op(c.op);
        ASSERT_NE(op, nullptr);
        const int before = r().*c.field;
        const int notices = count("Kurang"), successes = count("Berhasil");
        // One below the price, such as 499 for a price of 500, must change nothing but the
        // "Kurang" count. The key has to be absent from the preferences, since a refused purchase
        // saves nothing.
        r().UANG = c.price - 1;
        op->call(*shop, {});
        EXPECT_EQ(r().*c.field, before);
        EXPECT_EQ(r().UANG, c.price - 1);
        EXPECT_EQ(count("Kurang"), notices + 1);
        EXPECT_FALSE(prefs().has_key(c.key));
        // Exactly the price is enough and leaves 0. The default of -99 tells a saved 0 from a key
        // that was never written.
        r().UANG = c.price;
        op->call(*shop, {});
        EXPECT_EQ(r().*c.field, before + 1);
        EXPECT_EQ(r().UANG, 0);
        EXPECT_EQ(prefs().get_int(c.key, -99), before + 1);
        EXPECT_EQ(prefs().get_int("UANG", -99), 0);
        EXPECT_EQ(count("Berhasil"), successes + 1);
        // Still one more than at the start: that one came from the refused attempt, and the
        // successful one adds none.
        EXPECT_EQ(count("Kurang"), notices + 1);
    }
    game->world().for_each_object([&](Object& o) {
        if (o.name() == "Berhasil") {
            EXPECT_EQ(o.position(), Vec3(1, 2, 3));
        }
    });
}

TEST_F(PlayerShopTest, LevelUpgradesArePricedByLevelAndStopAtTheTop) {
    struct Case {
        const char* op;
        int StallRecord::*field;
        const char* key;
        std::vector<int> prices;  // from level 1 on; the level after the last is the top
    } cases[] = {
        {"BELI_UPGRADE_BAKSO",
         &StallRecord::BAKSOSUDAHLEVELBERAPA,
         "BAKSOSUDAHLEVELBERAPA",
         {50000, 100000, 150000, 200000, 250000}},
        {"BELI_UPGRADE_KECEPATANMASAK",
         &StallRecord::KECEPATANMASAKLEVELBERAPA,
         "KECEPATANMASAKLEVELBERAPA",
         {20000, 40000, 60000, 80000, 100000}},
        {"BELI_UPGRADE_LEVEL_MEJA", &StallRecord::MEJALEVELBERAPA, "MEJALEVELBERAPA", {80000, 125000, 250000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.op);
        const auto* op = shop->type().op(c.op);
        // Level 1 pairs with the first price, so prices[i] is the cost of going from level i + 1
        // to i + 2.
        r().*c.field = 1;
        for (std::size_t i = 0; i < c.prices.size(); ++i) {
            const int level = static_cast<int>(i) + 1;
            r().UANG = c.prices[i] - 1;
            op->call(*shop, {});
            EXPECT_EQ(r().*c.field, level);
            // The spare 7 shows that exactly the price is taken: 50007 less 50000 leaves 7.
            r().UANG = c.prices[i] + 7;
            op->call(*shop, {});
            EXPECT_EQ(r().*c.field, level + 1);
            EXPECT_EQ(r().UANG, 7);
            EXPECT_EQ(prefs().get_int(c.key, 0), level + 1);
        }
        const int notices = count("Kurang") + count("Berhasil");
        // With five prices the top is level 6, and with three it is level 4. Levels 0 and 7 have
        // no price at all and must be left alone too. A million covers every price listed, so
        // money cannot be the reason for the refusal.
        for (int top : {static_cast<int>(c.prices.size()) + 1, 0, 7}) {
            r().*c.field = top;
            r().UANG = 1000000;
            op->call(*shop, {});
            EXPECT_EQ(r().*c.field, top);
            EXPECT_EQ(r().UANG, 1000000);
        }
        EXPECT_EQ(count("Kurang") + count("Berhasil"), notices) << "the top level shows no notice";
    }
}

TEST_F(PlayerShopTest, OutfitUpgradeUpToTwelveThenNotEnoughMoney) {
    // 299999 in all: eleven purchases at 25000 take 275000 and leave 24999, one short of a
    // twelfth.
    r().UANG = 25000 * 11 + 24999;
    for (int i = 0; i < 11; ++i) shop->BELI_UPGRADE_LEVEL_BAJU();
    EXPECT_EQ(r().maksimalSKINPLAYER, 12);
    EXPECT_EQ(r().UANG, 24999);
    EXPECT_EQ(prefs().get_int("maksimalSKINPLAYER", 0), 12);
    r().UANG = 1000000;
    shop->BELI_UPGRADE_LEVEL_BAJU();
    EXPECT_EQ(r().maksimalSKINPLAYER, 12);
    EXPECT_EQ(r().UANG, 1000000);
    // At level 12 the "Kurang" notice appears even with a million in hand, unlike the level
    // upgrades above, which show nothing at their top.
    EXPECT_EQ(count("Kurang"), 1);
    // Back below the cap, so this refusal comes from the money alone.
    r().maksimalSKINPLAYER = 3;
    r().UANG = 24999;
    shop->BELI_UPGRADE_LEVEL_BAJU();
    EXPECT_EQ(r().maksimalSKINPLAYER, 3);
    EXPECT_EQ(count("Kurang"), 2);
}

}  // namespace
}  // namespace kedai::test
