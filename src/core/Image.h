#pragma once
#include <vector>

namespace kedai {

// A decoded picture: width * height pixels, 4 bytes each (RGBA), rows top to bottom.
struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
};

}  // namespace kedai
