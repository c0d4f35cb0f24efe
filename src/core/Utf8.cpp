/*
 * Checks, repairs and converts text so that what comes out is well-formed UTF-8. One scanner,
 * sequence_at, judges the bytes at a position; the prefix check and the repair loop both step
 * through their input by the lengths it reports. Escaping for one-line output repairs first, and
 * decoding a body either repairs it or maps it from windows-1252 through a small table, depending
 * on the charset picked from a content type. Nothing here keeps state between calls.
 */
#include "core/Utf8.h"

#include <cctype>
#include <cstdint>

namespace kedai {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the well-formed sequence starting at s[i], or 0 with *bad set to the length of
// the maximal invalid subsequence there (at least 1).
std::size_t sequence_at(std::string_view s, std::size_t i, std::size_t* bad) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) return 1;
    std::size_t len = 0;
    unsigned char lo = 0x80, hi = 0xbf;  // bounds of the second byte (Unicode table 3-7)
    // Lead bytes 0xc0 and 0xc1 could only start overlong forms of ASCII, so they fall through to
    // the invalid branch, as do stray continuation bytes.
    if (c >= 0xc2 && c <= 0xdf) len = 2;
    else if (c >= 0xe0 && c <= 0xef) {
        len = 3;
        // The narrowed second byte rejects overlong forms (after 0xe0 and 0xf0), UTF-16 surrogates
        // (after 0xed) and values above U+10FFFF (after 0xf4).
        if (c == 0xe0) lo = 0xa0;
        if (c == 0xed) hi = 0x9f;
    } else if (c >= 0xf0 && c <= 0xf4) {
        len = 4;
        if (c == 0xf0) lo = 0x90;
        if (c == 0xf4) hi = 0x8f;
    } else {
        *bad = 1;
        return 0;
    }
    for (std::size_t k = 1; k < len; ++k) {
        if (i + k >= s.size()) {
            *bad = k;
            return 0;
        }
        const auto d = static_cast<unsigned char>(s[i + k]);
        const bool fits = k == 1 ? (d >= lo && d <= hi) : (d >= 0x80 && d <= 0xbf);
        // The byte that breaks the sequence is not counted, so it is examined again as a possible
        // start: E2 82 41 gives bad = 2, and the 'A' survives.
        if (!fits) {
            *bad = k;
            return 0;
        }
    }
    return len;
}

std::string lowercase(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// windows-1252's 0x80-0x9f; 0 where the code page leaves a byte undefined (read as U+FFFD).
constexpr std::uint16_t kCp1252High[32] = {0x20ac, 0,      0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021, 0x02c6, 0x2030, 0x0160,
                                           0x2039, 0x0152, 0,      0x017d, 0,      0,      0x2018, 0x2019, 0x201c, 0x201d, 0x2022,
                                           0x2013, 0x2014, 0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0,      0x017e, 0x0178};

// Has no four-byte form: callers pass only table entries and bytes from 0xa0 up, all below
// 0x10000. For example 0x20ac becomes E2 82 AC.
void append_code_point(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xc0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    } else {
        out += static_cast<char>(0xe0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    }
}

}  // namespace

// Returns the offset of the first ill-formed sequence, or the full size if there is none; a
// sequence cut off at the end counts as ill-formed.
std::size_t valid_utf8_prefix(std::string_view s) {
    std::size_t i = 0, bad = 0;
    while (i < s.size()) {
        const std::size_t len = sequence_at(s, i, &bad);
        if (len == 0) return i;
        i += len;
    }
    return i;
}

std::string utf8_replacing_invalid(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 8);
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t bad = 0;
        const std::size_t len = sequence_at(s, i, &bad);
        if (len) {
            out.append(s.substr(i, len));
            i += len;
        } else {
            out += kReplacement;
            // bad is at least 1, so the loop always advances.
            i += bad;
        }
    }
    return out;
}

void make_utf8(std::string& s) {
    if (!is_utf8(s)) s = utf8_replacing_invalid(s);
}

std::string printable_line(std::string_view s) {
    // After the repair, bytes from 0x80 up belong to whole sequences and can be copied one by one.
    const std::string text = utf8_replacing_invalid(s);
    std::string out;
    out.reserve(text.size());
    static constexpr char kHex[] = "0123456789abcdef";
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c != 0x7f) out += ch;
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

Charset charset_of_content_type(std::string_view content_type) {
    const std::string ct = lowercase(content_type);
    const auto at = ct.find("charset=");
    // A missing or unrecognised charset falls back to UTF-8.
    if (at == std::string::npos) return Charset::Utf8;
    std::string_view v = std::string_view(ct).substr(at + 8);
    if (!v.empty() && (v.front() == '"' || v.front() == '\'')) v.remove_prefix(1);
    const auto end = v.find_first_of("\"'; \t\r\n");
    if (end != std::string_view::npos) v = v.substr(0, end);
    // Latin-1 and ASCII labels share the windows-1252 decoder, which differs from Latin-1 only in
    // 0x80-0x9f.
    for (std::string_view name : {"iso-8859-1", "iso8859-1", "iso_8859-1", "latin1", "latin-1", "l1", "cp819", "ibm819",
                                  "windows-1252", "cp1252", "x-cp1252", "us-ascii", "ascii"})
        if (v == name) return Charset::Windows1252;
    return Charset::Utf8;
}

std::string decode_text(std::string body, Charset charset) {
    if (charset == Charset::Utf8) {
        make_utf8(body);
        return body;
    }
    std::size_t high = 0;
    for (char c : body) high += static_cast<unsigned char>(c) >= 0x80;
    if (high == 0) return body;  // plain ASCII reads the same in every one of them
    std::string out;
    // Each high byte grows to at most three bytes, hence two extra apiece.
    out.reserve(body.size() + 2 * high);
    for (char ch : body) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) out += ch;
        else if (c < 0xa0) {
            if (const std::uint16_t cp = kCp1252High[c - 0x80]) append_code_point(out, cp);
            else out += kReplacement;
        } else append_code_point(out, c);
    }
    return out;
}

}  // namespace kedai
