/*
 * Loads the two-character level and checks that a switch moves three things together: the PLAYER
 * tag, the enabled controller and the enabled AI component. One step runs after each switch before
 * the check, and the switch back starts from the state the first one left.
 */
#include <gtest/gtest.h>

#include "player/GANTI_PLAYER.h"
#include "player/PlayerControlFps.h"
#include "player/Player_AI_mode.h"
#include "support/GameFixture.h"

namespace kedai::test {
namespace {

// The two-character sample level: switching hands the controller and the partner role over.
class GantiPlayerTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        game->load(std::string(KEDAI_SOURCE_DIR) + "/scenes/level2.json");
        step(2);
    }
    // Checks both characters, because a half-done switch could leave two controllers or two AI
    // components enabled; the tag lookup must also resolve to the controlled one.
    void expect_controlled(const std::string& mine, const std::string& other) {
        SCOPED_TRACE(mine);
        EXPECT_EQ(find(mine)->tag(), "PLAYER");
        EXPECT_EQ(find(other)->tag(), "Untagged");
        EXPECT_TRUE(component<PlayerControlFps>(mine)->enabled());
        EXPECT_FALSE(component<Player_AI_mode>(mine)->enabled());
        EXPECT_FALSE(component<PlayerControlFps>(other)->enabled());
        EXPECT_TRUE(component<Player_AI_mode>(other)->enabled());
        EXPECT_EQ(game->world().find_with_tag("PLAYER"), find(mine));
    }
};

TEST_F(GantiPlayerTest, SwitchesBothWays) {
    expect_controlled("Player", "Player2");
    auto* sw = component<GANTI_PLAYER>("Switch");
    sw->GANTI_ke_player_2();
    step(1);
    expect_controlled("Player2", "Player");
    EXPECT_TRUE(component<PlayerControlFps>("Player2")->SCRIPT_SEDANG_AKTIF) << "the newly enabled controller started";
    sw->GANTI_ke_player_1();
    step(1);
    expect_controlled("Player", "Player2");
}

}  // namespace
}  // namespace kedai::test
