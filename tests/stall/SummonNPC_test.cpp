/*
 * Checks how spawners send customers and passers-by: the cap on customers, the stop at night, the
 * walk to the exit and the outfit each one wears. The customer tests watch two numbers, the
 * objects in the world and the count in the stall record, which part ways once a customer is
 * leaving. The clock runs on during a test, so those that need a certain hour write it again
 * before each frame. The last fixture runs the sample stall from command-line options and compares
 * whole dumps.
 */
#include "stall/SummonNPC.h"

#include <CLI/CLI.hpp>

#include "app/RunOptions.h"
#include "engine/Dump.h"

#include "stall/NPCjalanbiasa.h"
#include "stall/NPCpembeli.h"
#include "stall/StallTestScene.h"
#include "stall/randomBAJUnpc.h"

namespace kedai::test {
namespace {

class SummonNPCTest : public StallFixture {
protected:
    // Goes by component and not by name or tag, so a customer on its way out still counts while
    // its object exists.
    int count_customers() {
        int n = 0;
        game->world().for_each_object([&](Object& o) { n += o.get_component<NPCpembeli>() != nullptr; });
        return n;
    }
    int count_walkers() {
        int n = 0;
        game->world().for_each_object([&](Object& o) { n += o.get_component<NPCjalanbiasa>() != nullptr; });
        return n;
    }
};

TEST_F(SummonNPCTest, FourCustomersAtTableLevelOneBlockTheSpawnerUntilOneLeaves) {
    stall().maksimaljumlahPEMBELI = 4;  // what the first spawn of the passer-by spawner sets
    find("Spawner")->set_active(true);
    // Allows 15 seconds for each of the four.
    ASSERT_TRUE(run_until([&] { return count_customers() == 4; }, 4 * 15));
    EXPECT_EQ(stall().jumlahPEMBELI, 4);
    EXPECT_EQ(stall().maksimaljumlahPEMBELI, 4);
    // Nobody leaves: the spawner keeps waiting.
    for (auto& o : game->world().find_all_with_tag("NPCpembeli")) o->get_component<NPCpembeli>()->bisajalan = false;
    // Repeated before every frame so that customers who have arrived since are held as well.
    auto hold = [&] {
        for (auto& o : game->world().find_all_with_tag("NPCpembeli")) {
            auto* c = o->get_component<NPCpembeli>();
            c->mauBELI = false;
            c->bisajalan = false;
        }
    };
    // A full minute, four times the 15 seconds allowed for one spawn, so a spawner that ignored
    // the cap would show.
    for (int i = 0; i < 60 * 60; ++i) {
        hold();
        step(1);
    }
    EXPECT_EQ(count_customers(), 4);
    // One passes its trace point: off the count, and the next spawn succeeds.
    Object* first = game->world().find_with_tag("NPCpembeli");
    auto* c = first->get_component<NPCpembeli>();
    c->jejakposX = first->position().x;  // standing on its trace point
    c->jejakposZ = first->position().z;
    c->LOGIC_EXIT();
    step(1);
    // The leaver is off the record's count but its object is still in the world. That is why the
    // next spawn makes five objects while the record goes from 3 back to 4.
    EXPECT_TRUE(c->sudahexit);
    EXPECT_EQ(stall().jumlahPEMBELI, 3);
    ASSERT_TRUE(run_until(
        [&] {
            hold();
            return count_customers() == 5;
        },
        15));
    EXPECT_EQ(stall().jumlahPEMBELI, 4);
}

TEST_F(SummonNPCTest, ALoneCustomerSpawnerSpawnsAndItsCapFollowsTheTableLevel) {
    ASSERT_EQ(stall().maksimaljumlahPEMBELI, 0) << "no passer-by spawner has set it";
    find("Spawner")->set_active(true);
    step(1);
    EXPECT_EQ(stall().maksimaljumlahPEMBELI, 4);
    ASSERT_TRUE(run_until([&] { return count_customers() == 1; }, 15));
    struct Case {
        // The cap is four for each table level: 2 gives 8, 3 gives 12 and 4 gives 16.
        int table, cap;
    } cases[] = {{2, 8}, {3, 12}, {4, 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        stall().MEJALEVELBERAPA = c.table;
        // Full at the old cap: the new one is there before the next check.
        stall().jumlahPEMBELI = 1000;
        ASSERT_TRUE(run_until([&] { return stall().maksimaljumlahPEMBELI == c.cap; }, 15));
        // Puts the true number back in place of the 1000 before the next case.
        stall().jumlahPEMBELI = count_customers();
    }
}

TEST_F(SummonNPCTest, NightFromSixPmWaitsLongAndSendsNoCustomers) {
    // Room for 16 and nobody there, so only the hour can keep customers away.
    stall().maksimaljumlahPEMBELI = 16;
    stall().JAM = 18;
    find("Spawner")->set_active(true);
    step(1);
    // Hold the clock at night; at most one customer spawner cycle of 30..59 s passes each time.
    for (int i = 0; i < 60 * 300; ++i) {
        stall().JAM = 18;
        step(1);
    }
    EXPECT_EQ(count_customers(), 0);
    stall().JAM = 17;
    // Up to 60 seconds for a long wait begun at night, then 15 for a daytime one.
    ASSERT_TRUE(run_until(
        [&] {
            stall().JAM = 17;
            return count_customers() == 1;
        },
        60 + 15));
}

TEST_F(SummonNPCTest, PassersBySpawnAtOnceAndAtNightAndShowOneOutfitEach) {
    stall().JAM = 20;
    find("Walkers")->set_active(true);
    step(1);
    EXPECT_EQ(count_walkers(), 1) << "a passer-by spawner sends one person at once";
    EXPECT_EQ(stall().maksimaljumlahPEMBELI, 4);
    ASSERT_TRUE(run_until(
        [&] {
            stall().JAM = 20;
            return count_walkers() == 2;
        },
        60));
    stall().JAM = 10;
    // Many rounds, because one walker shows only one of the five outfits.
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(run_until([&] { return count_walkers() >= 1; }, 60));
        // Gives a walker that has just appeared a frame before its outfits are counted.
        step(1);
        int outfits = 0, people = 0;
        game->world().for_each_object([&](Object& o) {
            if (!o.get_component<NPCjalanbiasa>()) return;
            ++people;
            int shown = 0;
            for (int k = 1; k <= 5; ++k) shown += o.child("Baju" + std::to_string(k))->active_self();
            EXPECT_EQ(shown, 1);
            outfits += shown;
            // Removed once looked at, so the next round has to wait for a new walker.
            game->world().destroy(o);
        });
        EXPECT_EQ(outfits, people);
        step(1);
    }
}

TEST_F(SummonNPCTest, PasserByWalksToTheExitLandingExactlyOnIt) {
    Object* w = game->world().instantiate(Prefab(game->world().find_template("Jalan")), {-20, 0, 5}, Quat(1, 0, 0, 0));
    auto* p = w->get_component<NPCjalanbiasa>();
    EXPECT_EQ(p->targetlokasipembeli.get(), find("Exit"));
    // From (-20, 0, 5) to (20, 0, 0) is about 40.3 units; the limit allows 40.5 at 2 units a
    // second and one second more. The exact comparison fails if the walker oversteps the exit, and
    // the three frames after it show that it stays there.
    ASSERT_TRUE(run_until([&] { return w->position() == Vec3(20, 0, 0); }, 40.5 / 2 + 1));
    step(3);
    EXPECT_EQ(w->position(), Vec3(20, 0, 0));
    // Passers-by are not counted as customers, so they take no room under the cap.
    EXPECT_EQ(stall().jumlahPEMBELI, 0);
    contact(*w, "Boundary", 0);
    EXPECT_TRUE(p->rigid->is_kinematic);
    contact(*w, "Exit", 0);
    step(1);
    EXPECT_EQ(count_walkers(), 0);
}

// The sample stall run as `kedai run --seed N` sets it up: the seed decides the customers'
// draws, so two seeds give different dumps and one seed gives the same dump twice.
class StallRunSeed : public GameFixture {
protected:
    std::string dump_of_run(const std::string& seed) {
        CLI::App app;
        RunOptions run;
        run.add_to(app, "input script");
        // The false says that the string does not begin with a program name.
        app.parse(std::string(KEDAI_SOURCE_DIR) + "/scenes/stall.json --fresh --seed " + seed, false);
        const std::optional<GameOptions> opts = run.game_options("kedai run");
        // An ASSERT would not compile in a function that returns a value, so a failure carries on
        // with default options.
        EXPECT_TRUE(opts.has_value());
        make_game(opts.value_or(GameOptions{}));
        game->load(run.file);
        run_for(40.0);
        return json_text(dump_game(*game));
    }
};

TEST_F(StallRunSeed, TwoSeedsGiveDifferentDumpsAndOneSeedTheSameTwice) {
    // Seed 1 runs again after seed 2, so anything carried over from one run to the next would also
    // show as a difference.
    const std::string one = dump_of_run("1"), two = dump_of_run("2"), again = dump_of_run("1");
    EXPECT_NE(one, two);
    EXPECT_EQ(one, again);
}

}  // namespace
}  // namespace kedai::test
