#include "EngineTestKit.h"

namespace kedai::test {
namespace {

void expect_near(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Euler, DegreesTurnTheAxesAsTheGameExpects) {
    struct Case {
        Vec3 euler, forward, up;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}},    {{0, 90, 0}, {1, 0, 0}, {0, 1, 0}},  // positive yaw turns +Z toward +X
        {{0, -90, 0}, {-1, 0, 0}, {0, 1, 0}}, {{0, 180, 0}, {0, 0, -1}, {0, 1, 0}},
        {{90, 0, 0}, {0, -1, 0}, {0, 0, 1}},   // positive pitch looks down
        {{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}},   // positive roll tips up toward -X
        {{90, 90, 0}, {0, -1, 0}, {1, 0, 0}},  // pitch, then yaw
        {{0, 90, 90}, {1, 0, 0}, {0, 0, 1}},   // roll, then yaw
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        const Quat q = quat_from_euler(c.euler);
        expect_near(q * kForward, c.forward);
        expect_near(q * kUp, c.up);
    }
}

TEST(Euler, ConvertsBackToTheSameRotation) {
    const Vec3 cases[] = {{0, 0, 0},       {10, 20, 30}, {350, 200, 5}, {45, 90, 0},
                          {-30, 270, 180}, {89, 1, 2},   {90, 30, 0},   {270, 10, 0}};
    for (const Vec3& e : cases) {
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
        const Vec3 back = euler_from_quat(quat_from_euler(e));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        const Quat a = quat_from_euler(e), b = quat_from_euler(back);
        EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f);
    }
}

class Transforms : public EngineTest {};

TEST_F(Transforms, ChildPoseFollowsTheParentAndDetachKeepsTheWorldPose) {
    Object& parent = world().create_object("P");
    parent.set_local_position({10, 0, 0});
    parent.set_local_euler({0, 90, 0});
    parent.set_local_scale({2, 2, 2});
    Object& child = world().create_object("C", &parent);
    child.set_local_position({0, 0, 1});  // one unit along the parent's forward, scaled by 2
    child.set_local_euler({0, 90, 0});
    expect_near(child.position(), {12, 0, 0});
    expect_near(child.forward(), {0, 0, -1});
    expect_near(child.euler(), {0, 180, 0});
    expect_near(child.lossy_scale(), {2, 2, 2});
    expect_near(parent.transform_point({0, 0, 1}), {12, 0, 0});
    expect_near(parent.inverse_transform_point({12, 0, 0}), {0, 0, 1});

    // World writes land in local values relative to the parent.
    child.set_position({10, 4, 0});
    expect_near(child.local_position(), {0, 2, 0});
    child.set_rotation(quat_from_euler({0, 0, 0}));
    expect_near(child.local_rotation() * kForward, {-1, 0, 0});

    // Moving the parent moves the child.
    parent.set_local_position({0, 0, 0});
    expect_near(child.position(), {0, 4, 0});

    child.detach();
    EXPECT_EQ(child.parent(), nullptr);
    expect_near(child.position(), {0, 4, 0});
    expect_near(child.forward(), {0, 0, 1});
    expect_near(child.local_scale(), {2, 2, 2});
    EXPECT_EQ(child.path(), "C");

    // Re-parenting without keeping the world pose keeps the local values.
    child.set_local_position({0, 0, 1});
    child.set_parent(&parent, false);
    expect_near(child.local_position(), {0, 0, 1});
    expect_near(child.position(), {2, 0, 0});
    EXPECT_EQ(child.path(), "P/C");
    // No cycles.
    parent.set_parent(&child);
    EXPECT_EQ(parent.parent(), nullptr);
}

TEST_F(Transforms, ParentingFollowsActivity) {
    world().create_object("Root");
    Object& off = world().create_object("Off");
    off.set_active(false);
    Object& o = world().create_object("O");
    o.add_component<Recorder>();
    take();
    o.set_parent(&off);
    EXPECT_FALSE(o.active_in_hierarchy());
    EXPECT_TRUE(o.active_self());
    o.set_parent(nullptr);
    EXPECT_TRUE(o.active_in_hierarchy());
    EXPECT_EQ(take(), (Log{"O:disable", "O:enable"}));
}

TEST_F(Transforms, LookAtAndLookRotation) {
    Object& o = world().create_object("O");
    o.set_position({1, 0, 1});
    o.look_at({1, 0, 5});
    expect_near(o.forward(), {0, 0, 1});
    o.look_at({5, 0, 1});
    expect_near(o.forward(), {1, 0, 0});
    expect_near(o.up(), {0, 1, 0});
    expect_near(look_rotation({0, 1, 0}) * kForward, {0, 1, 0});  // straight up does not break
}

}  // namespace
}  // namespace kedai::test
