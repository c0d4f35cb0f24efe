/*
 * Checks when, and in what order, the engine's hooks reach Recorder components as objects are
 * loaded, enabled, cloned, destroyed and carried across scenes. A test loads a JSON scene, changes
 * the world directly or from inside a hook, steps frames and compares the text log with the exact
 * sequence expected. That log is the shared state: take() hands over what has gathered and leaves
 * it empty, so an event shows up in the first read after it happened. Tests about a later phase
 * therefore drain the log before they act.
 */
#include "EngineTestKit.h"

namespace kedai::test {
namespace {

using nlohmann::json;

class Lifecycle : public EngineTest {
protected:
    // Frames without the fixed-step entries, which depend on the accumulator.
    Log step_log(int frames = 1) {
        // Steps first and drains after, so the result also holds what was logged between the last
        // take() and this call, such as a set_enabled made just before it.
        game->step(frames);
        Log out;
        for (auto& s : take())
            if (s.find(":physics") == std::string::npos) out.push_back(s);
        return out;
    }
};

TEST_F(Lifecycle, LoadCreatesThenFirstFrameStartsBeforeFrames) {
    // Two ways of being off stand side by side: D's component is disabled on an active object,
    // while E's object is inactive.
    load({{"objects",
           {rec_obj("A"), rec_obj("B", {{"children", {rec_obj("C")}}}),
            rec_obj("D", {{"components", {{{"type", "Recorder"}, {"enabled", false}}}}}), rec_obj("E", {{"active", false}})}}});
    // D is created but not enabled, and hears no scene_loaded; E gets nothing at all. The
    // scene_loaded notices wait until the last object has been created.
    EXPECT_EQ(take(), (Log{"A:create", "A:enable", "B:create", "B:enable", "C:create", "C:enable", "D:create",
                           "A:scene_loaded:scene", "B:scene_loaded:scene", "C:scene_loaded:scene"}));
    EXPECT_EQ(step_log(), (Log{"A:start", "B:start", "C:start", "A:frame", "B:frame", "C:frame"}));
    EXPECT_EQ(step_log(), (Log{"A:frame", "B:frame", "C:frame"}));

    // Enabled during a frame: on_enable at once, on_start in the next start phase, then frames.
    rec("A").on_frame_do = [this](Recorder&) {
        rec("D").set_enabled(true);
        // Must stay the last statement: assigning null destroys the closure that is running, and
        // its captured this goes with it.
        rec("A").on_frame_do = nullptr;
    };
    // D comes after A in frame order, yet gets no frame here: it has not been started, and this
    // frame's start phase is over.
    EXPECT_EQ(step_log(), (Log{"A:frame", "D:enable", "B:frame", "C:frame"}));
    EXPECT_EQ(step_log(), (Log{"D:start", "A:frame", "B:frame", "C:frame", "D:frame"}));

    // Disabled again: no frames, no second start when re-enabled.
    rec("D").set_enabled(false);
    EXPECT_EQ(take(), (Log{"D:disable"}));
    EXPECT_EQ(step_log(), (Log{"A:frame", "B:frame", "C:frame"}));
    rec("D").set_enabled(true);
    // The enable was logged before the step and is only drained by it. No start follows, since D
    // had its one start earlier.
    EXPECT_EQ(step_log(), (Log{"D:enable", "A:frame", "B:frame", "C:frame", "D:frame"}));
}

// A component that looks a tag up when it is created finds objects listed after it in the
// file, also a child of a later root; an object inactive in the file stays unseen.
TEST_F(Lifecycle, SceneLoadActivatesEveryObjectBeforeAnyHook) {
    auto seeker = [](const std::string& name, const std::string& tag) {
        return json{{"name", name}, {"components", {{{"type", "Recorder"}, {"seek_tag", tag}}}}};
    };
    load({{"objects",
           {seeker("Walker", "EXIT"), seeker("Buyer", "lokasipesanbakso"), seeker("Ghost", "hidden"),
            rec_obj("Hidden", {{"tag", "hidden"}, {"active", false}}),
            rec_obj("Shop", {{"children", {rec_obj("Spot", {{"tag", "lokasipesanbakso"}})}}}),
            rec_obj("Exit", {{"tag", "EXIT"}})}}});
    // Kept in a variable because it is filtered twice, and a second take() would come back empty.
    const Log all = take();
    EXPECT_EQ(only(all, "create"),
              (Log{"Walker:create", "Buyer:create", "Ghost:create", "Shop:create", "Spot:create", "Exit:create"}));
    Log seen;
    for (auto& s : all)
        if (s.find(":seen:") != std::string::npos) seen.push_back(s);
    EXPECT_EQ(seen, (Log{"Walker:seen:Exit", "Buyer:seen:Spot", "Ghost:seen:none"}));
}

TEST_F(Lifecycle, InactiveAtLoadIsCreatedOnFirstActivation) {
    // F carries no flag of its own; it is silent only because its parent is inactive.
    load({{"objects", {rec_obj("E", {{"active", false}, {"children", {rec_obj("F")}}})}}});
    EXPECT_TRUE(take().empty());
    EXPECT_TRUE(step_log(3).empty());
    find("E")->set_active(true);
    // One set_active on the parent creates the whole subtree, with E created and enabled before F
    // is touched.
    EXPECT_EQ(take(), (Log{"E:create", "E:enable", "F:create", "F:enable"}));
    EXPECT_EQ(step_log(), (Log{"E:start", "F:start", "E:frame", "F:frame"}));
}

TEST_F(Lifecycle, DeactivatingAParentDisablesTheSubtreeAndStopsItsRoutines) {
    load({{"objects",
           {rec_obj("P", {{"children",
                           {rec_obj("Q"), rec_obj("Off", {{"components", {{{"type", "Recorder"}, {"enabled", false}}}}})}}}),
            rec_obj("Other")}}});
    game->step(1);
    int ticks = 0;
    // The closure has to outlive both routines: a coroutine lambda reaches its captures through
    // the closure object, so a temporary here would leave ticks dangling at the next resume.
    auto ticker = [&ticks](Recorder&) -> Routine {  // not a member: frame from the heap, same scheduling
        for (;;) {
            ++ticks;
            co_await next_frame();
        }
    };
    rec("P/Q").start_routine("tick", ticker(rec("P/Q")));
    rec("Other").start_routine("tick", ticker(rec("Other")));
    step_log();
    // Two routines at two ticks each: each body ran to its co_await and has been resumed once.
    EXPECT_EQ(ticks, 4);

    find("P")->set_active(false);
    EXPECT_EQ(take(), (Log{"P:disable", "Q:disable"}));  // at once; the disabled one gets nothing
    EXPECT_FALSE(rec("P/Q").routine_running("tick"));
    EXPECT_TRUE(rec("Other").routine_running("tick"));
    EXPECT_TRUE(rec("P/Q").enabled());  // own flags stay
    // Q's own enabled flag is still true, but the inactive parent is enough to keep it out of the
    // frames.
    EXPECT_EQ(step_log(2), (Log{"Other:frame", "Other:frame"}));
    EXPECT_EQ(ticks, 6);  // only Other's routine

    find("P")->set_active(true);
    EXPECT_EQ(take(), (Log{"P:enable", "Q:enable"}));  // no second create, no start
    EXPECT_EQ(step_log(), (Log{"P:frame", "Q:frame", "Other:frame"}));
    // Reactivation does not bring back a routine that deactivation stopped; it would have to be
    // started again.
    EXPECT_FALSE(rec("P/Q").routine_running("tick"));

    // A child deactivated on its own stays off when the parent comes and goes.
    find("P/Q")->set_active(false);
    find("P")->set_active(false);
    find("P")->set_active(true);
    // Q is silent both times P changes: it was already off when P went, and its own flag holds it
    // back when P returns.
    EXPECT_EQ(take(), (Log{"Q:disable", "P:disable", "P:enable"}));
}

TEST_F(Lifecycle, ContactsReachDisabledComponentsOfActiveObjectsOnly) {
    // Two Recorders on one object, the first disabled and the second labelled A2, show that both
    // hear a contact.
    load({{"objects",
           {rec_obj("A", {{"components", {{{"type", "Recorder"}, {"enabled", false}}, {{"type", "Recorder"}, {"label", "A2"}}}}}),
            rec_obj("B"), rec_obj("Off", {{"active", false}})}}});
    take();
    Object& a = *find("A");
    Object& b = *find("B");
    for (ContactKind k :
         {ContactKind::TriggerEnter, ContactKind::TriggerExit, ContactKind::CollisionEnter, ContactKind::CollisionExit})
        world().dispatch_contact(a, b, k);
    // Only the first argument's components are told, so B logs nothing. Both Recorders hear one
    // kind before the next is dispatched, and a collision enter is logged as plain "collision".
    EXPECT_EQ(take(), (Log{"A:trigger_enter:B", "A2:trigger_enter:B", "A:trigger_exit:B", "A2:trigger_exit:B", "A:collision:B",
                           "A2:collision:B", "A:collision_exit:B", "A2:collision_exit:B"}));
    world().dispatch_contact(*find("Off"), b, ContactKind::TriggerEnter);
    world().destroy(b);
    // The reference b may still be used here because no frame has run since destroy(), so the
    // object has not been flushed. As a receiver it already hears nothing.
    world().dispatch_contact(b, a, ContactKind::TriggerEnter);
    EXPECT_TRUE(take().empty());
}

TEST_F(Lifecycle, DestroyIsDeferredButReadsAsGoneAtOnce) {
    load({{"objects", {rec_obj("A"), rec_obj("B", {{"children", {rec_obj("C")}}}), rec_obj("D")}}});
    game->step(1);
    take();
    // Taken while B and C are alive, so the callback can check that a handle, an object reference
    // and a component reference all read as gone.
    const ObjectHandle hb = find("B")->handle();
    const ObjectRef rb(find("B"));
    const ObjectRef rc(find("B/C"));
    const Ref<Recorder> rrc(&rec("B/C"));
    bool checked = false;
    rec("A").on_frame_do = [&](Recorder& self) {
        self.world().destroy(*find("B"));
        EXPECT_EQ(world().get(hb), nullptr);
        EXPECT_FALSE(rb);
        EXPECT_FALSE(rc);  // children go with it
        EXPECT_FALSE(rrc);
        EXPECT_EQ(find("B"), nullptr);
        EXPECT_EQ(find("B/C"), nullptr);
        checked = true;
        self.on_frame_do = nullptr;  // frees this closure: nothing of it may be used after
    };
    // B and C lose their frames as soon as A destroys them, though they had not yet run. The flush
    // follows the last frame hook and takes the child before its parent.
    EXPECT_EQ(step_log(), (Log{"A:frame", "D:frame", "C:disable", "C:destroy", "B:disable", "B:destroy"}));
    EXPECT_TRUE(checked);
    EXPECT_EQ(step_log(), (Log{"A:frame", "D:frame"}));
    EXPECT_EQ(world().object_count(), 2u);

    // Destroyed between frames: gone now, its hooks at the end of the next frame.
    world().destroy(*find("D"));
    EXPECT_EQ(find("D"), nullptr);
    // D was destroyed before this frame began, so it gets its end-of-life hooks without another
    // frame.
    EXPECT_EQ(step_log(), (Log{"A:frame", "D:disable", "D:destroy"}));
}

TEST_F(Lifecycle, NothingRunsOnADestroyingObject) {
    load({{"objects", {rec_obj("A"), rec_obj("B")}}});
    game->step(1);
    take();
    Object& b = *find("B");
    world().destroy(b);
    b.set_active(false);
    b.set_active(true);
    // Adding to an object that is being destroyed still returns a component that can be written
    // to, but it gets no create, and so no disable or destroy at the flush either.
    auto* added = b.add_component<Recorder>();
    added->label = "added";
    EXPECT_TRUE(take().empty());
    // The flush gives the components that ran their end-of-life hooks, once.
    EXPECT_EQ(step_log(), (Log{"A:frame", "B:disable", "B:destroy"}));
}

TEST_F(Lifecycle, SelfDestroyInOwnFrameAndDestroyOfAnEarlierComponent) {
    load({{"objects", {rec_obj("A"), rec_obj("B"), rec_obj("C")}}});
    game->step(1);
    take();
    // The callback goes on after destroying its own object, which works because the removal waits
    // for the end of the frame.
    rec("B").on_frame_do = [this](Recorder& self) {
        self.world().destroy(self.object());
        self.world().destroy(*find("A"));  // already ran this frame
    };
    // Flushed in the order the destroys were asked.
    EXPECT_EQ(step_log(), (Log{"A:frame", "B:frame", "C:frame", "B:disable", "B:destroy", "A:disable", "A:destroy"}));
    EXPECT_EQ(step_log(), (Log{"C:frame"}));
}

TEST_F(Lifecycle, CloneDuringAFrameIsCreatedAtOnceAndStartsNextFrame) {
    load(
        {{"templates",
          {{"T", {{"name", "T"}, {"components", {{{"type", "Recorder"}, {"count", 7}}}}, {"children", {rec_obj("TC")}}}}}},
         {"objects", {rec_obj("A", {{"components", {{{"type", "Recorder"}, {"prefab", {{"template", "T"}}}}}}}), rec_obj("B")}}});
    game->step(1);
    take();
    Object* clone = nullptr;
    rec("A").on_frame_do = [&](Recorder& self) {
        clone = self.world().instantiate(self.prefab, Vec3(1, 2, 3), quat_from_euler({0, 90, 0}), &self.object());
        self.on_frame_do = nullptr;
    };
    // The clone's create and enable run inside instantiate(), so they fall between A's frame and
    // B's.
    EXPECT_EQ(step_log(), (Log{"A:frame", "T:create", "T:enable", "TC:create", "TC:enable", "B:frame"}));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->parent(), find("A"));
    EXPECT_NEAR(glm::distance(clone->position(), Vec3(1, 2, 3)), 0, 1e-5);
    // A yaw of 90 turns +Z to +X, so an unturned object faces +Z.
    EXPECT_NEAR(glm::distance(clone->forward(), Vec3(1, 0, 0)), 0, 1e-5);
    EXPECT_EQ(clone->get_component<Recorder>()->count_at_create, 7);
    // The clone is a child of A but takes its frames after B: it joins the end of the running
    // order.
    EXPECT_EQ(step_log(), (Log{"T:start", "TC:start", "A:frame", "B:frame", "T:frame", "TC:frame"}));
}

TEST_F(Lifecycle, TemplateFieldsAreSetBeforeOnCreateUnderAnActiveParent) {
    load({{"templates",
           {{"T",
             {{"name", "T"},
              {"components", {{{"type", "Recorder"}, {"count", 7}, {"target", {{"object", "T/Kid"}}}}}},
              {"children", {{{"name", "Kid"}}}}}}}},
          {"objects", {rec_obj("A")}}});
    take();
    // The parent is active, so the hooks run before instantiate() returns. Count and target must
    // be filled in by then, as the caller gets no chance to set them first.
    Object* clone = world().instantiate(Prefab(world().find_template("T")), Vec3(0), Quat(1, 0, 0, 0), find("A"));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(take(), (Log{"T:create", "T:enable"}));
    auto* r = clone->get_component<Recorder>();
    EXPECT_EQ(r->count_at_create, 7);
    EXPECT_TRUE(r->target_at_create);
    // The path "T/Kid" in the template leads to the clone's own Kid, not to the prototype's.
    EXPECT_EQ(r->target.get(), clone->child("Kid"));
}

TEST_F(Lifecycle, SceneLoadsAtTheEndOfTheFrameByNameAndIndex) {
    write_file("one.json", json{{"objects", {rec_obj("Keep"), rec_obj("Gone", {{"children", {rec_obj("GoneKid")}}})}}}.dump());
    write_file("two.json", json{{"objects", {rec_obj("Two")}}}.dump());
    // The order of this list gives the scene indexes: one is 0 and two is 1. The first is the
    // scene that comes up.
    game->load(write_file("game.json", json{{"scenes", {"one", "two"}}}.dump()));
    EXPECT_EQ(world().scene_name(), "one");
    EXPECT_EQ(world().scene_index(), 0);
    world().keep_alive(*find("Keep"));
    game->step(1);
    take();

    rec("Keep").on_frame_do = [this](Recorder& self) {
        self.world().load_scene("two");
        EXPECT_EQ(world().scene_name(), "one");  // not yet
        self.on_frame_do = nullptr;
    };
    std::vector<std::string> seen_at_notice;
    rec("Keep").on_scene_loaded_do = [&](Recorder& self, const std::string&) {
        seen_at_notice.push_back(self.world().find("Two") ? "Two there" : "Two missing");
    };
    // Old objects are torn down before new ones are created, and the notices come last, so a
    // handler can already find everything in the new scene. Keep hears the notice without being
    // created again.
    EXPECT_EQ(step_log(), (Log{"Keep:frame", "Gone:frame", "GoneKid:frame", "GoneKid:disable", "GoneKid:destroy", "Gone:disable",
                               "Gone:destroy", "Two:create", "Two:enable", "Keep:scene_loaded:two", "Two:scene_loaded:two"}));
    EXPECT_EQ(seen_at_notice, (std::vector<std::string>{"Two there"}));
    EXPECT_EQ(world().scene_name(), "two");
    EXPECT_EQ(world().scene_index(), 1);
    EXPECT_EQ(step_log(), (Log{"Two:start", "Keep:frame", "Two:frame"}));

    world().load_scene(0);
    EXPECT_EQ(world().scene_name(), "two");
    Log l = step_log();
    EXPECT_EQ(world().scene_name(), "one");
    EXPECT_NE(std::find(l.begin(), l.end(), "Two:destroy"), l.end());
    EXPECT_EQ(std::find(l.begin(), l.end(), "Keep:destroy"), l.end());
    // Loading scene one again does not match its Keep with the kept object, so two objects of that
    // name now exist.
    EXPECT_EQ(world().find_all_with_tag("Untagged").size(), 4u);  // the kept one, and one's three

    // Unknown names and indexes are refused with a log line; the scene stays.
    world().load_scene("nope");
    world().load_scene(7);
    game->step(1);
    EXPECT_EQ(world().scene_name(), "one");
    EXPECT_TRUE(game->log().contains("'nope'"));
    EXPECT_TRUE(game->log().contains("index 7"));
}

TEST_F(Lifecycle, FindWithTagSkipsInactiveAndDestroyedAndFollowsRetagging) {
    json objs = json::array();
    for (int i = 0; i < 50; ++i) objs.push_back({{"name", "n" + std::to_string(i)}, {"tag", "Noise"}});
    objs.push_back({{"name", "Off"}, {"tag", "PLAYER"}, {"active", false}});
    objs.push_back({{"name", "P1"}, {"tag", "PLAYER"}});
    objs.push_back({{"name", "P2"}, {"tag", "PLAYER"}});
    // Hidden is active by its own flag and is skipped because of its parent, unlike Off, which is
    // inactive itself.
    objs.push_back({{"name", "Parent"}, {"active", false}, {"children", {{{"name", "Hidden"}, {"tag", "PLAYER"}}}}});
    load({{"objects", objs}});
    EXPECT_EQ(world().find_with_tag("PLAYER"), find("P1"));
    // P1 and P2 count; Off and Hidden do not.
    EXPECT_EQ(world().find_all_with_tag("PLAYER").size(), 2u);
    world().destroy(*find("P1"));
    EXPECT_EQ(world().find_with_tag("PLAYER"), find("P2"));  // at once, before the flush
    game->step(1);
    EXPECT_EQ(world().find_with_tag("PLAYER"), find("P2"));
    find("P2")->set_tag("FINISH");
    EXPECT_EQ(world().find_with_tag("PLAYER"), nullptr);
    EXPECT_EQ(world().find_with_tag("FINISH"), find("P2"));
    find("P2")->set_tag("PLAYER");
    EXPECT_EQ(world().find_all_with_tag("PLAYER").size(), 1u);
    find("Parent")->set_active(true);
    EXPECT_EQ(world().find_all_with_tag("PLAYER").size(), 2u);
    EXPECT_EQ(world().find_with_tag("nobody"), nullptr);

    // Many destroys and a slot reused by a new object: no stale entry resurfaces.
    for (int i = 0; i < 50; ++i) world().destroy(*find("n" + std::to_string(i)));
    game->step(1);
    // Sixty new objects are more than the fifty just freed, so freed slots are taken again. The
    // step before is needed, as slots are not free until the flush.
    for (int i = 0; i < 60; ++i) world().create_object("fresh");
    EXPECT_EQ(world().find_all_with_tag("Noise").size(), 0u);
    EXPECT_EQ(world().find_all_with_tag("Untagged").size(), 61u);  // fresh ones and Parent
}

TEST_F(Lifecycle, CreateObjectUnderAParentLinksWithoutEarlyHooks) {
    load({{"objects", {rec_obj("A")}}});
    take();
    // The last argument creates the child inactive, which leaves time to add components and set
    // their fields before any hook runs, even under an active parent.
    Object& child = world().create_object("Late", find("A"), false);
    EXPECT_FALSE(child.active_in_hierarchy());
    auto* r = child.add_component<Recorder>();
    r->count = 3;
    EXPECT_TRUE(take().empty());
    // Lookup by path does find an inactive object, unlike lookup by tag.
    EXPECT_EQ(find("A/Late"), &child);
}

}  // namespace
}  // namespace kedai::test
