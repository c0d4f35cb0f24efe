/*
 * Checks one component in its two roles: on a select screen it labels and enables a level button,
 * and in a level scene it keeps only the group of the chosen level. The two roles meet in the
 * preference store. A button reads "level" plus its number to decide whether it is unlocked,
 * selecting writes "selectlevel" and loads the named scene after a delay, and each group there
 * compares its own number with that value. Unlock values therefore have to be stored before the
 * buttons become active.
 */
#include "support/GameFixture.h"

#include "engine/components/Ui.h"
#include "ui/aktiflevelberapa.h"

namespace kedai::test {
namespace {

using nlohmann::json;

// The label starts as "-", which is neither a number nor "?", so either result proves that the
// component wrote it.
json level_button(int n) {
    const std::string s = std::to_string(n);
    return json::parse(R"({"name": "Level)" + s + R"(", "components": [{"type": "Button"},
        {"type": "aktiflevelberapa", "selectlevelberapa": )" +
                       s + R"(, "inilevelberapa": ")" + s + R"(",
         "LEVELSELECT_ui": true, "namascene": "course"}],
        "children": [{"name": "Label", "components": [{"type": "Text", "text": "-"}]}]})");
}

// The Course child starts inactive. Finding it active later shows that the matching group switched
// on its ALLOBJECT, not merely that the group survived.
json level_group(int n) {
    const std::string s = std::to_string(n);
    return json::parse(R"({"name": "Group)" + s + R"(", "components": [{"type": "aktiflevelberapa",
        "selectlevelberapa": )" +
                       s + R"(, "LEVELingame": true, "ALLOBJECT": {"object": "Group)" + s + R"(/Course"}}],
        "children": [{"name": "Course", "active": false}]})");
}

class LevelSelectTest : public GameFixture {
protected:
    // A game file with the select screen and a level scene holding three level groups.
    void load_game() {
        // The select scene is listed first in the game file, and it is the one running once the
        // game has loaded.
        json select = {{"name", "select"}, {"objects", {level_button(1), level_button(2), level_button(3)}}};
        json course = {{"name", "course"}, {"objects", {level_group(1), level_group(2), level_group(3)}}};
        write_file("select.json", select.dump());
        write_file("course.json", course.dump());
        game->load(write_file("game.json", R"({"scenes": ["select", "course"]})"));
    }
};

TEST_F(LevelSelectTest, ButtonShowsNumberOnlyWhenUnlockValueMatches) {
    // level1 = 1 unlocked; level2 absent; level3 stored with another level's value.
    prefs().set_int("level1", 1);
    // A level counts as unlocked only if the stored value equals its own number, so a 2 under
    // "level3" leaves it locked.
    prefs().set_int("level3", 2);
    load_game();
    struct Case {
        const char* path;
        const char* text;
        bool interactable;
    } cases[] = {{"Level1", "1", true}, {"Level2", "?", false}, {"Level3", "?", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(component<Text>(std::string(c.path) + "/Label")->text, c.text);
        EXPECT_EQ(component<Button>(c.path)->interactable, c.interactable);
    }
    // A click on a locked button has to report that it did nothing.
    EXPECT_FALSE(component<Button>("Level2")->click());
}

TEST_F(LevelSelectTest, LevelOneIsUnlockedOnAFirstLaunchBeforeAnyKeyIsStored) {
    load_game();
    // No key has been written at this point, so level 1 opens without relying on a stored value.
    EXPECT_FALSE(prefs().has_key("level1"));
    EXPECT_EQ(component<Text>("Level1/Label")->text, "1");
    EXPECT_TRUE(component<Button>("Level1")->interactable);
    EXPECT_EQ(component<Text>("Level2/Label")->text, "?");
}

TEST_F(LevelSelectTest, ButtonReadsUnlockAtEachActivation) {
    load_game();
    EXPECT_EQ(component<Text>("Level2/Label")->text, "?");
    prefs().set_int("level2", 2);
    // The store changed after the button had read it. Switching the object off and on makes it
    // read again.
    find("Level2")->set_active(false);
    find("Level2")->set_active(true);
    EXPECT_EQ(component<Text>("Level2/Label")->text, "2");
}

TEST_F(LevelSelectTest, SelectStoresLevelAndLoadsOnlyItsGroupHalfASecondLater) {
    prefs().set_int("level2", 2);
    load_game();
    component<aktiflevelberapa>("Level2")->SELECT_LEVEL();
    EXPECT_EQ(prefs().get_int("selectlevel", 0), 2);
    // The checks at 0.45 s and 0.55 s lie on either side of the half second delay.
    run_for(0.45);
    EXPECT_EQ(game->world().scene_name(), "select");
    run_for(0.1);
    ASSERT_EQ(game->world().scene_name(), "course");
    // One more frame after the scene change lets the groups compare themselves with the stored
    // choice and the others be removed.
    step();
    EXPECT_EQ(find("Group1"), nullptr);
    EXPECT_EQ(find("Group3"), nullptr);
    ASSERT_NE(find("Group2/Course"), nullptr);
    EXPECT_TRUE(find("Group2/Course")->active_in_hierarchy());
}

TEST_F(LevelSelectTest, LevelSceneWithoutAChoiceKeepsNoGroup) {
    // "selectlevel" is read with default 0, which no level group stands for.
    load_game();
    // Loading the scene directly skips SELECT_LEVEL, so "selectlevel" is never written.
    game->world().load_scene("course");
    step(2);
    for (const char* g : {"Group1", "Group2", "Group3"}) EXPECT_EQ(find(g), nullptr) << g;
}

TEST_F(LevelSelectTest, SampleScreenUnlocksLevelOneOnAFreshStoreAndPlaysTheChosenLevel) {
    game->load(KEDAI_SOURCE_DIR "/scenes/levelselect_game.json");
    step(2);
    EXPECT_EQ(component<Text>("Canvas/Pages/Page1/Level1/Label")->text, "1");
    EXPECT_EQ(component<Text>("Canvas/Pages/Page1/Level2/Label")->text, "?");
    ASSERT_TRUE(component<Button>("Canvas/Pages/Page1/Level1")->click());
    // The click starts the same half second wait, and 0.6 s is enough to pass it.
    run_for(0.6);
    ASSERT_EQ(game->world().scene_name(), "levelselect_course");
    step();
    EXPECT_TRUE(find("Level1/Course")->active_in_hierarchy());
    EXPECT_EQ(find("Level2"), nullptr);
    // Checks a far group as well as the neighbouring one, since all groups but the chosen one must
    // go.
    EXPECT_EQ(find("Level12"), nullptr);
}

}  // namespace
}  // namespace kedai::test
