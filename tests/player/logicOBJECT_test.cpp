/*
 * Loads small JSON scenes holding a logicOBJECT marker and checks its two roles: publishing its
 * position into a numbered entry of the PlayerSave record, and acting as a checkpoint. State that
 * a test starts from, in prefs or in the record, is set before load_scene(). touch() then delivers
 * the player's contact directly, and its effect is read after a step(). A checkpoint's state shows
 * both in savecheckpoint and in prefs, where 100 means reached.
 */
#include "player/logicOBJECT.h"

#include <string>
#include <vector>

#include "core/Records.h"
#include "engine/components/Physics.h"
#include "engine/components/Rendering.h"
#include "support/GameFixture.h"

namespace kedai::test {
namespace {

using nlohmann::json;

class LogicObjectTest : public GameFixture {
protected:
    // A marker at `pos` whose number comes from the name of the object "Part" (`part_name`).
    json marker_scene(const std::string& part_name, json pos, json marker_fields = json::object()) {
        // Merged last, so a test can preset or override members of the component.
        json marker = {{"type", "logicOBJECT"}, {"object_part", {{"object", part_name}}}};
        marker.update(marker_fields);
        return {{"name", "lvl"},
                {"objects",
                 {{{"name", part_name}, {"components", json::array()}},
                  {{"name", "Marker"}, {"position", pos}, {"components", {marker}}}}}};
    }
    // A checkpoint marker at world (1.5, 0.1, -3) with its trigger, animator and checkpoint
    // object, and a player `player_x` units along x from it (contacts are sent by touch()).
    json checkpoint_scene(float player_x = 30) {
        // The patch replaces the position of object 3, the Player, so the order of the top-level
        // objects matters. The marker sits at Course x 1 plus its own 0.5, hence the 1.5: the
        // default 30 puts the player at x 31.5.
        return json::parse(R"({
          "name": "lvl",
          "objects": [
            { "name": "Part", "components": [] },
            { "name": "Course", "position": [1, 0, 0], "children": [
              { "name": "Marker", "position": [0.5, 0.1, -3], "components": [
                { "type": "SphereCollider", "radius": 1, "is_trigger": true },
                { "type": "Animator" },
                { "type": "logicOBJECT", "iniCHECKPOINT": true,
                  "object_part": {"object": "Part"}, "checkpointOBJ": {"object": "Flag"} } ] } ] },
            { "name": "Flag", "components": [] },
            { "name": "Player", "tag": "PLAYER", "position": [0, 0, 0], "components": [
              { "type": "Rigidbody", "use_gravity": false, "is_kinematic": true },
              { "type": "SphereCollider", "radius": 0.5, "is_trigger": true } ] }
          ]})")
            .patch(
                json::array({{{"op", "replace"}, {"path", "/objects/3/position"}, {"value", {1.5f + player_x, 0.1f, -3.0f}}}}));
    }
    // Scene name and world coordinates are joined without separators: "save", "lvl", "1.5", "0.1",
    // "-3". Renaming the scene or moving Course or Marker changes the key.
    static constexpr const char* kKey = "savelvl1.50.1-3";
    void touch() { game->world().dispatch_contact(*find("Course/Marker"), *find("Player"), ContactKind::TriggerEnter); }
    bool flag_active() { return find("Flag")->active_self(); }
    SphereCollider* trigger() { return component<SphereCollider>("Course/Marker"); }
    Animator* anim() { return component<Animator>("Course/Marker"); }
};

// The digits of the name are joined into one number, so "1 jump 2" gives 12. Numbers 1 and 50
// still select an entry, while 0 and 51 reach nomorposisi but write nothing. With no digits, or a
// number too big for an int, the preset 7 stays and entry 7 is not written either.
TEST_F(LogicObjectTest, NumberFromTheLinkedNameSelectsTheTableEntry) {
    struct Case {
        std::string name;
        int entry;        // 0 = nothing written
        int nomorposisi;  // after activation (preset 7)
    };
    const std::vector<Case> cases = {
        {"Pos12", 12, 12}, {"1 jump 2", 12, 12}, {"part_007", 7, 7}, {"p50", 50, 50},          {"p1", 1, 1},
        {"51", 0, 51},     {"0", 0, 0},          {"marker", 0, 7},   {"99999999999999", 0, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        make_game();
        auto& save = records().PlayerSave;
        save.posisi.fill(-1.0f);
        load_scene(marker_scene(c.name, {3, 4, 5}, {{"nomorposisi", 7}, {"posisinya", {9, 9, 9}}}));
        auto* m = component<logicOBJECT>("Marker");
        EXPECT_EQ(m->nama, c.name);
        EXPECT_EQ(m->nomorposisi, c.nomorposisi);
        // Walks the whole table against the -1 fill, so a write to a wrong entry fails as surely
        // as a missing one.
        for (int n = 1; n <= PlayerSaveRecord::kPositionCount; ++n) {
            const bool mine = n == c.entry;
            ASSERT_EQ(save.posisi_x(n), mine ? 3.0f : -1.0f) << "entry " << n;
            ASSERT_EQ(save.posisi_y(n), mine ? 4.0f : -1.0f) << "entry " << n;
            ASSERT_EQ(save.posisi_z(n), mine ? 5.0f : -1.0f) << "entry " << n;
        }
        EXPECT_EQ(m->posisinya, c.entry ? Vec3(3, 4, 5) : Vec3(9, 9, 9));
    }
}

TEST_F(LogicObjectTest, ReactivationPublishesTheNewPosition) {
    load_scene(marker_scene("Pos12", {3, 4, 5}));
    Object* marker = find("Marker");
    marker->set_active(false);
    marker->set_position({-2, 0.5f, 8});
    auto& save = records().PlayerSave;
    // The move made while inactive has not reached the record; the activation below publishes it.
    EXPECT_EQ(save.posisi_x(12), 3.0f);
    marker->set_active(true);
    EXPECT_EQ(Vec3(save.posisi_x(12), save.posisi_y(12), save.posisi_z(12)), Vec3(-2, 0.5f, 8));
}

TEST_F(LogicObjectTest, ReachingStoresTheKeyOfSceneAndWorldPosition) {
    load_scene(checkpoint_scene());
    auto* m = component<logicOBJECT>("Course/Marker");
    EXPECT_EQ(m->checkpoint_key(), kKey);
    step(2);
    EXPECT_EQ(m->savecheckpoint, 1);
    EXPECT_FALSE(prefs().has_key(kKey));
    game->world().dispatch_contact(*find("Course/Marker"), *find("Flag"), ContactKind::TriggerEnter);  // untagged: ignored
    EXPECT_EQ(m->savecheckpoint, 1);
    touch();
    step(1);
    EXPECT_EQ(m->savecheckpoint, 100);
    EXPECT_EQ(prefs().get_int(kKey, -1), 100);
    EXPECT_FALSE(trigger()->enabled());
    EXPECT_FALSE(flag_active());
    // The distance rule decides the animation every frame, also once reached.
    EXPECT_TRUE(anim()->enabled());
}

TEST_F(LogicObjectTest, ReachedCheckpointStartsHiddenAndReturnsAfterTheFinish) {
    prefs().set_int(kKey, 100);
    load_scene(checkpoint_scene());
    auto* m = component<logicOBJECT>("Course/Marker");
    step(5);
    EXPECT_EQ(m->savecheckpoint, 100);
    EXPECT_FALSE(trigger()->enabled());
    EXPECT_FALSE(flag_active());

    // A finish turns a reached checkpoint back: the stored 100 becomes 0, and trigger and flag
    // return. The finish flag is lowered before the touch, so the second reach is tested in
    // ordinary play.
    records().PlayerControlFps.PLAYERSUDAHFINISH = true;
    step(1);
    EXPECT_EQ(prefs().get_int(kKey, -1), 0);
    EXPECT_TRUE(trigger()->enabled());
    EXPECT_TRUE(flag_active());
    records().PlayerControlFps.PLAYERSUDAHFINISH = false;
    touch();
    step(1);
    EXPECT_EQ(prefs().get_int(kKey, -1), 100);
    EXPECT_FALSE(flag_active());
}

TEST_F(LogicObjectTest, FreshOrResetStateShowsTheCheckpoint) {
    // None of these values counts as reached: even 50 is loaded unchanged and leaves trigger and
    // flag on.
    for (int stored : {0, 1, 50}) {
        SCOPED_TRACE(stored);
        make_game();
        prefs().set_int(kKey, stored);
        load_scene(checkpoint_scene());
        step(2);
        EXPECT_EQ(component<logicOBJECT>("Course/Marker")->savecheckpoint, stored);
        EXPECT_TRUE(trigger()->enabled());
        EXPECT_TRUE(flag_active());
    }
}

TEST_F(LogicObjectTest, AnimationRunsWithin55Units) {
    // The limit is inclusive. 55 is exact in float here, as 1.5 + 55 = 56.5 and y and z equal the
    // marker's, so that case sits right on the edge and 55.01 just beyond it.
    const std::vector<std::pair<float, bool>> cases = {{10, true}, {55, true}, {55.01f, false}, {200, false}};
    for (auto [distance, on] : cases) {
        SCOPED_TRACE(distance);
        make_game();
        load_scene(checkpoint_scene(distance));
        step(2);
        EXPECT_EQ(anim()->enabled(), on);
        // Moving across the edge flips it in the next frame.
        find("Player")->set_position(find("Course/Marker")->position() + Vec3(on ? 56 : 54, 0, 0));
        step(1);
        EXPECT_EQ(anim()->enabled(), !on);
    }
}

}  // namespace
}  // namespace kedai::test
