#include <gtest/gtest.h>

#include "core/NearestName.h"

namespace kedai {
namespace {

TEST(NearestName, SuggestsOnlyPlausibleTypos) {
    const std::vector<std::string> names = {"Rigidbody", "BoxCollider", "SphereCollider", "run",
                                            "check",     "--seconds",   "--seed",         "speed"};
    struct Case {
        const char* typed;
        const char* want;
    };
    const Case cases[] = {
        {"Rigidbdy", "Rigidbody"},   // a dropped letter
        {"rigidbody", "Rigidbody"},  // case only
        {"BoxColider", "BoxCollider"},
        {"rn", "run"},       // short names allow one edit
        {"chekc", "check"},  // two neighbours swapped
        {"--secnds", "--seconds"},
        {"--sed", "--seed"},
        {"spede", "speed"},
        {"Rigidbody", ""},  // an exact name is no typo
        {"xyz", ""},        // nothing near
        {"Sphere", ""},     // a fragment is too far from the full name
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(nearest_name(c.typed, names), c.want);
    }
    EXPECT_EQ(did_you_mean("Rigidbdy", names), " (did you mean 'Rigidbody'?)");
    EXPECT_EQ(did_you_mean("xyz", names), "");
}

}  // namespace
}  // namespace kedai
