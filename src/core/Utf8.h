#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Texts that come from outside the game (pages, stores, links) as valid UTF-8.
//
// Contract: every function returns valid UTF-8 whatever bytes it is given; a text that is
// already valid comes back unchanged. Invalid bytes read as U+FFFD, one per maximal invalid
// subsequence (as the Unicode standard recommends and browsers do).

namespace kedai {

// Length of the valid UTF-8 prefix of s; s.size() when all of it is valid.
std::size_t valid_utf8_prefix(std::string_view s);
inline bool is_utf8(std::string_view s) { return valid_utf8_prefix(s) == s.size(); }

// The first at most max_bytes of s, never splitting a character (backs off to the start of a
// UTF-8 sequence).
inline std::string_view utf8_prefix(std::string_view s, std::size_t max_bytes) {
    if (s.size() <= max_bytes) return s;
    std::size_t n = max_bytes;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xc0) == 0x80) --n;
    return s.substr(0, n);
}

// s with every invalid sequence replaced by U+FFFD.
std::string utf8_replacing_invalid(std::string_view s);
// In place; allocates only when s holds an invalid sequence.
void make_utf8(std::string& s);

// One line for a terminal: valid UTF-8 with every control character written as an escape
// ("\n", "\t", "\x1b" ...), so nothing from outside can move the cursor or recolour the screen.
std::string printable_line(std::string_view s);

// Character sets a page may declare besides UTF-8: ISO-8859-1 (with its aliases and the
// us-ascii subset) and windows-1252, which browsers read for both.
enum class Charset { Utf8, Windows1252 };
// The charset parameter of a Content-Type header value; UTF-8 when absent or unknown.
Charset charset_of_content_type(std::string_view content_type);
// Bytes in the given charset as UTF-8.
std::string decode_text(std::string body, Charset charset);

}  // namespace kedai
