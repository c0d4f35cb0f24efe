#include <climits>

#include "engine/Http.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MAX_DIMENSIONS 16384
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace kedai {

std::optional<DecodedImage> decode_image(std::string_view bytes, int max_side, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<DecodedImage> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (bytes.empty()) return fail("image: no data");
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return fail("image: too large");
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int len = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    // The header alone first: a huge picture is refused before its pixels are allocated.
    if (!stbi_info_from_memory(data, len, &w, &h, &channels))
        return fail(std::string("image: not a PNG or JPEG (") + stbi_failure_reason() + ")");
    if (w <= 0 || h <= 0 || w > max_side || h > max_side)
        return fail("image: " + std::to_string(w) + "x" + std::to_string(h) + " is over the " +
                    std::to_string(max_side) + "x" + std::to_string(max_side) + " limit");
    stbi_uc* pixels = stbi_load_from_memory(data, len, &w, &h, &channels, 4);
    if (!pixels) return fail(std::string("image: cannot decode (") + stbi_failure_reason() + ")");
    DecodedImage img;
    img.width = w;
    img.height = h;
    img.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(pixels);
    return img;
}

}  // namespace kedai
