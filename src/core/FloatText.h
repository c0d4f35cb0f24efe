#pragma once
#include <string>

namespace kedai {

// The shortest text that reads back as exactly `value` (std::to_chars): 1.5f -> "1.5",
// 0.1f -> "0.1", -3.0f -> "-3". Keys built from positions use it.
std::string float_text(float value);

}  // namespace kedai
