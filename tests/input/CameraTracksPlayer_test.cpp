/*
 * Runs the camera followers in small JSON scenes and checks where they stand after a counted
 * number of 1/60 s frames. The two position tests put both trackers through the same steps, with a
 * fresh scene for each, so the trackers must behave alike. Objects are looked up again after each
 * load because the scene is new.
 */
#include <gtest/gtest.h>

#include "input/CameraTracksPlayer.h"
#include "input/FollowPosisiTarget.h"
#include "input/FollowRotasiTarget.h"
#include "input/InputFixture.h"
#include "input/followtarget.h"

namespace kedai {
namespace {

using CameraRigTest = test::InputFixture;

// Both trackers: the one that finds "PLAYER" and the one given its target.
const char* const kTrackers[] = {
    R"({"type": "CameraTracksPlayer", "dampTime": 0.3})",
    R"({"type": "FollowPosisiTarget", "dampTime": 0.3, "player_go": {"object": "Player"}})",
};

std::string rig(const char* tracker, const char* cam_pos) {
    return std::string(R"({"name": "t", "objects": [
      {"name": "Player", "tag": "PLAYER"},
      {"name": "Cam", "position": )") +
           cam_pos + R"(, "components": [)" + tracker + "]}]}";
}

TEST_F(CameraRigTest, TrackerWaitsForItsSearchThenLagsBehindThePlayer) {
    for (const char* tracker : kTrackers) {
        load(rig(tracker, "[0, 10, -10]"));
        Object* player = find("Player");
        Object* cam = find("Cam");
        step(1);
        player->set_position({5, 0, 0});
        step(5);  // 0.1 s has not passed since the start
        EXPECT_EQ(cam->position(), Vec3(0, 10, -10)) << tracker;
        step(2);
        // Offsets were taken from where both stood at the search: the camera stays.
        EXPECT_NEAR(cam->position().x, 0, 1e-4f) << tracker;
        // The search saw the player at x 5 and the camera at x 0, an offset of -5. With the player
        // at 8 the goal is 8 - 5 = 3, approached over several frames.
        player->set_position({8, 0, 0});
        step(1);
        EXPECT_GT(cam->position().x, 0.0f) << tracker;
        EXPECT_LT(cam->position().x, 3.0f) << tracker;
        run_for(3);
        EXPECT_NEAR(cam->position().x, 3.0f, 1e-2f) << tracker;
        EXPECT_NEAR(cam->position().y, 10.0f, 1e-5f) << tracker;
        EXPECT_NEAR(cam->position().z, -10.0f, 1e-3f) << tracker;
    }
}

TEST_F(CameraRigTest, TrackerHoldsStillWithinDistanceOne) {
    for (const char* tracker : kTrackers) {
        load(rig(tracker, "[0.5, 0, 0]"));
        step(10);
        // The ten frames before this let the search pass. The move leaves 0.9 in x and 0.3 in z
        // between camera and player, about 0.95 in all, just under the limit of 1.
        find("Player")->set_position({-0.4f, 0, 0.3f});
        step(30);
        EXPECT_EQ(find("Cam")->position(), Vec3(0.5f, 0, 0)) << tracker;
    }
}

TEST_F(CameraRigTest, RotationFollowersTurnTowardTheTargetEachFrame) {
    for (const char* type : {"FollowRotasiTarget", "followtarget"}) {
        load(std::string(R"({"name": "t", "objects": [{"name": "T", "rotation": [0, 90, 0]},
          {"name": "F", "components": [{"type": ")") +
             type + R"(", "target": {"object": "T"}}]}]})");
        step(1);
        // One frame turns by 9/60 of the way (about 13.5 degrees of 90).
        const float first = find("F")->euler().y;
        EXPECT_GT(first, 10.0f) << type;
        EXPECT_LT(first, 17.0f) << type;
        // The angle left shrinks to 0.85 of itself per frame, so 120 frames bring it well within
        // 0.1 degrees.
        run_for(2);
        EXPECT_NEAR(find("F")->euler().y, 90.0f, 0.1f) << type;
    }
}

}  // namespace
}  // namespace kedai
