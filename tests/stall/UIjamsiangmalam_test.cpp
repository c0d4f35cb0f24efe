/*
 * Checks the day clock: how a minute step carries into the hour, how fast it runs, the ambient
 * light and the text. Tests write the hour fields of the stall record and then step the clock or
 * call it directly. JAMSORE counts down from 12 at noon to 0 at 24:00, and the light after noon is
 * taken from it.
 */
#include "stall/UIjamsiangmalam.h"

#include "stall/StallTestScene.h"

namespace kedai::test {
namespace {

class UIjamsiangmalamTest : public StallFixture {
protected:
    UIjamsiangmalam* clock() { return component<UIjamsiangmalam>("Clock"); }
    std::string shown() { return component<Text>("Clock")->text; }
};

TEST_F(UIjamsiangmalamTest, MinuteSteps) {
    struct Case {
        int jam, menit, jamsore;
        int jam_after, menit_after, jamsore_after;
        const char* text;
    } cases[] = {
        {11, 59, 5, 12, 0, 12, "12:00"},   {12, 59, 12, 13, 0, 11, "13:00"}, {22, 59, 2, 23, 0, 1, "23:00"},
        {23, 59, 1, 24, 0, 0, "24:00"},    {24, 0, 0, 0, 0, 0, "00:00"},     {9, 4, 12, 9, 5, 12, "09:05"},
        {13, 39, 11, 13, 40, 11, "13:40"}, {6, 59, 12, 7, 0, 12, "07:00"},
    };
    // The cases share one preferences store, so their order matters: the rows after 24:00 must not
    // save JAMSORE again for the check below to find 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        stall().JAM = c.jam;
        stall().MENIT = c.menit;
        stall().JAMSORE = c.jamsore;
        clock()->langkah_menit();
        EXPECT_EQ(stall().JAM, c.jam_after);
        EXPECT_EQ(stall().MENIT, c.menit_after);
        EXPECT_EQ(stall().JAMSORE, c.jamsore_after);
        EXPECT_EQ(shown(), c.text);
        EXPECT_EQ(prefs().get_int("JAM", -1), c.jam_after);
    }
    EXPECT_EQ(prefs().get_int("JAMSORE", -1), 0) << "saved at 24:00, not at the turn to 00:00";
}

TEST_F(UIjamsiangmalamTest, OneMinuteEveryEightTenthsOfASecondAndNoneWhilePaused) {
    stall().JAM = 10;
    stall().MENIT = 0;
    // Ten minutes take 8 seconds; the extra 0.05 absorbs rounding and stays short of the eleventh
    // at 8.8.
    run_for(0.8 * 10 + 0.05);
    EXPECT_EQ(stall().MENIT, 10);
    game->time().set_time_scale(0);
    run_for(5);
    EXPECT_EQ(stall().MENIT, 10);
}

TEST_F(UIjamsiangmalamTest, AmbientLightFollowsTheHour) {
    struct Case {
        int jam, jamsore;
        // 0.09 for each hour: JAM counts up to noon and JAMSORE after it, so 7 gives 0.63, and 13
        // with JAMSORE at 11 gives 0.99.
        float light;
    } cases[] = {{0, 12, 0.0f}, {7, 12, 0.63f}, {11, 12, 0.99f}, {12, 12, 1.08f}, {13, 11, 0.99f}, {23, 1, 0.09f}, {24, 0, 0.0f}};
    for (const auto& c : cases) {
        stall().JAM = c.jam;
        stall().JAMSORE = c.jamsore;
        // Called directly, so no other component runs between setting the hour and reading the
        // light.
        clock()->on_frame();
        EXPECT_NEAR(stall().intensitascahaya, c.light, 1e-5) << c.jam;
        EXPECT_EQ(game->render_settings().ambient_light,
                  Vec4(stall().intensitascahaya, stall().intensitascahaya, stall().intensitascahaya, 1));
    }
}

TEST(ClockText, PadsBothParts) {
    EXPECT_EQ(clock_text(9, 5), "09:05");
    EXPECT_EQ(clock_text(0, 0), "00:00");
    EXPECT_EQ(clock_text(24, 0), "24:00");
    EXPECT_EQ(clock_text(13, 40), "13:40");
}

}  // namespace
}  // namespace kedai::test
