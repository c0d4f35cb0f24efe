/*
 * Checks three touch pads that turn finger positions into flags and speeds on
 * records().PlayerControl. The first three tests build one pad at the screen centre, (960, 540),
 * and call its pointer handlers directly, past the UI router; the last puts all three pads on one
 * canvas and reads their axis values. A frame is stepped after loading before the pads are used.
 * The record is shared state, so the table rows also check that a new press replaces what the row
 * before left there.
 */
#include <gtest/gtest.h>

#include "core/Records.h"
#include "input/ControlAnalog.h"
#include "input/ControlAnalogmove.h"
#include "input/ControlSwipe.h"
#include "input/InputFixture.h"

namespace kedai {
namespace {

// One pad of the given type and size at the screen centre, with its knob as first child.
std::string pad_scene(const std::string& type, int w, int h) {
    return R"({"name": "t", "objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Pad", "components": [{"type": "RectTransform", "size": [)" +
           std::to_string(w) + ", " + std::to_string(h) + R"(]}, {"type": "Image"}, {"type": ")" + type + R"("}],
         "children": [{"name": "Knob", "components": [{"type": "RectTransform", "size": [40, 40]}, {"type": "Image"}]}]}]}]})";
}

using ControlAnalogTest = test::InputFixture;

TEST_F(ControlAnalogTest, KnobFollowsTheFingerAtAThirdAndGivesLookSpeed) {
    load(pad_scene("ControlAnalog", 300, 150));
    step(1);
    auto* pad = component<ControlAnalog>("Canvas/Pad");
    auto* knob = component<RectTransform>("Canvas/Pad/Knob");
    auto& c = records().PlayerControl;
    struct Case {
        Vec2 finger;  // from the pad centre
        Vec2 knob;
        bool kanan, kiri, atas, bawah;
    };
    // The finger offset is divided by the pad size and held to length 1, and the knob gets two
    // thirds of the size: 150 / 300 * 200 = 100, while 600 / 300 = 2 is cut to 1 and gives 200.
    // The flag limit applies to the knob: a finger at 2.9 puts it at 1.93, no flag, and one at
    // -3.2 puts it at -2.13, which sets KIRI.
    const Case cases[] = {
        {{150, 0}, {100, 0}, true, false, false, false},        // right edge: a third of the width
        {{600, 0}, {200, 0}, true, false, false, false},        // held to length 1
        {{2.9f, 0}, {1.9333f, 0}, false, false, false, false},  // not beyond 2 units
        {{-3.2f, 0}, {-2.1333f, 0}, false, true, false, false}, {{0, -75}, {0, -50}, false, false, false, true},  // bottom edge
        {{0, 2.9f}, {0, 1.9333f}, false, false, false, false},
    };
    for (const auto& k : cases) {
        // No release comes between rows, so the press at 2.9 must also take back the KANAN set by
        // the row before.
        pad->OnPointerDown(at(960 + k.finger.x, 540 + k.finger.y));
        EXPECT_NEAR(knob->anchored_position.x, k.knob.x, 1e-3f) << k.finger.x;
        EXPECT_NEAR(knob->anchored_position.y, k.knob.y, 1e-3f) << k.finger.y;
        EXPECT_EQ(c.KANAN, k.kanan);
        EXPECT_EQ(c.KIRI, k.kiri);
        EXPECT_EQ(c.ATAS, k.atas);
        EXPECT_EQ(c.BAWAH, k.bawah);
        EXPECT_FLOAT_EQ(c.SpeedUpkirikananslow, 1.0f);
        // The flags are there right after the press, but the speeds are read after a frame. The
        // knob is divided by 80 across and 90 up: 100 / 80 = 1.25, -50 / 90 = -0.56.
        step(1);
        EXPECT_NEAR(c.SpeedUpkirikanan, k.knob.x / 80, 1e-5f);
        EXPECT_NEAR(c.SpeedUpatasbawah, k.knob.y / 90, 1e-5f);
    }
    // A release resets the pad wherever the finger is; (0, 0) is a corner of the screen, far from
    // the pad.
    pad->OnPointerUp(at(0, 0));
    EXPECT_EQ(knob->anchored_position, Vec2(0));
    EXPECT_EQ(pad->inputVector, Vec3(0));
    EXPECT_FALSE(c.KANAN || c.KIRI || c.ATAS || c.BAWAH);
}

TEST_F(ControlAnalogTest, MoveFlagsOnlyBeyondTwentyUnits) {
    load(pad_scene("ControlAnalogmove", 200, 200));
    step(1);
    auto* pad = component<ControlAnalogmove>("Canvas/Pad");
    auto& c = records().PlayerControl;
    // The knob sits at finger / 100 * 200 / 1.3 units: 13 units of finger give 20.
    struct Case {
        Vec2 finger;
        bool kanan, kiri, maju, mundur;
    };
    // A finger at 12.9 puts the knob at 19.85 and one at 13.1 at 20.15. The diagonal (9, 9) gives
    // 13.85 on each axis and 19.6 in length, so it sets nothing either.
    const Case cases[] = {
        {{12.9f, 0}, false, false, false, false},  {{13.1f, 0}, true, false, false, false},
        {{-12.9f, 0}, false, false, false, false}, {{-13.1f, 0}, false, true, false, false},
        {{0, 12.9f}, false, false, false, false},  {{0, 13.1f}, false, false, true, false},
        {{0, -13.1f}, false, false, false, true},  {{9, 9}, false, false, false, false},
    };
    for (const auto& k : cases) {
        pad->OnPointerDown(at(960 + k.finger.x, 540 + k.finger.y));
        step(1);
        EXPECT_EQ(c.gerakkanan, k.kanan) << k.finger.x << "," << k.finger.y;
        EXPECT_EQ(c.gerakkiri, k.kiri) << k.finger.x << "," << k.finger.y;
        EXPECT_EQ(c.gerakmaju, k.maju) << k.finger.x << "," << k.finger.y;
        EXPECT_EQ(c.gerakmundur, k.mundur) << k.finger.x << "," << k.finger.y;
    }
    pad->OnPointerUp(at(0, 0));
    step(1);
    EXPECT_FALSE(c.gerakkanan || c.gerakkiri || c.gerakmaju || c.gerakmundur);
}

TEST_F(ControlAnalogTest, SwipesOfEightUnitsOrLessSetNoFlag) {
    load(pad_scene("ControlSwipe", 200, 200));
    step(1);
    auto* pad = component<ControlSwipe>("Canvas/Pad");
    auto& c = records().PlayerControl;
    struct Case {
        Vec2 swipe;
        bool kanan, kiri, atas, bawah;
        const char* log;
    };
    const Case cases[] = {
        {{8, 0}, false, false, false, false, nullptr}, {{-8, 0}, false, false, false, false, nullptr},
        {{0, 8}, false, false, false, false, nullptr}, {{0, -8}, false, false, false, false, nullptr},
        {{9, 0}, true, false, false, false, "right"},  {{-9, 0}, false, true, false, false, "left"},
        {{0, 9}, false, false, true, false, "atas"},   {{0, -9}, false, false, false, true, "bawah"},
    };
    for (const auto& k : cases) {
        // Cleared for each swipe, so the count below covers this row alone and a short swipe can
        // demand an empty log.
        game->log().clear();
        pad->OnPointerDown(at(960, 540));  // measured from the pad centre
        pad->OnDrag(at(960 + k.swipe.x, 540 + k.swipe.y));
        EXPECT_EQ(c.KANAN, k.kanan) << k.swipe.x << "," << k.swipe.y;
        EXPECT_EQ(c.KIRI, k.kiri) << k.swipe.x << "," << k.swipe.y;
        EXPECT_EQ(c.ATAS, k.atas) << k.swipe.x << "," << k.swipe.y;
        EXPECT_EQ(c.BAWAH, k.bawah) << k.swipe.x << "," << k.swipe.y;
        // GoogleTest's macros bring their own if and else, so the else below still pairs with if
        // (k.log).
        if (k.log) EXPECT_EQ(log_count(k.log), 1);
        else EXPECT_TRUE(game->log().lines().empty());
        // The release zeroes the speed but leaves the knob out; the next row is still measured
        // from the pad centre, not from there.
        pad->OnPointerUp(at(960 + k.swipe.x, 540 + k.swipe.y));
        EXPECT_FLOAT_EQ(c.SpeedUpkirikanan, 0.0f);
        EXPECT_FLOAT_EQ(pad->xposstart, k.swipe.x);  // the knob stays where the swipe ended
    }
}

TEST_F(ControlAnalogTest, IdlePadsFallBackToTheKeyboardAxes) {
    load(R"({"name": "t", "objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "A", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "ControlAnalog"}],
         "children": [{"name": "K", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]},
        {"name": "M", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "ControlAnalogmove"}],
         "children": [{"name": "K", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]},
        {"name": "S", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "ControlSwipe"}],
         "children": [{"name": "K", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}]}]})");
    step(1);
    // The keys go down after the step and the axes are read with no frame between, so the pads
    // must ask for the keyboard state at the time of the call.
    game->input().press(Key::D);
    game->input().press(Key::S);
    auto* a = component<ControlAnalog>("Canvas/A");
    auto* m = component<ControlAnalogmove>("Canvas/M");
    auto* s = component<ControlSwipe>("Canvas/S");
    EXPECT_FLOAT_EQ(a->Horizontal(), 1.0f);
    EXPECT_FLOAT_EQ(m->Horizontal(), 1.0f);
    EXPECT_FLOAT_EQ(s->Horizontal(), 1.0f);
    EXPECT_FLOAT_EQ(a->Vertical(), -1.0f);
    EXPECT_FLOAT_EQ(m->Vertical(), -1.0f);
    EXPECT_FLOAT_EQ(s->Vertical(), -1.0f);
    // A deflected stick wins over the keyboard.
    a->OnPointerDown(at(960 - 25, 540));
    // -25 over the default pad width of 100 gives -0.25, though D is still held and alone would
    // give 1.
    EXPECT_FLOAT_EQ(a->Horizontal(), -0.25f);
}

}  // namespace
}  // namespace kedai
