/*
 * Encodes a picture into a PNG in memory and only then hands the bytes to the atomic file writer,
 * so an encoding failure never touches the path.
 */
#include "app/window/PngWriter.h"

#include "engine/Dump.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace kedai {

bool write_png(const std::string& path, const Picture& picture, std::string* error) {
    // The width is widened to size_t before multiplying; a 2x3 picture must hold exactly 24 bytes.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgba.size() != static_cast<std::size_t>(picture.width) * picture.height * 4) {
        if (error) *error = "png: empty or malformed picture";
        return false;
    }
    std::string bytes;
    auto sink = [](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size); };
    if (!stbi_write_png_to_func(sink, &bytes, picture.width, picture.height, 4, picture.rgba.data(), picture.width * 4)) {
        if (error) *error = "png: encoding failed";
        return false;
    }
    // error may be null, so the writer reports into a local string first.
    std::string why;
    if (!write_file_atomically(path, bytes, &why)) {
        if (error) *error = why;
        return false;
    }
    return true;
}

}  // namespace kedai
