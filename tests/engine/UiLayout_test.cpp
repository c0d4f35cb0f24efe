/*
 * Checks UI geometry and pointer routing against numbers worked out by hand. The layout test calls
 * place_in_parent on plain values and needs no game; the rest load a small JSON scene into a
 * fixture game with the UI installed. Pointer tests go in a fixed order: load the scene, attach a
 * Recorder to objects in it, queue events by frame number, then step and compare what arrived.
 * Screen coordinates have y pointing up and assume a 1920x1080 screen unless a test sets another
 * size.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/InputScript.h"
#include "engine/UiLayout.h"
#include "engine/UiSystem.h"
#include "engine/components/Rendering.h"
#include "engine/components/Ui.h"
#include "support/GameFixture.h"

namespace kedai {
namespace {

using nlohmann::json;

// Compares both axes with a tolerance of 1e-4, since the values come from float arithmetic. EXPECT
// rather than ASSERT lets a failure in x still report y.
void expect_vec(Vec2 got, Vec2 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
}

TEST(UiLayout, PlacesRectanglesByAnchorsPivotAndSize) {
    const UiRect parent{{-100, -50}, {200, 100}};
    struct Case {
        const char* name;
        Vec2 anchor_min, anchor_max, pivot, pos, size;
        Vec2 pivot_point, rect_min, rect_size;
    };
    // Anchors are fractions of the parent, which spans x -100..100 and y -50..50, and size is
    // added to the span between the anchors. In the bottom strip that span is 200 by 0, so size
    // (0, 30) gives 200 by 30; the pivot lies at y -50 + 10 = -40, and min.x is 0 - 0.5 * 200 =
    // -100.
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {20, 10}, {0, 0}, {-10, -5}, {20, 10}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {20, 10}, {95, 45}, {75, 35}, {20, 10}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}, {0, 0}, {-90, -45}, {180, 90}},
        {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {0, 30}, {0, -40}, {-100, -40}, {200, 30}},
        {"offset pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {10, 0}, {40, 20}, {10, 0}, {10, -20}, {40, 20}},
    };
    for (const auto& c : cases) {
        RectTransform rt;
        rt.anchor_min = c.anchor_min;
        rt.anchor_max = c.anchor_max;
        rt.pivot = c.pivot;
        rt.anchored_position = c.pos;
        rt.size = c.size;
        // The position moves the pivot, not the lower-left corner. In the top-right case the
        // anchor is (100, 50) and the pivot point (95, 45); pivot (1, 1) then puts the 20x10
        // rectangle below and left of it, at min (75, 35).
        const UiPlacement p = place_in_parent(rt, parent);
        expect_vec(p.pivot_point, c.pivot_point, std::string(c.name) + " pivot");
        expect_vec(p.rect.min, c.rect_min, std::string(c.name) + " min");
        expect_vec(p.rect.size, c.rect_size, std::string(c.name) + " size");
    }
}

// Records what a UI element receives.
class Recorder : public Component, public PointerHandler {
public:
    std::vector<std::string> got;
    std::vector<Vec2> deltas;
    void on_pointer_down(const PointerEventData& e) override { got.push_back("down"); }
    void on_drag(const PointerEventData& e) override {
        // Drags go into both lists, so got keeps the order of calls while deltas.size() counts the
        // drags.
        got.push_back("drag");
        deltas.push_back(e.delta);
    }
    void on_pointer_up(const PointerEventData& e) override { got.push_back("up"); }
};

class UiFixture : public test::GameFixture {
protected:
    void SetUp() override {
        // The base set-up comes first because install_ui is handed *game.
        GameFixture::SetUp();
        install_ui(*game);
    }
    void script(const json& events) { game->set_input_script(InputScript::from_json(events, "test")); }
    // Call this after load_scene, with the path of an object in that scene, as the result of find
    // is dereferenced directly.
    Recorder* recorder(const std::string& path) { return find(path)->add_component<Recorder>(); }
};

// Walks the mapping both ways. Panel hangs 10 units from the canvas's lower-left corner, so its
// pivot is at 10 * 2 = 20 pixels. Corner hangs on the panel's top-right, at (10 + 100) * 2 = 220
// and (10 + 50) * 2 = 120.
TEST_F(UiFixture, ScreenPointsMapThroughScaleFactorAndNesting) {
    // 1920x1080 screen, scale 2: the canvas is 960x540 units centred on the screen.
    load_scene(json::parse(R"({"name": "t", "objects": [
      {"name": "Canvas", "components": [{"type": "Canvas", "scale_factor": 2}], "children": [
        {"name": "Panel", "components": [{"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [0, 0],
                                          "pivot": [0, 0], "anchored_position": [10, 10], "size": [100, 50]}],
         "children": [
           {"name": "Corner", "components": [{"type": "RectTransform", "anchor_min": [1, 1], "anchor_max": [1, 1],
                                              "size": [10, 10]}]}]}]},
      {"name": "Loose", "components": [{"type": "RectTransform"}]}]})"));
    auto* panel = component<RectTransform>("Canvas/Panel");
    auto* corner = component<RectTransform>("Canvas/Panel/Corner");
    expect_vec(pivot_screen_point(*panel), {20, 20}, "panel pivot on screen");
    expect_vec(pivot_screen_point(*corner), {220, 120}, "corner pivot on screen");
    Vec2 local;
    ASSERT_TRUE(screen_point_to_local_point(*panel, {220, 120}, nullptr, local));
    expect_vec(local, {100, 50}, "panel local");
    // Going back, the offset from the pivot is divided by the scale: (230 - 220) / 2 = 5 and (100
    // - 120) / 2 = -10. Local coordinates start at the element's pivot, not at its corner.
    ASSERT_TRUE(screen_point_to_local_point(*corner, {230, 100}, nullptr, local));
    expect_vec(local, {5, -10}, "corner local");
    expect_vec(local_rect(*corner).min, {-5, -5}, "corner rect");
    // Loose has no Canvas above it, so there is nothing to map through and the call reports false.
    EXPECT_FALSE(screen_point_to_local_point(*component<RectTransform>("Loose"), {0, 0}, nullptr, local));
}

// A canvas scales to its reference resolution: by height, by width, or blended in log space;
// a reference of 0 leaves the scale factor alone, and the scale factor multiplies either way.
TEST_F(UiFixture, CanvasScalesToItsReferenceResolution) {
    load_scene(json::parse(R"({"name": "t", "objects": [{"name": "Canvas", "components": [{"type": "Canvas"}]}]})"));
    auto* c = component<Canvas>("Canvas");
    struct Case {
        Vec2 screen, reference;
        float match, scale_factor, scale;
    };
    // For a 2400x1080 screen the width ratio is 2400 / 1920 = 1.25 and the height ratio is 1.
    // Match 0 takes the first, match 1 the second, and 0.5 their geometric mean, sqrt(1.25 * 1).
    const Case cases[] = {
        {{1920, 1080}, {1920, 1080}, 1, 1, 1},
        {{960, 540}, {1920, 1080}, 1, 1, 0.5f},
        {{2400, 1080}, {1920, 1080}, 1, 1, 1},
        {{2400, 1080}, {1920, 1080}, 0, 1, 1.25f},
        {{2400, 1080}, {1920, 1080}, 0.5f, 1, std::sqrt(1.25f)},
        {{1280, 720}, {0, 0}, 1, 2, 2},
        {{1280, 720}, {1920, 1080}, 1, 2, 2 * 720.0f / 1080.0f},
    };
    for (const Case& k : cases) {
        // Screen and canvas values change with no frame stepped, so canvas_scale has to work from
        // the current values and not from a result kept since loading.
        game->input().set_screen_size(k.screen);
        c->reference_resolution = k.reference;
        c->match_width_or_height = k.match;
        c->scale_factor = k.scale_factor;
        EXPECT_NEAR(canvas_scale(*c), k.scale, 1e-5f) << k.screen.x << "x" << k.screen.y << " match " << k.match;
        // The canvas spans the screen whatever the scale.
        expect_vec(canvas_to_screen(*c, canvas_rect(*c).max()), k.screen, "canvas corner");
    }
}

// High comes later among its siblings and so lies on top. Once pressed it keeps pointer 3, even
// though the finger moves to x 700 and is released at (10, 10), outside both elements.
TEST_F(UiFixture, PressDragAndReleaseGoToTheTopmostElementPressed) {
    load_scene(json::parse(R"({"name": "t", "objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Low", "components": [{"type": "RectTransform", "size": [200, 200]}, {"type": "Image"}]},
        {"name": "High", "components": [{"type": "RectTransform", "anchored_position": [50, 0], "size": [200, 200]},
                                        {"type": "Image"}]}]}]})"));
    Recorder* low = recorder("Canvas/Low");
    Recorder* high = recorder("Canvas/High");
    // The screen centre is (960, 540); both cover x 910..1060 there, only Low covers x 900.
    script(json::parse(R"([
      {"frame": 1, "pointer": "down", "id": 3, "pos": [1030, 540]},
      {"frame": 2, "pointer": "move", "id": 3, "pos": [700, 540]},
      {"frame": 3, "pointer": "up", "id": 3, "pos": [10, 10]},
      {"frame": 4, "pointer": "down", "id": 0, "pos": [900, 540]},
      {"frame": 5, "pointer": "up", "id": 0, "pos": [900, 540]}])"));
    // The release lands far from the last move, yet just one drag is expected: the jump to (10,
    // 10) does not count as another.
    step(3);
    EXPECT_EQ(high->got, (std::vector<std::string>{"down", "drag", "up"}));
    // ASSERT ends the test before deltas[0] is read from an empty list. The expected delta is 700
    // - 1030 = -330.
    ASSERT_EQ(high->deltas.size(), 1u);
    expect_vec(high->deltas[0], {-330, 0}, "drag delta");
    EXPECT_TRUE(low->got.empty());
    step(2);
    EXPECT_EQ(low->got, (std::vector<std::string>{"down", "up"}));
    EXPECT_FALSE(ui_system(*game)->pressed(0));
}

// The button's AudioSource serves as the click counter: on_click calls its Play, and play_count
// records it. Cover fills the whole screen at sort_order -1, so it gets a press only where nothing
// of the upper canvas lies.
TEST_F(UiFixture, PressBubblesToTheHandlerAboveAndClicksOnlyWhenReleasedOver) {
    load_scene(json::parse(R"({"name": "t", "objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Pad", "components": [{"type": "RectTransform", "size": [200, 200]}, {"type": "Image"}],
         "children": [{"name": "Knob", "components": [{"type": "RectTransform", "size": [50, 50]}, {"type": "Image"}]}]},
        {"name": "Button", "components": [
          {"type": "RectTransform", "anchored_position": [500, 0]}, {"type": "Image"}, {"type": "AudioSource"},
          {"type": "Button", "on_click": [{"object": "Canvas/Button", "component": "AudioSource", "call": "Play"}]}]}]},
      {"name": "Under", "components": [{"type": "Canvas", "sort_order": -1}], "children": [
        {"name": "Cover", "components": [{"type": "RectTransform", "size": [2000, 2000]}, {"type": "Image"}]}]}]})"));
    Recorder* pad = recorder("Canvas/Pad");
    Recorder* cover = recorder("Under/Cover");
    auto* clicks = component<AudioSource>("Canvas/Button");
    script(json::parse(R"([
      {"frame": 1, "pointer": "down", "pos": [960, 540]},
      {"frame": 2, "pointer": "up", "pos": [960, 540]},
      {"frame": 3, "pointer": "down", "pos": [1460, 540]},
      {"frame": 4, "pointer": "up", "pos": [100, 100]},
      {"frame": 5, "pointer": "down", "pos": [1460, 540]},
      {"frame": 6, "pointer": "up", "pos": [1470, 550]},
      {"frame": 7, "pointer": "down", "pos": [100, 100]}])"));
    step(4);
    // The knob has no handler: its pad takes the press. The canvas made later but sorted
    // below covers neither.
    EXPECT_EQ(pad->got, (std::vector<std::string>{"down", "up"}));
    EXPECT_EQ(clicks->play_count, 0);  // released away from the button
    // The second press is released 10 pixels off on both axes, still over the button, so a small
    // finger movement does not cancel the click.
    step(3);
    EXPECT_EQ(clicks->play_count, 1);
    // Only the press in frame 7 reaches Cover. The release in frame 4 also happened over it, but
    // belonged to the button pressed before.
    EXPECT_EQ(cover->got, (std::vector<std::string>{"down"}));
}

}  // namespace
}  // namespace kedai
