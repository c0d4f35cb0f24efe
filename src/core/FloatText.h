#pragma once
#include <string>

namespace kedai {

// The shortest text that reads back as exactly `value` (std::to_chars): 1.5f -> "1.5",
// 0.1f -> "0.1", -3.0f -> "-3", 1e6f -> "1e+06". Keys built from positions use it.
std::string float_text(float value);

// The plain decimal rendering every number the game writes into a text uses: the shortest
// digits that read back as exactly `value`, never in exponent form: 1e6f -> "1000000",
// 4.5e-5f -> "0.000045", 42.866623f -> "42.866623". Not finite: "NaN", "Infinity", "-Infinity".
std::string decimal_text(float value);

}  // namespace kedai
