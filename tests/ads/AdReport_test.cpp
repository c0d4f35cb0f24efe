/*
 * Feeds load, failure, fill and backup events to an AdReport and checks its JSON and printed
 * forms, where units follow the chain in the AdRecord and ids outside it come last.
 */
#include <gtest/gtest.h>

#include <sstream>

#include <nlohmann/json.hpp>

#include "ads/AdReport.h"
#include "core/AdRecord.h"

namespace kedai {
namespace {

using F = AdReport::Format;
using N = AdReport::Network;

TEST(AdReport, ListsUnitsInChainOrderWhateverOrderTheyFailedIn) {
    AdRecord ad;
    ad.InterAdUnitID_original = "ca-app-orig";
    for (int i = 0; i < AdRecord::kInterBackupCount; ++i) ad.InterAdUnitID_backup[i] = "ca-app-b" + std::to_string(i + 1);
    AdReport r;
    // Five events on four ids, out of chain order: ca-app-b2 comes twice, so it has 2 failures in
    // one entry while the network's total is 5.
    for (const char* id : {"ca-app-b2", "ca-app-orig", "stray", "ca-app-b1", "ca-app-b2"}) {
        r.load(F::Interstitial, N::Primary, id);
        r.failure(F::Interstitial, N::Primary, id);
    }
    r.fill(F::Interstitial, N::Primary, "ca-app-b1");
    // The deeper position comes first, so a report that kept the latest value would give 1 instead
    // of 3.
    r.backup_position(F::Interstitial, 3);
    r.backup_position(F::Interstitial, 1);
    const auto j = r.to_json(ad)["interstitial"];
    EXPECT_EQ(j["deepest_backup"], 3);
    const auto& units = j["primary"]["units"];
    ASSERT_EQ(units.size(), 4u);
    EXPECT_EQ(units[0]["unit"], "ca-app-orig");
    EXPECT_EQ(units[1]["unit"], "ca-app-b1");
    EXPECT_EQ(units[1]["fills"], 1);
    EXPECT_EQ(units[2]["unit"], "ca-app-b2");
    EXPECT_EQ(units[2]["failures"], 2);
    EXPECT_EQ(units[3]["unit"], "stray");
    EXPECT_EQ(j["primary"]["failures"], 5);
    EXPECT_EQ(j["primary"]["loads"], 5);

    std::ostringstream text;
    r.print(ad, text);
    EXPECT_NE(text.str().find("interstitial: 0 requests, 0 dropped by pacing, deepest backup position 3"), std::string::npos)
        << text.str();
    EXPECT_LT(text.str().find("ca-app-orig"), text.str().find("ca-app-b1"));
}

}  // namespace
}  // namespace kedai
