#include "core/FloatText.h"

#include <charconv>

namespace kedai {

std::string float_text(float value) {
    char buf[32];  // the longest shortest form is 15 chars ("-1.17549435e-38")
    auto result = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, result.ptr);
}

}  // namespace kedai
