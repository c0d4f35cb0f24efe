// seeds: fuzz/seeds/image_decoder/*
// Bytes as an HTTP body to decode as a picture, with the client's default side limit.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Http.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto img = kedai::decode_image(std::string_view(reinterpret_cast<const char*>(data), size), 4096, &error);
    if (img && img->rgba.size() != static_cast<std::size_t>(img->width) * static_cast<std::size_t>(img->height) * 4)
        __builtin_trap();
    if (!img && error.empty()) __builtin_trap();
    return 0;
}
