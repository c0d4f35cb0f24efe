/*
 * Checks UTF-8 validation and repair, then the decoding of page bodies by the charset in their
 * content type. Bytes that cannot be read become U+FFFD, and valid text passes through unchanged.
 */
#include <gtest/gtest.h>

#include "core/Utf8.h"

namespace kedai {
namespace {

// The number of replacements follows how far a sequence could still have been valid. E2 82 is a
// good start cut short, so both bytes share one; ED cannot be followed by A0, so ED A0 80 gives
// three.
TEST(Utf8, InvalidSequencesReadAsOneReplacementEach) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"plain ascii", "plain ascii"},
        {"Caf\u00e9 \u20ac \U0001F600", "Caf\u00e9 \u20ac \U0001F600"},  // valid stays byte for byte
        {"Caf\xe9", "Caf\ufffd"},                                        // a Latin-1 byte
        {"\xc3", "\ufffd"},                                              // cut short at the end
        {"a\xe2\x82z", "a\ufffdz"},                                      // a truncated 3-byte form is one
        {"\xc0\xaf", "\ufffd\ufffd"},                                    // overlong
        {"\xed\xa0\x80", "\ufffd\ufffd\ufffd"},                          // a surrogate
        {"\xf4\x90\x80\x80", "\ufffd\ufffd\ufffd\ufffd"},                // past U+10FFFF
        {std::string("nul\0ok", 6), std::string("nul\0ok", 6)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(utf8_replacing_invalid(c.in), c.out);
        // Text is valid exactly when repairing it changes nothing.
        EXPECT_EQ(is_utf8(c.in), c.in == c.out);
        std::string s = c.in;
        make_utf8(s);
        EXPECT_EQ(s, c.out);
        EXPECT_TRUE(is_utf8(s));
    }
}

TEST(Utf8, PagesAreReadInTheCharsetTheyDeclare) {
    struct Case {
        const char* content_type;
        std::string body, text;
    } cases[] = {
        {"text/html; charset=ISO-8859-1", "Caf\xe9", "Caf\u00e9"},
        {"text/html;charset=\"latin1\"", "\xa0\xff", "\u00a0\u00ff"},
        {"text/plain; charset=windows-1252", "\x80\x93x\x94\x81", "\u20ac\u201cx\u201d\ufffd"},
        {"text/html; charset=utf-8", "Caf\xe9", "Caf\ufffd"},
        {"text/html", "Caf\xc3\xa9", "Caf\u00e9"},
        {"", "Caf\xe9", "Caf\ufffd"},
        {"text/html; charset=koi8-r", "Caf\xe9", "Caf\ufffd"},  // unknown: read as UTF-8
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content_type);
        // ISO-8859-1 maps a byte to the code point of the same number, E9 to U+00E9. In
        // windows-1252 the byte 81 has no character and becomes U+FFFD.
        EXPECT_EQ(decode_text(c.body, charset_of_content_type(c.content_type)), c.text);
    }
}

}  // namespace
}  // namespace kedai
