/*
 * Follows stall customers from spawning through ordering, sitting, eating or losing patience, to
 * leaving, and checks the head count jumlahPEMBELI along the way. Customers and the stall record
 * share state: a customer takes its patience and order from the stall's levels, and a served bowl
 * is judged by comparing the record's bowl fields with the customer's order. Tests therefore set
 * levels before spawn_customer() and call cook_for() before sending a Bowl contact. Timed checks
 * stop just short of a deadline and then just past it.
 */
#include "stall/NPCpembeli.h"

#include "stall/StallTestScene.h"

namespace kedai::test {
namespace {

class NPCpembeliTest : public StallFixture {
protected:
    NPCpembeli* npc(Object* o) { return o->get_component<NPCpembeli>(); }
    // A customer that has walked in, ordered and sat down.
    Object* seated_customer() {
        // The waits use EXPECT because gtest's ASSERT macros need a function returning void. After
        // a timeout the test goes on with a customer that is not seated, so the first failure
        // reported here is the one to look at. The seat contact is sent by hand once the customer
        // stands exactly on the seat.
        Object* o = spawn_customer();
        NPCpembeli* c = npc(o);
        EXPECT_TRUE(run_until([&] { return c->sudahPESAN; }, 10));
        EXPECT_TRUE(run_until([&] { return o->position() == find("Seat")->position(); }, 10));
        contact(*o, "SeatCollider", 2);
        return o;
    }
    // Writes the matching bowl straight into the record, without the cooking step, so no stock is
    // used. Tests change one field afterwards to get a wrong bowl.
    void cook_for(const NPCpembeli& c) {
        auto& r = stall();
        r.iniBAKSONOMORBERAPA = c.randomBAKSONOMOR;
        r.sudahpakaiTOGE = c.baksonyaPAKAITOGE;
        r.sudahpakaiBIHUN = c.baksonyaPAKAIBIHUN;
        r.sudahpakaiMIE = c.baksonyaPAKAIMIE;
        r.sudahpakaiPANGSIT = c.baksonyaPAKAIPANGSIT;
    }
    // Counts the objects of this name present in the world, so the result adds up over a test: 1
    // after the first wrong bowl, 2 after the second.
    int wrong_order_sounds() {
        int n = 0;
        game->world().for_each_object([&](Object& o) { n += o.name() == "SalahPesanan"; });
        return n;
    }
};

TEST_F(NPCpembeliTest, PatienceByTableLevelCountsDownOnceSeated) {
    struct Case {
        int level;
        // Level 9 gets the same 220 as level 4, so higher levels share the top value. Level 0
        // below matches no level and leaves the component's own value, 0 in this scene.
        int patience;
    } cases[] = {{1, 75}, {2, 110}, {3, 160}, {4, 220}, {9, 220}};
    for (const auto& c : cases) {
        stall().MEJALEVELBERAPA = c.level;
        EXPECT_EQ(npc(spawn_customer())->waktumenunggu, c.patience) << "level " << c.level;
    }
    stall().MEJALEVELBERAPA = 0;
    EXPECT_EQ(npc(spawn_customer())->waktumenunggu, 0) << "another level keeps the editor value";
    stall().MEJALEVELBERAPA = 2;
    Object* o = seated_customer();
    // Three one-second ticks fit into 3.1 seconds, so level 2 goes from 110 to 107; the extra 0.1
    // keeps the check clear of the tick itself.
    run_for(3.1);
    EXPECT_EQ(npc(o)->waktumenunggu, 107);
    EXPECT_EQ(o->find_descendant("Patience")->get_component<Text>()->text, "107");
    EXPECT_TRUE(npc(o)->rigid->is_kinematic);
}

TEST_F(NPCpembeliTest, OrdersStayWithinTheMeatballLevel) {
    struct Case {
        int level;
        std::set<int> kinds;
    } cases[] = {{1, {1}}, {3, {1, 2, 3}}};
    for (const auto& c : cases) {
        stall().BAKSOSUDAHLEVELBERAPA = c.level;
        std::set<int> seen;
        // Repeated orders give every kind a chance to turn up. The sets are compared for equality,
        // so a kind that never appears fails just like one above the level.
        for (int i = 0; i < 30; ++i) {
            Object* o = spawn_customer({static_cast<float>(i % 5), 0, 2});  // within reach of the spot
            NPCpembeli* k = npc(o);
            ASSERT_TRUE(run_until([&] { return k->sudahPESAN; }, 3));
            seen.insert(k->randomBAKSONOMOR);
            int icons = 0;
            for (int n = 1; n <= 6; ++n) icons += shown(*o, "NO" + std::to_string(n));
            EXPECT_EQ(icons, 1);
            EXPECT_TRUE(shown(*o, "NO" + std::to_string(k->randomBAKSONOMOR)));
            EXPECT_FALSE(shown(*o, "Bubble"));
            game->world().destroy(*o);
        }
        EXPECT_EQ(seen, c.kinds) << "level " << c.level;
    }
}

TEST_F(NPCpembeliTest, TheOrderTakesTwoSecondsFromReachingTheSpot) {
    Object* o = spawn_customer({0, 0, 3});
    step(2);
    EXPECT_TRUE(shown(*o, "Bubble"));
    EXPECT_FALSE(npc(o)->bisajalan);
    // Together with the 0.15 below this brackets the two seconds: no order at 1.9, an order at
    // 2.05.
    run_for(1.9);
    EXPECT_FALSE(npc(o)->sudahPESAN);
    run_for(0.15);
    EXPECT_TRUE(npc(o)->sudahPESAN);
    EXPECT_FALSE(npc(o)->marah);
}

TEST_F(NPCpembeliTest, WithoutIconsShowTheExtrasNotOrdered) {
    Object* o = seated_customer();
    NPCpembeli* c = npc(o);
    struct Case {
        bool toge, bihun, mie, pangsit;
    } cases[] = {{true, false, false, true}, {false, true, true, false}, {true, true, true, true}, {false, false, false, false}};
    for (const auto& k : cases) {
        c->baksonyaPAKAITOGE = k.toge;
        c->baksonyaPAKAIBIHUN = k.bihun;
        c->baksonyaPAKAIMIE = k.mie;
        c->baksonyaPAKAIPANGSIT = k.pangsit;
        c->LOGIC_DUDUK();
        EXPECT_EQ(shown(*o, "NoTOGE"), !k.toge);
        EXPECT_EQ(shown(*o, "NoBIHUN"), !k.bihun);
        EXPECT_EQ(shown(*o, "NoMIE"), !k.mie);
        EXPECT_EQ(shown(*o, "NoPANGSIT"), !k.pangsit);
        EXPECT_TRUE(shown(*o, "Waiting"));
    }
}

TEST_F(NPCpembeliTest, RightBowlAtFiveSecondsLeftMeansEatingThenAHappyExit) {
    Object* o = seated_customer();
    NPCpembeli* c = npc(o);
    EXPECT_EQ(stall().jumlahPEMBELI, 1);
    // A low value makes the jump to 100 clearly the work of the bowl.
    c->waktumenunggu = 5;
    cook_for(*c);
    contact(*o, "Bowl", 0);
    EXPECT_EQ(c->waktumenunggu, 100);
    EXPECT_EQ(c->anim->trigger_count("makanbakso"), 1);
    EXPECT_FALSE(shown(*o, "Waiting"));
    // The meal lasts ten seconds: at 9.9 the customer still sits, at 10.1 it is happy and up. Ten
    // ticks from 100 give about 90, with a tolerance of 1 for where the ticks fall.
    run_for(9.9);
    EXPECT_TRUE(c->sedangDUDUK);
    EXPECT_FALSE(shown(*o, "Happy"));
    run_for(0.2);
    EXPECT_TRUE(shown(*o, "Happy"));
    EXPECT_FALSE(c->sedangDUDUK);
    EXPECT_FALSE(c->marah);
    EXPECT_NEAR(c->waktumenunggu, 90, 1) << "the patience ticks went on from 100";
    EXPECT_EQ(wrong_order_sounds(), 0);
    // Trace point, then the exit: off the count exactly once.
    ASSERT_TRUE(run_until([&] { return c->sudahexit; }, 5));
    EXPECT_EQ(stall().jumlahPEMBELI, 0);
    EXPECT_EQ(c->waypoint(), Vec3(20, 0, 0));
    contact(*o, "Bowl", 0);  // a second right bowl while leaving
    // Longer than a whole meal, so a second meal started by that bowl would have had time to end
    // and lower the count again.
    run_for(10.5);
    ASSERT_TRUE(run_until([&] { return o->position() == Vec3(20, 0, 0); }, 15));
    EXPECT_EQ(stall().jumlahPEMBELI, 0);
    contact(*o, "Exit", 0);
    step(1);
    EXPECT_EQ(find("Pembeli"), nullptr);
    EXPECT_EQ(stall().jumlahPEMBELI, 0);
}

TEST_F(NPCpembeliTest, WrongBowlKeepsWaitingAndABowlBeforeTheOrderIsIgnored) {
    Object* o = spawn_customer();
    NPCpembeli* c = npc(o);
    contact(*o, "Bowl", 0);
    EXPECT_EQ(wrong_order_sounds(), 0);
    EXPECT_EQ(c->anim->trigger_count("makanbakso"), 0);
    ASSERT_TRUE(run_until([&] { return c->sudahPESAN; }, 10));
    cook_for(*c);
    // One differing field is enough to make the bowl wrong: first the kind alone, then, after
    // cook_for() restores the match, one extra alone.
    stall().iniBAKSONOMORBERAPA = c->randomBAKSONOMOR + 1;
    contact(*o, "Bowl", 0);
    EXPECT_EQ(wrong_order_sounds(), 1);
    EXPECT_NE(c->waktumenunggu, 100);
    cook_for(*c);
    stall().sudahpakaiMIE = !c->baksonyaPAKAIMIE;
    contact(*o, "Bowl", 0);
    EXPECT_EQ(wrong_order_sounds(), 2);
}

TEST_F(NPCpembeliTest, PatienceRunsOutIntoAnAnnoyedExit) {
    Object* o = seated_customer();
    NPCpembeli* c = npc(o);
    c->waktumenunggu = 2;
    run_for(2.05);
    EXPECT_TRUE(c->marah);
    EXPECT_TRUE(shown(*o, "Annoyed"));
    EXPECT_FALSE(shown(*o, "Waiting"));
    // Either flag will do, because the customer may already have passed its trace point within
    // these 2.05 seconds.
    EXPECT_TRUE(c->sedangmenujuEXIT || c->sudahexit);
    cook_for(*c);
    contact(*o, "Bowl", 0);
    EXPECT_EQ(c->anim->trigger_count("makanbakso"), 0) << "an annoyed customer ignores bowls";
    ASSERT_TRUE(run_until([&] { return c->sudahexit; }, 5));
    EXPECT_EQ(stall().jumlahPEMBELI, 0);
}

TEST_F(NPCpembeliTest, SevenOClockRemovesEveryCustomerAndCountsEachOnce) {
    Object* leaving = seated_customer();
    // Calling LOGIC_EXIT() directly skips the meal. Once sudahexit is set this customer is off the
    // count though still in the world, so the count below is 2 with three customers present.
    npc(leaving)->LOGIC_EXIT();
    npc(leaving)->bisajalan = true;
    ASSERT_TRUE(run_until([&] { return npc(leaving)->sudahexit; }, 5));
    spawn_customer();
    spawn_customer({3, 0, -12});
    EXPECT_EQ(stall().jumlahPEMBELI, 2);
    stall().JAM = 7;
    stall().MENIT = 0;
    step(1);
    int left = 0;
    game->world().for_each_object([&](Object& o) { left += o.get_component<NPCpembeli>() != nullptr; });
    EXPECT_EQ(left, 0);
    // Taking the leaving customer off a second time would give 2 - 3 = -1 here.
    EXPECT_EQ(stall().jumlahPEMBELI, 0);
}

TEST_F(NPCpembeliTest, HeadCountMatchesTheCustomersThroughSceneLoads) {
    auto customers = [&] {
        int n = 0;
        game->world().for_each_object([&](Object& o) { n += o.get_component<NPCpembeli>() != nullptr; });
        return n;
    };
    // Two reloads (a restart, leaving and coming back), each with customers in the stall,
    // one of them already past its trace point and off the count.
    for (int reload = 1; reload <= 2; ++reload) {
        SCOPED_TRACE(reload);
        Object* leaving = seated_customer();
        npc(leaving)->LOGIC_EXIT();
        npc(leaving)->bisajalan = true;
        ASSERT_TRUE(run_until([&] { return npc(leaving)->sudahexit; }, 5));
        spawn_customer();
        Object* twice = spawn_customer({3, 0, -12});
        twice->set_active(false);
        twice->set_active(true);  // activated again: still one customer
        EXPECT_EQ(stall().jumlahPEMBELI, 2);
        load_scene(stall_test_scene());
        step(1);
        // Moves the hour away from 7, at which customers are removed, before the next pass spawns
        // new ones.
        stall().JAM = 10;
        EXPECT_EQ(customers(), 0);
        EXPECT_EQ(stall().jumlahPEMBELI, 0);
    }
}

TEST_F(NPCpembeliTest, QueueingBoundariesAndAttacks) {
    Object* o = spawn_customer();
    NPCpembeli* c = npc(o);
    contact(*o, "Spot", 0);
    EXPECT_FALSE(c->sedangANTRI);
    find("Spot")->set_tag("dialogbelibakso1");
    contact(*o, "Spot", 0);
    EXPECT_TRUE(c->sedangANTRI);
    const Vec3 before = o->position();
    // Queueing holds the customer in place for about three and a half seconds: still waiting at
    // 3.4, free at 3.6.
    run_for(3.4);
    EXPECT_EQ(o->position(), before);
    run_for(0.2);
    EXPECT_FALSE(c->sedangANTRI);
    contact(*o, "Boundary", 0);
    EXPECT_TRUE(c->rigid->is_kinematic);
    contact(*o, "Boundary", 1);
    EXPECT_FALSE(c->rigid->is_kinematic);
    // Cleared first, so the true value checked below must come from the hit.
    c->bisajalan = false;
    find("Bowl")->set_tag("playerattack1");
    contact(*o, "Bowl", 2);
    EXPECT_EQ(c->darah, 2);
    EXPECT_TRUE(c->bisajalan);
}

}  // namespace
}  // namespace kedai::test
