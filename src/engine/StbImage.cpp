#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/Http.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MAX_DIMENSIONS 16384
// stb_image 2.27 (Debian 12) turns a corrupt JPEG Huffman code into a symbol index up to 64 Ki
// either side of its 256-entry table, and reads there (later stb versions refuse the code).
// Every block stb allocates gets a zeroed guard of 128 KiB on each side, so such a read stays
// inside memory we own: the picture comes out as garbage, the process stays sound.
namespace kedai::stb_guard {
void* alloc(std::size_t n);
void* grow(void* p, std::size_t n);
void release(void* p);
}  // namespace kedai::stb_guard
#define STBI_MALLOC(sz) kedai::stb_guard::alloc(sz)
#define STBI_REALLOC(p, newsz) kedai::stb_guard::grow(p, newsz)
#define STBI_FREE(p) kedai::stb_guard::release(p)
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

namespace kedai::stb_guard {
namespace {
constexpr std::size_t kGuard = 128 * 1024;  // holds the block's size in its first bytes
}
void* alloc(std::size_t n) {
    auto* base = static_cast<unsigned char*>(std::calloc(1, 2 * kGuard + n));
    if (!base) return nullptr;
    std::memcpy(base, &n, sizeof n);
    return base + kGuard;
}
void* grow(void* p, std::size_t n) {
    if (!p) return alloc(n);
    std::size_t old = 0;
    std::memcpy(&old, static_cast<unsigned char*>(p) - kGuard, sizeof old);
    void* q = alloc(n);
    if (!q) return nullptr;  // stb keeps and later frees the old block
    std::memcpy(q, p, old < n ? old : n);
    release(p);
    return q;
}
void release(void* p) {
    if (p) std::free(static_cast<unsigned char*>(p) - kGuard);
}
}  // namespace kedai::stb_guard

namespace kedai {

namespace {
unsigned be16(const unsigned char* p) { return (unsigned(p[0]) << 8) | p[1]; }
std::uint32_t be32(const unsigned char* p) { return (std::uint32_t(be16(p)) << 16) | be16(p + 2); }

// The picture's size as its header gives it, without decoding: PNG's IHDR, JPEG's frame
// header. False when the bytes have neither.
bool header_size(std::string_view bytes, std::int64_t* w, std::int64_t* h) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    if (n >= 24 && bytes.substr(0, 8) == "\x89PNG\r\n\x1a\n" && bytes.substr(12, 4) == "IHDR") {
        *w = be32(p + 16);
        *h = be32(p + 20);
        return true;
    }
    if (n < 4 || p[0] != 0xff || p[1] != 0xd8) return false;
    std::size_t i = 2;
    while (i + 4 <= n) {
        if (p[i] != 0xff) return false;
        const unsigned marker = p[i + 1];
        if (marker == 0xff) {  // fill byte
            ++i;
            continue;
        }
        if (marker == 0xd8 || marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {  // no length
            i += 2;
            continue;
        }
        const unsigned len = be16(p + i + 2);
        const bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame) {
            if (i + 9 > n) return false;
            *h = be16(p + i + 5);
            *w = be16(p + i + 7);
            return true;
        }
        if (len < 2) return false;
        i += 2 + len;
    }
    return false;
}
// stb_image 2.27 (Debian 12) trusts a Huffman table's symbol count: more than 256 symbols
// write past its tables. stb finds markers after skipping any bytes, so every FF C4 in the
// file is read the way stb would read a DHT segment there. (A JPEG whose other segments hold
// FF C4 followed by such counts is refused too; a real encoder writes none.)
bool jpeg_tables_fit(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    auto at = [&](std::size_t i) -> unsigned { return i < n ? p[i] : 0; };  // stb reads 0 past the end
    for (std::size_t i = 0; i + 1 < n; ++i) {
        if (p[i] != 0xff || p[i + 1] != 0xc4) continue;
        long left = static_cast<long>((at(i + 2) << 8) | at(i + 3)) - 2;
        std::size_t t = i + 4;
        while (left > 0 && t < n) {
            const unsigned q = at(t);
            if ((q >> 4) > 1 || (q & 15) > 3) break;  // stb stops at a bad table header
            unsigned symbols = 0;
            for (std::size_t k = 1; k <= 16; ++k) symbols += at(t + k);
            if (symbols > 256) return false;
            t += 17 + symbols;
            left -= 17 + static_cast<long>(symbols);
        }
    }
    return true;
}
// stb_image sizes its buffer for the compressed data from each chunk's stated length before
// it reads the chunk, so a small file claiming a 1 GiB chunk allocates 2 GiB. Every chunk must
// fit in the bytes there are.
bool png_chunks_fit(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 8;
    while (i + 8 <= n) {
        const std::uint64_t len = be32(p + i);
        if (len + 12 > n - i) return false;
        if (bytes.substr(i + 4, 4) == "IEND") return true;
        i += static_cast<std::size_t>(len) + 12;
    }
    return true;
}
}  // namespace

bool looks_like_image(std::string_view bytes) {
    return bytes.substr(0, 8) == "\x89PNG\r\n\x1a\n" || bytes.substr(0, 3) == "\xff\xd8\xff";
}

std::optional<DecodedImage> decode_image(std::string_view bytes, int max_side, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<DecodedImage> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (bytes.empty()) return fail("image: no data");
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return fail("image: too large");
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int len = static_cast<int>(bytes.size());
    // The header alone first: a huge picture is refused before its pixels are allocated.
    std::int64_t hw = 0, hh = 0;
    if (header_size(bytes, &hw, &hh) && hw > 0 && hh > 0) {
        if (hw > max_side || hh > max_side)
            return fail("image: " + std::to_string(hw) + "x" + std::to_string(hh) + " is too large (over the " +
                        std::to_string(max_side) + "x" + std::to_string(max_side) + " limit)");
        if (hw * hh > kMaxImagePixels)
            return fail("image: " + std::to_string(hw) + "x" + std::to_string(hh) + " is too large (over " +
                        std::to_string(kMaxImagePixels) + " pixels)");
    }
    if (bytes.substr(0, 8) == "\x89PNG\r\n\x1a\n" && !png_chunks_fit(bytes))
        return fail("image: corrupt PNG (a chunk runs past the end of the data)");
    // stb also takes a JPEG whose start marker comes after fill bytes: any non-PNG is checked.
    if (bytes.substr(0, 8) != "\x89PNG\r\n\x1a\n" && !jpeg_tables_fit(bytes))
        return fail("image: corrupt JPEG (a Huffman table of more than 256 symbols)");
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(data, len, &w, &h, &channels))
        return fail(std::string("image: not a PNG or JPEG (") + stbi_failure_reason() + ")");
    if (w <= 0 || h <= 0 || w > max_side || h > max_side || std::int64_t(w) * h > kMaxImagePixels)
        return fail("image: " + std::to_string(w) + "x" + std::to_string(h) + " is over the " + std::to_string(max_side) + "x" +
                    std::to_string(max_side) + " limit");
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
