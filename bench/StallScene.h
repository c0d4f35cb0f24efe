#pragma once
// The sample stall (scenes/stall.json) grown to n seats, written to a temporary scene file so a
// benchmark loads it as `kedai run` does. At 16 seats it is the sample stall itself. Beyond, the
// seats stand on a ring round the ordering spot, 2.5 m apart as in the sample's row, the ring
// wide enough for them and for the exit to lie inside it; the counter's delivery list names every
// seat and the stall's boundary (customers inside it are kinematic) reaches over the ring and
// over the road the customers come in on (arrival_distance), as the sample's boundary holds the
// spot where its spawner sends them in: a customer is kinematic all the way, as in play. Why a
// ring: a customer sits down on any seat it touches and walks straight to its seat and straight
// to the exit, and from inside a ring no straight walk to a seat of the ring or out to the exit
// meets another seat. Seats stand in the middle of equal steps of angle, 18 degrees a whole
// number of steps, so lines of customers coming in from the road at multiples of 18 degrees
// from -z pass halfway between two seats.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/Json.h"

namespace kedai::bench {

inline constexpr float kSeatSpacing = 2.5f;

// How far from the ordering spot the i-th of the customers a benchmark sends in starts: four
// lines, each in pairs 2.5 m apart (the second queues behind the first's order bubble) and 16 m
// from pair to pair, so the spot serves them as they come, one a second.
inline float arrival_distance(int i) {
    const int place = i / 4;
    return 3.6f + 16.0f * static_cast<float>(place / 2) + 2.5f * static_cast<float>(place % 2);
}

class StallFile {
public:
    explicit StallFile(int seats) {
        using nlohmann::json;
        static std::atomic<int> counter{0};
        path_ = (std::filesystem::temp_directory_path() /
                 ("kedai-bench-stall-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".json"))
                    .string();
        std::ifstream in(std::string(KEDAI_SOURCE_DIR) + "/scenes/stall.json");
        json scene = json::parse(in);
        if (seats != 16) grow(scene, seats);
        std::ofstream(path_) << scene.dump();
    }
    ~StallFile() { std::filesystem::remove(path_); }
    StallFile(const StallFile&) = delete;
    StallFile& operator=(const StallFile&) = delete;
    const std::string& path() const { return path_; }

private:
    static void grow(nlohmann::json& scene, int seats) {
        using nlohmann::json;
        json& objs = scene["objects"];
        json seat, spot, exit;
        for (const json& o : objs) {
            const std::string name = o.value("name", "");
            if (name == "Kursi1") seat = o;
            if (name == "LokasiPesan") spot = o["position"];
            if (name == "Exit") exit = o["position"];
        }
        const float sx = spot[0].get<float>(), sz = spot[2].get<float>();
        const float exit_distance = std::hypot(exit[0].get<float>() - sx, exit[2].get<float>() - sz);
        // Steps per 18 degrees: enough for the seats, and for a ring 5 m beyond the exit.
        constexpr float kPi = 3.14159265f;
        const int per_arc =
            std::max((seats + 19) / 20, static_cast<int>(std::ceil(2 * kPi * (exit_distance + 5) / (20 * kSeatSpacing))));
        const float step = kPi / 10 / static_cast<float>(per_arc);
        const float radius = kSeatSpacing / step;
        json kept = json::array(), delivery = json::array();
        for (json& o : objs) {
            const std::string name = o.value("name", "");
            // The sample's row and its tables make way for the ring.
            if (name.rfind("Kursi", 0) == 0 || name.rfind("Kaki", 0) == 0 || (name.rfind("Meja", 0) == 0 && name != "Meja"))
                continue;
            kept.push_back(std::move(o));
        }
        for (int i = 0; i < seats; ++i) {
            // Angle 0 points from the spot along -z, to the road.
            const float a = step * (0.5f + static_cast<float>(i));
            const std::string name = "Kursi" + std::to_string(i + 1);
            json s = seat;
            s["name"] = name;
            s["position"] = {sx + radius * std::sin(a), 0, sz - radius * std::cos(a)};
            for (json& c : s["children"][0]["components"])
                if (c["type"] == "kursiPEMBELI") c["kursi"] = {{"object", name}};
            kept.push_back(std::move(s));
            delivery.push_back({{"object", name}});
        }
        const float reach = 2 * std::max(radius, arrival_distance(seats - 1)) + 10;
        for (json& o : kept) {
            const std::string name = o.value("name", "");
            if (name == "Counter") {
                for (json& c : o["components"])
                    if (c["type"] == "antarBAKSO") c["KURSI"] = delivery;
            } else if (name == "Batas") {
                o["position"] = {sx, 0, sz};
                for (json& c : o["components"]) c["size"] = {reach, 4, reach}, c["center"] = {0, 1, 0};
            } else if (name == "Lantai") {
                o["position"] = {sx, -0.05f, sz};
                o["scale"] = {reach, 0.1f, reach};
            }
        }
        objs = std::move(kept);
    }

    std::string path_;
};

}  // namespace kedai::bench
