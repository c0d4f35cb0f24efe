/*
 * Drives the zoom and pan of an orthographic camera that looks straight down, using scripted
 * touches and wheel values. Both tests load the scene, queue events by frame number, then step to
 * chosen frames and read the camera in between.
 */
#include <gtest/gtest.h>

#include "engine/components/Rendering.h"
#include "input/CameraZoomInOut.h"
#include "input/InputFixture.h"

namespace kedai {
namespace {

using CameraZoomInOutTest = test::InputFixture;

const char* const kScene = R"({"name": "t", "objects": [
  {"name": "Cam", "position": [0, 10, 0], "rotation": [90, 0, 0],
   "components": [{"type": "Camera", "orthographic": true, "orthographic_size": 5, "is_main": true},
                  {"type": "CameraZoomInOut"}]}]})";

TEST_F(CameraZoomInOutTest, ZoomIsHeldFromOneToEight) {
    load(kScene);
    auto* cam = component<Camera>("Cam");
    // Two fingers move apart by 400 pixels per frame: 4 units of zoom in each time.
    script(nlohmann::json::parse(R"([
      {"frame": 1, "pointer": "down", "id": 1, "pos": [900, 540]},
      {"frame": 1, "pointer": "down", "id": 2, "pos": [1020, 540]},
      {"frame": 2, "pointer": "move", "id": 1, "pos": [700, 540]},
      {"frame": 2, "pointer": "move", "id": 2, "pos": [1220, 540]},
      {"frame": 3, "pointer": "move", "id": 1, "pos": [500, 540]},
      {"frame": 3, "pointer": "move", "id": 2, "pos": [1420, 540]},
      {"frame": 4, "pointer": "up", "id": 1, "pos": [500, 540]},
      {"frame": 4, "pointer": "up", "id": 2, "pos": [1420, 540]},
      {"frame": 5, "axis": "Mouse ScrollWheel", "value": -2.5},
      {"frame": 7, "axis": "Mouse ScrollWheel", "value": -100}])"));
    // The gap between the fingers grows from 120 to 520 pixels, so the size falls from 5 to 5 - 4
    // = 1, exactly the lower limit.
    step(2);
    EXPECT_FLOAT_EQ(cam->orthographic_size, 1.0f);
    step(3);
    // Frame 3 asks for 4 more units and is held at 1. The surplus is not stored: the wheel's -2.5
    // in frame 5 gives 1 + 2.5 = 3.5.
    EXPECT_FLOAT_EQ(cam->orthographic_size, 3.5f);
    step(1);
    EXPECT_FLOAT_EQ(cam->orthographic_size, 3.5f);  // the wheel lasts one frame
    step(1);
    EXPECT_FLOAT_EQ(cam->orthographic_size, 8.0f);
}

TEST_F(CameraZoomInOutTest, OneFingerPanKeepsTheTouchedPointUnderIt) {
    load(kScene);
    script(nlohmann::json::parse(R"([
      {"frame": 1, "pointer": "down", "id": 0, "pos": [960, 540]},
      {"frame": 2, "pointer": "move", "id": 0, "pos": [1068, 540]},
      {"frame": 5, "pointer": "up", "id": 0, "pos": [1068, 540]}])"));
    step(2);
    // 108 pixels of a 1080-pixel view 10 units high: the camera moves 1 unit against the finger.
    Object* cam = find("Cam");
    EXPECT_NEAR(cam->position().x, -1.0f, 1e-4f);
    // Frames 3 and 4 hold the finger still and frame 5 lifts it; neither may shift the camera
    // further.
    step(4);
    EXPECT_NEAR(cam->position().x, -1.0f, 1e-4f);
    EXPECT_NEAR(cam->position().y, 10.0f, 1e-4f);
}

}  // namespace
}  // namespace kedai
