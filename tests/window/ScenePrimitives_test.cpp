#include "app/window/WorldRenderer.h"
#include "support/GameFixture.h"

namespace kedai::test {

using ScenePrimitivesTest = GameFixture;

// What the window draws for each kind of object: shapes from solid colliders, else the
// renderer's mesh; nothing for triggers, hidden renderers, the sky and UI.
TEST_F(ScenePrimitivesTest, ObjectsBecomeTheirPrimitives) {
    load_scene(nlohmann::json::parse(R"({"objects": [
      {"name": "Ground", "tag": "TANAH", "components": [{"type": "BoxCollider", "size": [6, 1, 12]},
                                                          {"type": "Renderer", "mesh": "box"}]},
      {"name": "Coin", "position": [0, 1, 0], "components": [{"type": "Renderer", "mesh": "sphere", "color": [1, 1, 0, 1]}]},
      {"name": "Ghost", "tag": "ENEMY", "components": [{"type": "CapsuleCollider", "radius": 0.5, "height": 3}],
       "children": [{"name": "Eye", "components": [{"type": "Renderer", "mesh": "sphere"}]}]},
      {"name": "Zone", "components": [{"type": "BoxCollider", "is_trigger": true}]},
      {"name": "Hidden", "components": [{"type": "BoxCollider"}, {"type": "Renderer", "visible": false}]},
      {"name": "Off", "active": false, "components": [{"type": "BoxCollider"}]},
      {"name": "Sky", "components": [{"type": "Renderer", "mesh": "sphere", "material": "sky"}]},
      {"name": "Post", "components": [{"type": "Renderer", "mesh": "cylinder", "color": [1, 0, 0, 1]}]},
      {"name": "Lava", "components": [{"type": "BoxCollider", "size": [8, 1, 4], "is_trigger": true},
                                      {"type": "Renderer", "color": [1, 0.4, 0, 1]}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Panel", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "BoxCollider"}]}]}
    ]})"));
    ScenePrimitives p;
    gather_primitives(game->world(), p);
    ASSERT_EQ(p.boxes.size(), 2u);
    EXPECT_EQ(Vec3(p.boxes[0].model[0]), Vec3(6, 0, 0));  // the collider's size, not the unit mesh
    EXPECT_EQ(p.boxes[0].color, tag_color("TANAH"));
    // A renderer on a trigger volume shows the volume, in the renderer's colour.
    EXPECT_EQ(Vec3(p.boxes[1].model[0]), Vec3(8, 0, 0));
    EXPECT_EQ(p.boxes[1].color, Vec4(1, 0.4f, 0, 1));
    ASSERT_EQ(p.cylinders.size(), 1u);
    EXPECT_EQ(p.cylinders[0].color, Vec4(1, 0, 0, 1));
    ASSERT_EQ(p.spheres.size(), 3u);
    EXPECT_EQ(p.spheres[0].color, Vec4(1, 1, 0, 1));
    EXPECT_EQ(p.spheres[0].shape, Vec2(0.5f, 0));
    EXPECT_EQ(p.spheres[1].shape, Vec2(0.5f, 1.0f));    // a capsule: its straight part is 3 - 2 * 0.5 long
    EXPECT_EQ(p.spheres[2].color, tag_color("ENEMY"));  // an untagged part takes its owner's colour
    // The first-person body the camera sits in is left out.
    drop_around(p, Vec3(0, 0.5f, 0));
    EXPECT_EQ(p.spheres.size(), 2u);
    EXPECT_EQ(p.boxes.size(), 2u);
    drop_around(p, Vec3(0, 0, 0));
    EXPECT_TRUE(p.boxes.empty());
    EXPECT_TRUE(p.cylinders.empty());
}

}  // namespace kedai::test
