/*
 * Checks rotation maths, object transforms and the tracking of pose changes. The Euler tests call
 * the conversion functions directly, while the others build small object trees in the fixture's
 * world and compare world and local values as parents move or change. The last two tests follow a
 * write down the tree: one through the version number an object reports, the other through physics
 * hooks that log the names of the objects told.
 */
#include "EngineTestKit.h"

namespace kedai::test {
namespace {

// Compares with a tolerance because turning by 90 degrees in floats leaves tiny remainders where
// the exact answer is 0.
void expect_near(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Euler, DegreesTurnTheAxesAsTheGameExpects) {
    // Forward and up together fix a rotation, so the third axis needs no column.
    struct Case {
        Vec3 euler, forward, up;
    };
    // The rows with two angles pin the order. For {90, 90, 0}, pitch sends up to +Z and yaw then
    // turns that to +X; with yaw first, forward would end at +X instead of -Y.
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
    // At a pitch of 90 or 270, yaw and roll turn about the same line, so the original angles
    // cannot be recovered. That is why the test compares rotations and not angles.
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
        // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1.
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
    // Scale, rotation and position apply in that order: (0, 0, 1) becomes (0, 0, 2), then (2, 0,
    // 0), then (12, 0, 0). The two yaws of 90 add up to 180, which turns forward to -Z.
    expect_near(child.position(), {12, 0, 0});
    expect_near(child.forward(), {0, 0, -1});
    expect_near(child.euler(), {0, 180, 0});
    expect_near(child.lossy_scale(), {2, 2, 2});
    expect_near(parent.transform_point({0, 0, 1}), {12, 0, 0});
    expect_near(parent.inverse_transform_point({12, 0, 0}), {0, 0, 1});

    // World writes land in local values relative to the parent.
    child.set_position({10, 4, 0});
    // The way back: the offset from the parent is (0, 4, 0), yaw leaves it alone, and dividing by
    // the scale of 2 gives (0, 2, 0).
    expect_near(child.local_position(), {0, 2, 0});
    child.set_rotation(quat_from_euler({0, 0, 0}));
    // The parent's yaw of 90 has to be cancelled by a local yaw of -90, which points local forward
    // at -X.
    expect_near(child.local_rotation() * kForward, {-1, 0, 0});

    // Moving the parent moves the child.
    parent.set_local_position({0, 0, 0});
    expect_near(child.position(), {0, 4, 0});

    child.detach();
    EXPECT_EQ(child.parent(), nullptr);
    expect_near(child.position(), {0, 4, 0});
    expect_near(child.forward(), {0, 0, 1});
    // With no parent left to supply it, the inherited scale of 2 moves into the local value.
    expect_near(child.local_scale(), {2, 2, 2});
    EXPECT_EQ(child.path(), "C");

    // Re-parenting without keeping the world pose keeps the local values.
    child.set_local_position({0, 0, 1});
    child.set_parent(&parent, false);
    expect_near(child.local_position(), {0, 0, 1});
    // The local (0, 0, 1) is read afresh under the parent, now at the origin: scaled to (0, 0, 2),
    // then turned to (2, 0, 0).
    expect_near(child.position(), {2, 0, 0});
    EXPECT_EQ(child.path(), "P/C");
    // No cycles.
    parent.set_parent(&child);
    // The child already hangs under this parent, so the request leaves the parent a root.
    EXPECT_EQ(parent.parent(), nullptr);
}

TEST_F(Transforms, ParentingFollowsActivity) {
    world().create_object("Root");
    Object& off = world().create_object("Off");
    off.set_active(false);
    Object& o = world().create_object("O");
    o.add_component<Recorder>();
    // Discards what was logged so far, so that the final check sees only the two parent changes.
    take();
    o.set_parent(&off);
    EXPECT_FALSE(o.active_in_hierarchy());
    // The object's own flag stays set under an inactive parent, which is why moving it out enables
    // it again without a call to set_active.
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
    // The argument is a point in the world, not a direction: from (1, 0, 1) the offset is (4, 0,
    // 0), hence +X.
    o.look_at({5, 0, 1});
    expect_near(o.forward(), {1, 0, 0});
    expect_near(o.up(), {0, 1, 0});
    expect_near(look_rotation({0, 1, 0}) * kForward, {0, 1, 0});  // straight up does not break
}

// Physics as the transform side sees it: the objects told of a pose write, by name.
class PoseLog final : public PhysicsHooks {
public:
    Log told;
    void step(float) override {}
    void component_added(Component&) override {}
    void component_removed(Component&) override {}
    void object_active_changed(Object&) override {}
    void pose_changed(Object& o) override { told.push_back(o.name()); }
    // Swapping empties the log, so each check sees only the writes since the last take.
    Log take() {
        Log out;
        out.swap(told);
        return out;
    }
};

TEST_F(Transforms, PoseVersionGrowsWithEveryWriteAboveAndAcrossReparenting) {
    Object& a = world().create_object("A");
    Object& b = world().create_object("B", &a);
    Object& c = world().create_object("C", &b);
    Object& d = world().create_object("D");
    Object& other = world().create_object("Other");
    // The lead matters once B moves under D: a version read off the root's own count would fall
    // there, yet C's must still grow.
    for (int i = 0; i < 20; ++i) a.set_position({static_cast<float>(i), 0, 0});  // A's count runs ahead of D's
    struct Step {
        const char* what;
        std::function<void()> act;
        bool moves_c;
    };
    // The steps run in order on one tree, each starting from what the last one left. "Same value
    // again" relies on the scale set just before it, and the old root and former parent are moved
    // only after C has left them.
    const Step steps[] = {
        {"ancestor moved",
         [&] {
             a.set_position({0, 1, 0});
         },
         true},
        {"parent turned",
         [&] {
             b.set_local_euler({0, 30, 0});
         },
         true},
        {"own scale",
         [&] {
             c.set_local_scale({2, 2, 2});
         },
         true},
        {"same value again",
         [&] {
             c.set_local_scale({2, 2, 2});
         },
         false},
        {"unrelated object",
         [&] {
             other.set_position({5, 5, 5});
         },
         false},
        {"parent moved under a younger root", [&] { b.set_parent(&d); }, true},
        {"new root moved",
         [&] {
             d.set_position({0, 0, 3});
         },
         true},
        {"old root moved",
         [&] {
             a.set_position({9, 9, 9});
         },
         false},
        {"parent detached", [&] { b.detach(); }, true},
        {"grandchild detached", [&] { c.detach(); }, true},
        {"former parent moved",
         [&] {
             b.set_position({1, 1, 1});
         },
         false},
    };
    std::uint64_t last = c.pose_version();
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        // Growth is all that is asked, not a rise of exactly one. The detach steps count as
        // changes too, although detaching keeps the world pose.
        if (s.moves_c) EXPECT_GT(c.pose_version(), last);
        else EXPECT_EQ(c.pose_version(), last);
        last = c.pose_version();
    }
}

// A write reaches each watched object below it that is active; an inactive one hears of its
// activation instead, so it is not told of moves meanwhile.
TEST_F(Transforms, PoseWritesReachTheWatchedActiveObjectsBelow) {
    auto hooks = std::make_unique<PoseLog>();
    // The reference is taken before ownership passes to the game, and stays usable only while the
    // game keeps these hooks.
    PoseLog& poses = *hooks;
    game->set_physics(std::move(hooks));
    Object& r = world().create_object("R");
    Object& w = world().create_object("W", &r);
    Object& off = world().create_object("Off", &r);
    Object& n = world().create_object("N", &r);
    Object& g = world().create_object("G", &n);
    Object& s = world().create_object("S");
    // N is left unwatched on purpose: a write must pass through it to reach G.
    for (Object* o : {&w, &off, &g}) o->watch_pose(true);
    off.set_active(false);
    poses.take();
    r.set_position({1, 0, 0});
    EXPECT_EQ(poses.take(), (Log{"W", "G"}));
    off.set_active(true);
    r.set_position({2, 0, 0});
    // Nothing was taken since the activation, so this also shows that activating Off logs no pose
    // change of its own.
    EXPECT_EQ(poses.take(), (Log{"W", "Off", "G"}));
    w.watch_pose(false);
    n.set_active(false);
    r.set_position({3, 0, 0});
    // G is still active itself, but its parent N is not, and that is enough to silence it.
    EXPECT_EQ(poses.take(), (Log{"Off"}));
    n.set_active(true);
    n.set_parent(&s);
    poses.take();
    r.set_position({4, 0, 0});
    EXPECT_EQ(poses.take(), (Log{"Off"}));
    s.set_position({0, 0, 1});
    // G's watch travelled with N to the new parent, so it now follows S and no longer R.
    EXPECT_EQ(poses.take(), (Log{"G"}));
    world().destroy(off);
    r.set_position({5, 0, 0});
    EXPECT_EQ(poses.take(), Log{});  // being destroyed: gone already
    game->step(1);
    r.set_position({6, 0, 0});
    EXPECT_EQ(poses.take(), Log{});
    n.set_parent(&r);
    poses.take();
    r.set_position({7, 0, 0});
    EXPECT_EQ(poses.take(), (Log{"G"}));
    // Destroying N takes G with it. Both R and S are then moved because N has hung under each, and
    // neither may still reach G; W stopped watching earlier, so the log stays empty.
    world().destroy(n);
    game->step(1);
    r.set_position({8, 0, 0});
    s.set_position({8, 0, 0});
    EXPECT_EQ(poses.take(), Log{});
}

}  // namespace
}  // namespace kedai::test
