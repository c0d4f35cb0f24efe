#include "stall/kursiPEMBELI.h"

#include "stall/NPCpembeli.h"
#include "stall/StallTestScene.h"

namespace kedai::test {
namespace {

// The stall test scene with the seat marker on its seat collider.
class kursiPEMBELITest : public StallFixture {
protected:
    void SetUp() override {
        StallFixture::SetUp();
        nlohmann::json scene = stall_test_scene();
        for (auto& o : scene["objects"])
            if (o["name"] == "SeatCollider")
                o["components"] = nlohmann::json::array({{{"type", "kursiPEMBELI"}, {"kursi", {{"object", "Seat"}}}}});
        load_scene(scene);
        step(1);
        stall().JAM = 10;
    }
    NPCpembeli* npc(Object* o) { return o->get_component<NPCpembeli>(); }
    // A customer touching the seat collider, as a physics step reports it: the seat (the older
    // collider) hears it first.
    void touch_seat(Object& customer) {
        Object& seat = *find("SeatCollider");
        game->world().dispatch_contact(seat, customer, ContactKind::CollisionEnter);
        game->world().dispatch_contact(customer, seat, ContactKind::CollisionEnter);
    }
    std::string tags() { return find("Seat")->tag() + " " + find("SeatCollider")->tag(); }
};

TEST_F(kursiPEMBELITest, ATakenSeatSeatsNobodyElseUntilItsCustomerGetsUp) {
    Object* first = spawn_customer();
    touch_seat(*first);
    EXPECT_TRUE(npc(first)->sedangDUDUK);
    step(1);
    EXPECT_EQ(tags(), "kursiterisi kursidudukterisi");

    // One walking past (to a seat behind, or on its way out) stays on its feet.
    Object* passer = spawn_customer({3, 0, -12});
    Object* leaver = spawn_customer({-3, 0, -12});
    npc(leaver)->LOGIC_EXIT();
    touch_seat(*passer);
    touch_seat(*leaver);
    EXPECT_FALSE(npc(passer)->sedangDUDUK);
    EXPECT_FALSE(npc(leaver)->sedangDUDUK);
    EXPECT_TRUE(npc(passer)->bisajalan);

    // The occupant runs out of patience and gets up: the seat is free for the next one.
    npc(first)->waktumenunggu = 1;
    run_for(1.05);
    ASSERT_FALSE(npc(first)->sedangDUDUK);
    EXPECT_EQ(tags(), "kursi kursiduduk");

    // One on its way out sitting down on the free seat holds it while it sits.
    touch_seat(*leaver);
    ASSERT_TRUE(npc(leaver)->sedangDUDUK);
    step(1);
    EXPECT_EQ(tags(), "kursiterisi kursidudukterisi");
    npc(leaver)->waktumenunggu = 1;
    run_for(1.05);
    ASSERT_FALSE(npc(leaver)->sedangDUDUK);
    EXPECT_EQ(tags(), "kursi kursiduduk");
}

}  // namespace
}  // namespace kedai::test
