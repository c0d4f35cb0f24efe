/*
 * Walks the records and fields of Records through for_each_record and visit to check key order,
 * launch values, the names of numbered fields and the effect of reset. dump copies one record into
 * name and value pairs, and dump_all flattens all records into one map, so two whole states
 * compare with a single ==. Those helpers see a field only if its record's visit reports it.
 */
#include "core/Records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace kedai {
namespace {

// Whole states are replaced by assignment, and the nothrow move means that such a replacement
// cannot be cut short by an exception.
static_assert(std::is_copy_assignable_v<Records>);
static_assert(std::is_nothrow_move_assignable_v<Records>);

// Every field type a record may hold; building a Value from any other type fails to compile.
using Value = std::variant<bool, int, float, std::string, ObjectHandle, std::vector<std::string>>;
using Fields = std::vector<std::pair<std::string, Value>>;

// Keeps visiting order and repeated names, which a map would lose; the tests of order and
// uniqueness depend on both.
template <class R> Fields dump(const R& record) {
    Fields out;
    record.visit([&](std::string_view name, const auto& field) {
        using T = std::decay_t<decltype(field)>;
        // Naming the alternative explicitly rules out a conversion choosing another one, so an int
        // field is stored as int and a bool as bool.
        out.emplace_back(std::string(name), Value(std::in_place_type<T>, field));
    });
    return out;
}

// "Record.field" -> value over every record.
std::map<std::string, Value> dump_all(const Records& records) {
    std::map<std::string, Value> out;
    // emplace keeps the first value when a key repeats, so a duplicate name would pass unnoticed
    // here; KeysAndFieldNamesAreUniqueAndInOrder is the test that catches it.
    records.for_each_record([&](std::string_view key, const auto& record) {
        for (auto& [name, value] : dump(record)) out.emplace(std::string(key) + "." + name, value);
    });
    return out;
}

std::vector<std::string> names_of(const Fields& fields) {
    std::vector<std::string> out;
    for (const auto& f : fields) out.push_back(f.first);
    return out;
}

// Value-initialises whichever alternative v holds, giving false, 0, 0.0f, an empty string or list,
// or a default ObjectHandle. Keeping the type matters because variants holding different
// alternatives compare unequal.
Value zero_like(const Value& v) {
    return std::visit([](const auto& x) { return Value(std::decay_t<decltype(x)>{}); }, v);
}

TEST(Records, KeysAndFieldNamesAreUniqueAndInOrder) {
    Records records;
    std::vector<std::string> keys;
    records.for_each_record([&](std::string_view key, const auto& record) {
        keys.emplace_back(key);
        std::set<std::string> seen;
        for (const auto& name : names_of(dump(record))) {
            EXPECT_FALSE(name.empty()) << key;
            EXPECT_TRUE(seen.insert(name).second) << key << " visits " << name << " twice";
        }
        // A record that visits nothing would get through the loop above without a single check.
        EXPECT_FALSE(seen.empty()) << key;
    });
    // The complete list in visiting order, so adding, removing or moving a record fails here until
    // the list follows.
    const std::vector<std::string> expected = {"PlayerSave",       "PlayerControlFps", "Player_AI_mode",   "PlayerInventory",
                                               "ADMOBFULLSETTING", "DontDestroyAudio", "DontDestroyMUSIC", "PlayerControl"};
    EXPECT_EQ(keys, expected);
}

// Launch values: every field is zero / false / empty except these.
TEST(Records, LaunchValues) {
    // The type of each literal counts: 40.0f matches a float field, but a plain 40 would be an int
    // and compare unequal. Text is wrapped in std::string so that the alternative is chosen by its
    // exact type.
    const std::map<std::string, Value> nonzero = {
        {"PlayerInventory.stokBAKSO1", 10},
        {"PlayerInventory.stokBAKSO2", 2},
        {"PlayerInventory.stokBAKSO3", 2},
        {"PlayerInventory.stokBAKSO4", 2},
        {"PlayerInventory.stokBAKSO5", 2},
        {"PlayerInventory.stokBAKSO6", 2},
        {"PlayerInventory.stokTOGE", 15},
        {"PlayerInventory.stokBIHUN", 15},
        {"PlayerInventory.stokMIE", 15},
        {"PlayerInventory.stokPANGSIT", 15},
        {"PlayerInventory.BAKSOSUDAHLEVELBERAPA", 1},
        {"PlayerInventory.KECEPATANMASAKLEVELBERAPA", 1},
        {"PlayerInventory.MEJALEVELBERAPA", 1},
        {"PlayerInventory.skinPLAYER", 1},
        {"PlayerInventory.maksimalSKINPLAYER", 1},
        {"ADMOBFULLSETTING.unityadsinterAdUnitId1_backup", std::string("Interstitial_Android1_backup")},
        {"ADMOBFULLSETTING.unityadsinterAdUnitId2_backup", std::string("Interstitial_Android2_backup")},
        {"ADMOBFULLSETTING.unityadsinterAdUnitId_UTAMA", std::string("Interstitial_Android")},
        {"ADMOBFULLSETTING.unityadsinterAdUnitId", std::string("Interstitial_Android")},
        {"ADMOBFULLSETTING.unityadsinterAdUnitId2", std::string("Interstitial_Android2")},
        {"ADMOBFULLSETTING.unityadsbannerAdUnitId", std::string("Banner_Android")},
        {"ADMOBFULLSETTING.unityadsrewardAdUnitId", std::string("Rewarded_Android")},
        {"ADMOBFULLSETTING.gameIdUnity", std::string(kDefaultUnityGameId)},
        {"ADMOBFULLSETTING.link_YOUTUBE", std::string(kDefaultYoutubeLink)},
        {"ADMOBFULLSETTING.URL_SEMUA_DIALOG", std::string("http://")},
        {"ADMOBFULLSETTING.npaValue", 1},
        {"ADMOBFULLSETTING.count_internet_OFFLINE", 1},
        {"ADMOBFULLSETTING.IKLAN_TEXT_interval", 1},
        {"ADMOBFULLSETTING.nomorhpk_inter", 1},
        {"ADMOBFULLSETTING.nomorhpk_banner", 1},
        {"ADMOBFULLSETTING.detik_interval", 40.0f},
        {"ADMOBFULLSETTING.detik_interval_inter", 40.0f},
    };
    const auto fields = dump_all(Records{});
    for (const auto& [name, value] : nonzero) {
        auto it = fields.find(name);
        ASSERT_NE(it, fields.end()) << "missing field " << name;
        EXPECT_EQ(it->second, value) << name;
    }
    // The other direction: a field missing from the table must be zero, so a new field with a
    // nonzero default has to be listed above.
    for (const auto& [name, value] : fields) {
        if (!nonzero.contains(name)) {
            EXPECT_EQ(value, zero_like(value)) << name << " is not zero at launch";
        }
    }
    // The table takes these two expected values from the constants themselves and would still
    // match if they were empty, hence the separate check.
    EXPECT_FALSE(std::string_view(kDefaultUnityGameId).empty());
    EXPECT_FALSE(std::string_view(kDefaultYoutubeLink).empty());
}

// Numbered families are visited entry by entry under their own names, and the visited entry is
// the one the 1-based accessors / array slots address.
TEST(Records, NumberedFamiliesUseTheirOwnNames) {
    PlayerSaveRecord save;
    // Each slot gets its own number, ten times the index plus 1, 2 or 3 for the axis. Entry 7 on y
    // is 72, so a swapped index or axis shows in the value.
    for (int n = 1; n <= 50; ++n) {
        save.posisi_x(n) = n * 10.0f + 1;
        save.posisi_y(n) = n * 10.0f + 2;
        save.posisi_z(n) = n * 10.0f + 3;
    }
    std::vector<std::string> posisi_names;
    std::map<std::string, Value> by_name;
    for (auto& [name, value] : dump(save)) {
        if (name.starts_with("posisi_")) posisi_names.push_back(name);
        by_name.emplace(name, value);
    }
    // The three axes of one entry come together: posisi_1_x, posisi_1_y, posisi_1_z, then
    // posisi_2_x.
    std::vector<std::string> expected;
    for (int n = 1; n <= 50; ++n) {
        for (const char* axis : {"x", "y", "z"}) expected.push_back("posisi_" + std::to_string(n) + "_" + axis);
    }
    // Stops the test on a mismatch, since by_name.at below throws for a missing name.
    ASSERT_EQ(posisi_names, expected);
    EXPECT_EQ(by_name.at("posisi_1_x"), Value(11.0f));
    EXPECT_EQ(by_name.at("posisi_7_y"), Value(72.0f));
    EXPECT_EQ(by_name.at("posisi_50_z"), Value(503.0f));

    // Writing through the visitor under a family name reaches the matching slot.
    AdRecord ad;
    // Each string field receives the name it was visited under, so a slot's content tells which
    // name reached it. Names count from 1 and arrays from 0: "hpk_3_inter" must end up in
    // hpk_inter[2].
    ad.visit([](std::string_view name, auto& field) {
        if constexpr (std::is_same_v<std::decay_t<decltype(field)>, std::string>) field = std::string(name);
    });
    for (int n = 1; n <= 10; ++n) EXPECT_EQ(ad.hpk_inter[n - 1], "hpk_" + std::to_string(n) + "_inter");
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(ad.hpk_banner[n - 1], "hpk_" + std::to_string(n) + "_banner");
    for (int n = 1; n <= 8; ++n) EXPECT_EQ(ad.InterAdUnitID_backup[n - 1], "InterAdUnitID_backup" + std::to_string(n));
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(ad.BannerAdUnitID_backup[n - 1], "BannerAdUnitID_backup" + std::to_string(n));
    for (int n = 1; n <= 6; ++n) EXPECT_EQ(ad.RewardAdUnitID_backup[n - 1], "RewardAdUnitID_backup" + std::to_string(n));
    EXPECT_EQ(ad.InterAdUnitID, "InterAdUnitID");
    EXPECT_EQ(ad.link_YOUTUBE, "link_YOUTUBE");
}

// Changes every field of every record through the visitor.
void change_everything(Records& records) {
    records.for_each_record([](std::string_view, auto& record) {
        record.visit([](std::string_view, auto& field) {
            using T = std::decay_t<decltype(field)>;
            // Most branches alter the current value instead of assigning a fixed one, so the
            // result differs from any launch value: 40.0f becomes 42.5f. The last branch takes the
            // remaining type, the string list; a new field type without push_back will not compile
            // here.
            if constexpr (std::is_same_v<T, bool>) field = !field;
            else if constexpr (std::is_same_v<T, int>) field += 7;
            else if constexpr (std::is_same_v<T, float>) field += 2.5f;
            else if constexpr (std::is_same_v<T, std::string>) field += "!";
            else if constexpr (std::is_same_v<T, ObjectHandle>) field = ObjectHandle{3, 9};
            else field.push_back("line");
        });
    });
}

TEST(Records, ResetRestoresLaunchValuesAndGamesAreIndependent) {
    const auto launch = dump_all(Records{});
    Records records;
    Records other;
    change_everything(records);

    // Shows that each field really changed; otherwise the comparison after reset could pass on
    // fields that were never altered.
    const auto changed = dump_all(records);
    ASSERT_EQ(changed.size(), launch.size());
    for (const auto& [name, value] : changed) EXPECT_NE(value, launch.at(name)) << name << " not reachable";
    EXPECT_EQ(dump_all(other), launch);

    records.reset();
    EXPECT_EQ(dump_all(records), launch);
}

}  // namespace
}  // namespace kedai
