#include "core/FloatText.h"

#include <charconv>
#include <cmath>

namespace kedai {

std::string float_text(float value) {
    char buf[32];  // the longest shortest form is 15 chars ("-1.17549435e-38")
    auto result = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, result.ptr);
}

std::string decimal_text(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // The widest fixed form: FLT_MAX has 39 digits, FLT_TRUE_MIN 45 decimals after "0.".
    char buf[64];
    auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return std::string(buf, result.ptr);
}

}  // namespace kedai
