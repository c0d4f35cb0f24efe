/*
 * Builds the shared stall scene as JSON and gives tests a fixture that loads it and drives
 * customers through it. Both spawners start inactive, so nobody arrives until a test switches one
 * on or clones a customer itself. Tests then set the stall record, send contacts by hand and step
 * frames until a condition holds. The names and tags in the JSON are what the tests look objects
 * up by, so a change to one has to be made in both.
 */
#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "support/GameFixture.h"

namespace kedai::test {

// A stall without physics shapes: contacts are driven with dispatch_contact so the tests do
// not depend on physics timing. Ordering spot at the origin, a seat at (6, 0, 0), the exit at
// (20, 0, 0); customers come from the template "Pembeli", spawned at (0, 0, -10).
inline nlohmann::json stall_test_scene() {
    using nlohmann::json;
    // Every icon starts hidden, so one that is shown later was switched on during the test.
    json icons = json::array();
    for (const char* n : {"Bubble", "Waiting", "Annoyed", "Happy", "NoTOGE", "NoBIHUN", "NoMIE", "NoPANGSIT", "NO1", "NO2", "NO3",
                          "NO4", "NO5", "NO6"})
        icons.push_back({{"name", n}, {"active", false}});
    // json::array keeps a component list an array whatever its length; nlohmann turns a bare brace
    // list of pairs that start with strings into an object.
    icons.push_back({{"name", "Model"}, {"components", json::array({{{"type", "Animator"}}})}});
    icons.push_back({{"name", "Patience"}, {"components", json::array({{{"type", "Text"}}})}});
    // The object names here match the children added to the same template below, so an icon has to
    // be renamed in both places.
    json customer = {{"type", "NPCpembeli"},
                     {"darah", 3},
                     {"bisajalan", true},
                     {"mauBELI", true},
                     {"dialogbeli1", {{"object", "Bubble"}}},
                     {"dialogbeliBAKSO", {{"object", "Waiting"}}},
                     {"dialogKESAL", {{"object", "Annoyed"}}},
                     {"dialogSENANG", {{"object", "Happy"}}},
                     {"tidakpakaiTOGE", {{"object", "NoTOGE"}}},
                     {"tidakpakaiBIHUN", {{"object", "NoBIHUN"}}},
                     {"tidakpakaiMIE", {{"object", "NoMIE"}}},
                     {"tidakpakaiPANGSIT", {{"object", "NoPANGSIT"}}},
                     {"SUARAsalahpesanan", {{"template", "Salah"}}},
                     {"textWAKTUMENUNGGU", {{"object", "Patience"}, {"component", "Text"}}}};
    for (int k = 1; k <= 6; ++k) customer["baksoNO" + std::to_string(k)] = {{"object", "NO" + std::to_string(k)}};
    // Shared by customers and passers-by, so both carry the children Baju1 to Baju5.
    json outfits = json::array();
    for (int k = 1; k <= 5; ++k)
        outfits.push_back({{"name", "Baju" + std::to_string(k)},
                           {"components", json::array({{{"type", "randomBAJUnpc"}, {"iniBAJUnomor", k}}})}});
    // All five slots name the same template, so a spawn gives the same kind of customer whichever
    // slot is used.
    json spawner_templates = json::object();
    for (int k = 1; k <= 5; ++k) spawner_templates["NPC" + std::to_string(k)] = {{"template", "Pembeli"}};
    json walker_templates = json::object();
    for (int k = 1; k <= 5; ++k) walker_templates["NPC" + std::to_string(k)] = {{"template", "Jalan"}};
    json customer_children = icons;
    for (auto& o : outfits) customer_children.push_back(o);
    json spawner = {{"type", "SummonNPC"}, {"iniNPCPEMBELI", true}};
    spawner.update(spawner_templates);
    json walkers = {{"type", "SummonNPC"}, {"iniNPChanyajalan", true}};
    walkers.update(walker_templates);
    // Gravity is off on both bodies because the scene has no floor shape to hold them up.
    return {{"name", "stalltest"},
            {"templates",
             {{"Pembeli",
               {{"name", "Pembeli"},
                {"tag", "NPCpembeli"},
                {"components", json::array({{{"type", "Rigidbody"}, {"use_gravity", false}}, customer})},
                {"children", customer_children}}},
              {"Jalan",
               {{"name", "Jalan"},
                {"components", json::array({{{"type", "Rigidbody"}, {"use_gravity", false}}, {{"type", "NPCjalanbiasa"}}})},
                {"children", outfits}}},
              {"Salah", {{"name", "SalahPesanan"}}}}},
            {"objects",
             json::array(
                 {{{"name", "Stall"}, {"components", json::array({{{"type", "PlayerInventory"}}})}},
                  {{"name", "Clock"}, {"components", json::array({{{"type", "Text"}}, {{"type", "UIjamsiangmalam"}}})}},
                  {{"name", "Spot"}, {"tag", "lokasipesanbakso"}},
                  {{"name", "Seat"}, {"tag", "kursi"}, {"position", {6, 0, 0}}},
                  {{"name", "SeatCollider"}, {"tag", "kursiduduk"}, {"position", {6, 0, 0}}},
                  {{"name", "Exit"}, {"tag", "EXIT"}, {"position", {20, 0, 0}}},
                  {{"name", "Bowl"}, {"tag", "bakso"}},
                  {{"name", "Boundary"}, {"tag", "batas"}},
                  {{"name", "Spawner"}, {"active", false}, {"position", {0, 0, -10}}, {"components", json::array({spawner})}},
                  {{"name", "Walkers"}, {"active", false}, {"position", {-20, 0, 5}}, {"components", json::array({walkers})}}})}};
}

// Fixture on the stall test scene with helpers to spawn and drive customers.
class StallFixture : public GameFixture {
protected:
    // The hour is written after the load and the first frame, so that neither can replace it. Ten
    // o'clock is also well before 18, when customers stop coming.
    void SetUp() override {
        GameFixture::SetUp();
        load_scene(stall_test_scene());
        step(1);
        stall().JAM = 10;  // away from the 07:00 clear-out
        stall().MENIT = 0;
    }
    StallRecord& stall() { return records().PlayerInventory; }
    // Clones the template directly, without the spawner and its waiting time; the default place is
    // where the spawner stands.
    Object* spawn_customer(Vec3 at = {0, 0, -10}) {
        return game->world().instantiate(Prefab(game->world().find_template("Pembeli")), at, Quat(1, 0, 0, 0));
    }
    // Runs frames until pred holds (true) or max_seconds pass (false).
    template <class P> bool run_until(P pred, double max_seconds) {
        // Counts 60 frames to a second, so 15 seconds is 900 frames; a part of a frame is dropped.
        const int frames = static_cast<int>(max_seconds * 60);
        for (int i = 0; i < frames; ++i) {
            // Tested before each frame and once more after the last, so a condition that already
            // holds costs no frame. As it runs ahead of every step, tests also use it to hold
            // values in place, such as the hour.
            if (pred()) return true;
            step(1);
        }
        return pred();
    }
    // Reports the contact to a alone; the other side needs a call of its own. An object must exist
    // at other_path, as the result is dereferenced unchecked.
    void contact(Object& a, const std::string& other_path, int kind) {
        game->world().dispatch_contact(a, *find(other_path), static_cast<ContactKind>(kind));
    }
    // Reads the child's own switch, not its parents'. The child has to exist.
    bool shown(Object& customer, const std::string& child) { return customer.find_descendant(child)->active_self(); }
};

}  // namespace kedai::test
