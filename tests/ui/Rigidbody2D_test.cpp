/*
 * Checks the motion of Rigidbody2D against figures worked out by hand, and the starting velocity
 * it gets when a Deaktif_timer2 on the same object has one of two flags set. Both tests build a
 * one-object scene from JSON for each case, let the game run, and read the body's velocity and the
 * object's position.
 */
#include "support/GameFixture.h"

#include <cmath>
#include <set>

#include "ui/Rigidbody2D.h"

namespace kedai::test {
namespace {

class Rigidbody2DTest : public GameFixture {};

TEST_F(Rigidbody2DTest, MovesInTheXYPlaneUnderScaledGravity) {
    struct Case {
        // Pasted into the component's JSON after a comma, so it must hold at least one field and
        // no trailing comma.
        const char* fields;
        double g;
    } cases[] = {{R"("gravity_scale": 1)", 9.81},
                 {R"("gravity_scale": 2)", 19.62},
                 {R"("gravity_scale": 0)", 0},
                 {R"("gravity_scale": 1, "is_kinematic": true)", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields);
        make_game();
        load_scene(nlohmann::json::parse(R"({"name": "fall", "objects": [{"name": "Coin", "position": [1, 10, 3],
            "components": [{"type": "Rigidbody2D", "velocity": [2, 0], )" +
                                         std::string(c.fields) + "}]}]}"));
        run_for(1.0);
        const Vec3 p = find("Coin")->position();
        const auto* body = component<Rigidbody2D>("Coin");
        // Fixed steps of 0.02 s: n of them moved x by 2 * 0.02 each; velocity first, then position.
        const double n = std::round((p.x - 1) / 0.04);
        const double dt = 0.02;
        // The checks below use the counted n rather than 50, so one step more or less in run_for
        // does not upset them. The kinematic case needs this count too: its body must still move
        // by its velocity.
        EXPECT_NEAR(n, 50, 1);
        EXPECT_NEAR(p.z, 3, 1e-6);
        EXPECT_NEAR(body->velocity.y, -c.g * n * dt, 1e-3);
        // For g = 9.81 and n = 50 this gives 10 - 5.003 = 4.997; moving before updating the
        // velocity would give n(n - 1) / 2 and 5.193, far outside the tolerance.
        EXPECT_NEAR(p.y, 10 - c.g * dt * dt * n * (n + 1) / 2, 1e-3);
    }
}

TEST_F(Rigidbody2DTest, FlungCoinOrAmmoGetsARandomSidewaysDrawAndFallsDown) {
    for (const std::string flag : {"INICOIN", "INIISIPELURU"}) {
        SCOPED_TRACE(flag);
        make_game();
        load_scene(nlohmann::json::parse(R"({"name": "coin", "objects": [{"name": "Coin", "components": [
            {"type": "Rigidbody2D"}, {"type": "Deaktif_timer2", "berapadetik": 5, ")" +
                                         flag + R"(": true}]}]})"));
        auto* body = component<Rigidbody2D>("Coin");
        EXPECT_EQ(body->velocity.y, -4.0f);
        std::set<int> seen;
        for (int i = 0; i < 200; ++i) {
            find("Coin")->set_active(false);
            find("Coin")->set_active(true);
            const float x = body->velocity.x;
            // Checked before the cast, which would turn a fractional -4.5 into -4 unnoticed.
            ASSERT_EQ(x, std::floor(x));
            seen.insert(static_cast<int>(x));
        }
        // The set is sorted, so its ends are the smallest and largest draw. With nine whole values
        // from -5 to 3 drawn evenly, 200 draws miss an end with negligible chance.
        EXPECT_EQ(*seen.begin(), -5);
        EXPECT_EQ(*seen.rbegin(), 3);
        const float y0 = find("Coin")->position().y;
        run_for(0.5);
        EXPECT_LT(find("Coin")->position().y, y0 - 2.0f);
    }
}

}  // namespace
}  // namespace kedai::test
