/*
 * Checks a three-page panel by its page counter and by which page objects are active, both before
 * and after next and previous presses.
 */
#include "support/GameFixture.h"

#include "ui/panelselectlevel.h"

namespace kedai::test {
namespace {

class PanelSelectLevelTest : public GameFixture {
protected:
    panelselectlevel* panel = nullptr;
    void SetUp() override {
        GameFixture::SetUp();
        // Pages 1 and 3 start active together, a mix the tested presses never leave, so a panel
        // that touched its pages early would show.
        load_scene(nlohmann::json::parse(R"({"name": "select", "objects": [
            {"name": "Page1"}, {"name": "Page2", "active": false}, {"name": "Page3"},
            {"name": "Panel", "components": [{"type": "panelselectlevel",
                "level1": {"object": "Page1"}, "level2": {"object": "Page2"}, "level3": {"object": "Page3"}}]}]})"));
        panel = component<panelselectlevel>("Panel");
    }
    // Joins the numbers of the active pages, so "13" means two at once and a one-digit match also
    // proves the others are off.
    std::string shown() {
        std::string s;
        for (int p = 1; p <= 3; ++p)
            if (find("Page" + std::to_string(p))->active_self()) s += std::to_string(p);
        return s;
    }
};

TEST_F(PanelSelectLevelTest, PagesKeepSceneActivityUntilFirstPress) {
    step(3);
    EXPECT_EQ(shown(), "13");
}

TEST_F(PanelSelectLevelTest, NextAndPreviousWrapBothWays) {
    struct Case {
        bool next;
        // Presses build on each other: 1 back gives 3, and 3 forward gives 1.
        int page;
    } presses[] = {{false, 3}, {false, 2}, {false, 1}, {true, 2}, {true, 3}, {true, 1}, {false, 3}, {true, 1}};
    for (const auto& c : presses) {
        c.next ? panel->TAMBAH() : panel->KURANGI();
        EXPECT_EQ(panel->inilevel, c.page);
        EXPECT_EQ(shown(), std::to_string(c.page));
    }
    // Pages 4 and 5 are unused with three pages and need no reference.
    EXPECT_FALSE(game->log().contains("is empty"));
}

}  // namespace
}  // namespace kedai::test
