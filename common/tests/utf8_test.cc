#include "common/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace common {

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
        EXPECT_EQ(Utf8WithReplacement(c.text) == c.text, c.valid) << c.text;
        EXPECT_EQ(IsMultibyteUtf8(Bytes(c.text), c.text.size()), c.multibyte) << c.text;
        EXPECT_EQ(Utf8WithReplacement(c.text), c.replaced) << c.text;
        EXPECT_EQ(Utf8CodePoints(c.text).size(), Utf8CodePoints(c.replaced).size()) << c.text;
    }
}

// The characters a user sees: a base with the zero-width marks after it is one character, and so
// is an emoji sequence, for a step from its start and for a step back from its end; the
// boundaries found both ways agree.
TEST(Utf8Test, ZeroWidthMarksGoWithTheCharacterBeforeThem) {
    const std::string acute = "\xCC\x81", diaeresis = "\xCC\x88", joiner = "\xE2\x80\x8D",
                      selector = "\xEF\xB8\x8F";
    struct Case {
        std::string text;
        std::vector<size_t> starts;  // where the characters begin
    } cases[] = {
        {"abc", {0, 1, 2}},
        {"e" + acute + "x", {0, 3}},                                 // e with an acute
        {"a" + diaeresis + acute + "\xE4\xB8\xAD", {0, 5}},          // two marks, then 中
        {"\xE2\x9D\xA4" + selector + "!", {0, 6}},                   // a heart, its selector
        // Emoji sequences are one character: joined by a zero-width joiner (a family), or an
        // emoji with its skin-tone modifier.
        {"\xF0\x9F\x91\xA8" + joiner + "\xF0\x9F\x91\xA9", {0}},
        {"\xF0\x9F\x91\xA8" + joiner + "\xF0\x9F\x91\xA9" + joiner + "\xF0\x9F\x91\xA7" "a",
         {0, 18}},
        {"\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBDx", {0, 8}},  // thumbs up, medium skin tone
        {"a" + joiner, {0}},                                  // a joiner at the end
        {"\xF0\x9F\x8F\xBD" "a", {0, 4}},                       // a modifier with no base
        {acute + "a", {0, 2}},                                       // a mark with no base
        {"\xC3\xA9" + acute + acute, {0}},
    };
    for (const Case& c : cases) {
        std::vector<size_t> forwards, backwards;
        for (size_t i = 0; i < c.text.size();
             i += Utf8CharacterLength(Bytes(c.text) + i, c.text.size() - i))
            forwards.push_back(i);
        for (size_t end = c.text.size(); end > 0;) {
            end = Utf8CharacterStartBefore(Bytes(c.text), end);
            backwards.insert(backwards.begin(), end);
        }
        EXPECT_EQ(forwards, c.starts) << c.text;
        EXPECT_EQ(backwards, c.starts) << c.text;
    }
    EXPECT_EQ(Utf8CharacterLength(Bytes("x"), 0), 0u);
    EXPECT_EQ(Utf8CharacterLength(Bytes("\xFF\xCC\x81"), 3), 3u);  // a lone byte keeps its mark
    // Each range's ends and their neighbours.
    const std::pair<char32_t, bool> points[] = {
        {U'a', false},   {0x02FF, false}, {0x0300, true},   {0x036F, true},   {0x0370, false},
        {0x05BE, false}, {0x05BF, true},  {0x4E2D, false},  {0xFE0F, true},   {0xFE10, false},
        {0xE0100, true}, {0xE01EF, true}, {0xE01F0, false}, {0x10FFFF, false}};
    for (const auto& [code_point, zero_width] : points)
        EXPECT_EQ(IsZeroWidthCharacter(code_point), zero_width) << std::hex << uint32_t(code_point);
}

}  // namespace

TEST(Utf8Test, AContinuationByteContinuesOnlyAnUnfinishedSequence) {
    struct Case {
        const char* before;
        uint8_t byte;
        bool continues;
    } const cases[] = {
        {"a\xC3", 0xA9, true},          // é's second byte
        {"\xE4", 0xB8, true},           // 中 after its first byte
        {"\xE4\xB8", 0xAD, true},       // and after its second
        {"\xF0\x9F\x99", 0x82, true},   // a four-byte sequence's last byte
        {"\xC3\xA9", 0xA9, false},      // é is complete
        {"\xE4\xB8\xAD", 0x80, false},  // 中 is complete
        {"a", 0xA9, false},             // nothing to continue
        {"", 0xA9, false},
        {"\xC3", 'a', false},               // not a continuation byte
        {"\x80\x80\x80\x80", 0x80, false},  // stray continuation bytes
        {"\xFF", 0x80, false},              // a byte that leads no sequence
    };
    for (const Case& c : cases) {
        const std::string before = c.before;
        EXPECT_EQ(ContinuesUtf8Sequence(reinterpret_cast<const uint8_t*>(before.data()),
                                        before.size(), c.byte),
                  c.continues)
            << ::testing::PrintToString(before) << " + " << int(c.byte);
    }
}

}  // namespace common
