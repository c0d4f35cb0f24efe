/*
 * Checks that decimal_text writes floats as plain decimals that read back unchanged, with words
 * for infinity and NaN.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

#include "core/FloatText.h"

namespace kedai {
namespace {

TEST(DecimalText, IsTheShortestDigitsAndNeverExponentForm) {
    const std::pair<float, const char*> cases[] = {
        {40.0f, "40"},       {42.866623f, "42.866623"}, {1e6f, "1000000"}, {100000.0f, "100000"}, {1.5e7f, "15000000"},
        {0.0001f, "0.0001"}, {4.5e-5f, "0.000045"},     {-3.25f, "-3.25"}, {0.0f, "0"},           {0.1f, "0.1"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(decimal_text(value), text) << text;
    // Values at the ends of the range are where an exponent would be tempting: max has 39 digits
    // before the point, and denorm_min, about 1.4e-45, has 44 zeros after it.
    for (float v : {1e6f, 1e-7f, 123456.79f, std::numeric_limits<float>::max(), std::numeric_limits<float>::denorm_min()}) {
        const std::string t = decimal_text(v);
        EXPECT_EQ(t.find_first_of("eE"), std::string::npos) << t;
        EXPECT_EQ(std::strtof(t.c_str(), nullptr), v) << t;
    }
    EXPECT_EQ(decimal_text(std::numeric_limits<float>::infinity()), "Infinity");
    EXPECT_EQ(decimal_text(std::numeric_limits<float>::quiet_NaN()), "NaN");
}

}  // namespace
}  // namespace kedai
