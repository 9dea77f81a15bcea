#include "common/utf8.h"

#include <gtest/gtest.h>

namespace {

const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// Every code point encodes to the one sequence that decodes back to it, and no longer prefix or
// other lead byte length is taken for it.
TEST(Utf8Test, EveryCodePointRoundTrips) {
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        std::string s;
        AppendUtf8(&s, cp);
        const int length = Utf8SequenceLength(Bytes(s), s.size());
        ASSERT_EQ(length, int(s.size())) << std::hex << uint32_t(cp);
        ASSERT_EQ(uint32_t(DecodeUtf8Sequence(Bytes(s), length)), uint32_t(cp));
        ASSERT_EQ(Utf8SequenceLength(Bytes(s), s.size() - 1), 0);
    }
}

TEST(Utf8Test, InvalidBytesStandAlone) {
    struct Case {
        std::string text;
        bool valid;
        bool multibyte;
        std::string replaced;
    } cases[] = {
        {"plain", true, false, "plain"},
        {"", true, false, ""},
        {"caf\xC3\xA9", true, true, "caf\xC3\xA9"},
        {"\xE4\xB8\xAD\xF0\x9F\x98\x80", true, true, "\xE4\xB8\xAD\xF0\x9F\x98\x80"},
        {"caf\xE9", false, false, "caf\xEF\xBF\xBD"},                  // a Latin-1 byte
        {"a\xC3", false, false, "a\xEF\xBF\xBD"},                      // cut short
        {"\xC0\xAF", false, false, "\xEF\xBF\xBD\xEF\xBF\xBD"},        // overlong
        {"\xED\xA0\x80", false, false, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
        {"\xF4\x90\x80\x80", false, false,
         "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // above U+10FFFF
        {"\x80z", false, false, "\xEF\xBF\xBDz"},                      // stray continuation
        {"\xE4\xB8\xAD\xFF", false, false, "\xE4\xB8\xAD\xEF\xBF\xBD"},  // good, then bad
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsValidUtf8(Bytes(c.text), c.text.size()), c.valid) << c.text;
        EXPECT_EQ(IsMultibyteUtf8(Bytes(c.text), c.text.size()), c.multibyte) << c.text;
        EXPECT_EQ(Utf8WithReplacement(c.text), c.replaced) << c.text;
        EXPECT_EQ(Utf8CodePoints(c.text).size(), Utf8CodePoints(c.replaced).size()) << c.text;
    }
}

}  // namespace
