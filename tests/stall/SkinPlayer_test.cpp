/*
 * Checks that outfit buttons unlock with the record, that a click changes the outfit drawn, and
 * that the score text and shop lock follow the high score. The scene pairs four buttons with four
 * meshes, numbered 1 to 4. Tests change the shared records and step a frame before reading the
 * buttons or meshes back.
 */
#include "stall/SkinPlayer.h"

#include "stall/playerShopUnlock.h"
#include "stall/playerUi.h"
#include "support/GameFixture.h"

namespace kedai::test {
namespace {

class SkinPlayerTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        nlohmann::json objects = nlohmann::json::array();
        for (int n = 1; n <= 4; ++n) {
            // Each button's click calls GANTIBAJU on the SkinPlayer of the same object, so the
            // number set there is the outfit chosen.
            objects.push_back(
                {{"name", "Btn" + std::to_string(n)},
                 {"components",
                  {{{"type", "Button"},
                    {"on_click", {{{"object", "Btn" + std::to_string(n)}, {"component", "SkinPlayer"}, {"call", "GANTIBAJU"}}}}},
                   {{"type", "SkinPlayer"}, {"iniNOMOR", n}, {"inibutton", true}}}}});
            objects.push_back({{"name", "Mesh" + std::to_string(n)},
                               {"components", {{{"type", "Renderer"}}, {{"type", "SkinPlayer"}, {"iniNOMOR", n}}}}});
        }
        objects.push_back({{"name", "Score"}, {"components", {{{"type", "Text"}}, {{"type", "playerUi"}, {"iniSCORE", true}}}}});
        // Starts inactive so that a test can set the score first and then switch it on.
        objects.push_back(
            {{"name", "Lock"}, {"active", false}, {"components", {{{"type", "playerShopUnlock"}, {"scoreharusberapa", 50}}}}});
        load_scene({{"name", "skins"}, {"objects", objects}});
    }
    // One digit per button, from 1 to 4: "1110" means the first three can be clicked.
    std::string clickable() {
        std::string s;
        for (int n = 1; n <= 4; ++n) s += component<Button>("Btn" + std::to_string(n))->interactable ? '1' : '0';
        return s;
    }
    std::string drawn() {
        std::string s;
        for (int n = 1; n <= 4; ++n) s += component<Renderer>("Mesh" + std::to_string(n))->visible ? '1' : '0';
        return s;
    }
};

TEST_F(SkinPlayerTest, UnlockedButtonsAndOneDrawnOutfit) {
    step(2);
    EXPECT_EQ(clickable(), "1000");
    EXPECT_EQ(drawn(), "1000");
    // Only the record changes here; the buttons catch up in the next frame.
    records().PlayerInventory.maksimalSKINPLAYER = 3;
    step(1);
    EXPECT_EQ(clickable(), "1110");
    component<Button>("Btn2")->click();
    // The record and the preference change within the click itself, while the meshes need a frame
    // more.
    EXPECT_EQ(records().PlayerInventory.skinPLAYER, 2);
    EXPECT_EQ(prefs().get_int("skinPLAYER", 0), 2);
    step(1);
    EXPECT_EQ(drawn(), "0100");
    EXPECT_FALSE(component<Button>("Btn4")->click());
}

TEST_F(SkinPlayerTest, ScoreTextAndShopLock) {
    records().PlayerSave.highscoresave = 49;
    step(2);
    EXPECT_EQ(component<Text>("Score")->text, "Score : 49");
    find("Lock")->set_active(true);
    EXPECT_TRUE(find("Lock")->active_self()) << "49 is below 50";
    // Switched off and on again so that the lock meets the new score as it is enabled. No frame is
    // stepped in between: at 50 it is already off when set_active returns.
    find("Lock")->set_active(false);
    records().PlayerSave.highscoresave = 50;
    find("Lock")->set_active(true);
    EXPECT_FALSE(find("Lock")->active_self());
}

}  // namespace
}  // namespace kedai::test
