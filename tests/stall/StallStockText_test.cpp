#include "stall/StallStockText.h"

#include "support/GameFixture.h"

namespace kedai::test {

using StallStockTextTest = GameFixture;

// The HUD's stock line follows the stall record: the six kinds, then the four extras; a
// negative count (cooking does not check stock) shows as it is.
TEST_F(StallStockTextTest, ShowsEveryCountAsTheRecordHasIt) {
    load_scene(nlohmann::json::parse(R"({"objects": [{"name": "Stok", "components": [
        {"type": "Text"}, {"type": "StallStockText"}]}]})"));
    step(1);
    auto* text = component<Text>("Stok");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "BAKSO 10 / 2 / 2 / 2 / 2 / 2\nTOGE 15  BIHUN 15  MIE 15  PANGSIT 15");
    auto& s = records().PlayerInventory;
    s.stokBAKSO3 = 7;
    s.stokPANGSIT = -1;
    step(1);
    EXPECT_EQ(text->text, "BAKSO 10 / 2 / 7 / 2 / 2 / 2\nTOGE 15  BIHUN 15  MIE 15  PANGSIT -1");
}

}  // namespace kedai::test
