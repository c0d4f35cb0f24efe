#pragma once
#include <string>
#include <vector>

namespace kedai {

// An RGBA picture, rows from the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
};

// Writes the picture as a PNG file; false (with *error) when it cannot.
bool write_png(const std::string& path, const Picture& picture, std::string* error);

}  // namespace kedai
