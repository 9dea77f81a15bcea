// Fingerprints, the normal form of lines, the numeric-text helpers and display rows: the parts
// of the engine that need no editor.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "ext/nxvcs/comparison_options.h"
#include "ext/nxvcs/decimal_text.h"
#include "ext/nxvcs/difference/difference_rows.h"
#include "ext/nxvcs/difference/line_fingerprint.h"
#include "ext/nxvcs/line_normalizer.h"

namespace nxvcs {
namespace {

uint16_t Hash(const std::string& text) {
    return HashLine(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// The plain bitwise CRC-16/ARC, the reference for the nibble tables.
uint16_t BitwiseCrc(const std::string& text) {
    uint16_t crc = 0;
    for (unsigned char c : text) {
        crc ^= c;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    return crc;
}

TEST(LineFingerprint, IsCrc16ArcAndNeverZero) {
    EXPECT_EQ(Hash("123456789"), 0xBB3D);  // the algorithm's check value
    EXPECT_EQ(Hash(""), 1);                // a computed 0 stands as 1
    // Lengths below, at and past several groups of eight bytes, and the text taken in two
    // pieces at any split, as the fast path continues the value over a line's pieces.
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round) {
        std::string text(random() % 70, ' ');
        for (char& c : text) c = static_cast<char>(random() % 256);
        const uint16_t crc = BitwiseCrc(text);
        EXPECT_EQ(Hash(text), crc == 0 ? 1 : crc) << round;
        const size_t split = text.empty() ? 0 : random() % (text.size() + 1);
        const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
        EXPECT_EQ(Crc16Continue(Crc16Continue(0, bytes, split), bytes + split, text.size() - split),
                  crc)
            << round;
    }
}

TEST(LineNormalization, EachOptionAsATable) {
    struct Case {
        uint32_t options;
        std::string line;
        std::string normal;  // without the appended NUL
    };
    const Case cases[] = {
        {kCompareText, "  Mixed Case  ", "  Mixed Case  "},
        {kFoldCase, "abc xyz ABC 1{}\xe4", "ABC XYZ ABC 1{}\xe4"},  // a-z only
        {kStripLeadingBlanks, "   lead\t ", "lead\t "},
        {kStripTrailingBlanks, " \ttrail  ", " \ttrail"},  // blanks only, not tabs
        {kStripLeadingBlanks | kStripTrailingBlanks, "  both  ", "both"},
        {kDropAllBlanks, " a b\0c ", "abc"},
        // Dropping every blank makes stripping moot: only its effect is seen.
        {kDropAllBlanks | kStripLeadingBlanks, "\t x y ", "\txy"},
        {kFoldCase | kDropAllBlanks, "i f ( x )", "IF(X)"},
        {kStripTrailingBlanks, "    ", ""},
    };
    for (const Case& c : cases) {
        Bytes text(c.line.begin(), c.line.end());
        if (c.options == kDropAllBlanks) text = Bytes{' ', 'a', ' ', 'b', '\0', 'c', ' '};
        NormalizeExpandedText(text, c.options);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.back(), '\0') << "the normal form ends with a NUL";
        EXPECT_EQ(std::string(text.begin(), text.end() - 1), c.normal) << c.line;
    }
}

TEST(DecimalText, ParsesRunsOfDigitsAndMinus) {
    struct Case {
        const char* text;
        int32_t start;
        int32_t value;
        int32_t end;
    };
    const Case cases[] = {
        {"  -12 x", 0, -12, 5}, {"abc", 0, 0, 0},     {"12 34", 2, 34, 5},
        {"1-2", 0, -102, 3},    {"007", 0, 7, 3},     {"", 0, 0, 0},
        {"99999999999999999999", 0, 2147483647, 20},  // held at the end of the range
    };
    for (const Case& c : cases) {
        int32_t position = c.start;
        EXPECT_EQ(ParseDecimal(c.text, &position), c.value) << c.text;
        EXPECT_EQ(position, c.end) << c.text;
    }
    EXPECT_EQ(ParseDecimal("  42", nullptr), 42);
    EXPECT_EQ(DigitRunLength("-12a"), 3);
    EXPECT_EQ(PowerOf(10, 0), 1);
    EXPECT_EQ(PowerOf(3, 4), 81);
    char buffer[12];
    EXPECT_STREQ(IntToDecimal(buffer, 0), "0");
    EXPECT_STREQ(IntToDecimal(buffer, 2147483647), "2147483647");
}

TEST(DifferenceRows, FollowTheMatchTable) {
    struct Case {
        std::vector<int32_t> match;  // entries 0 .. count_a + 1
        int32_t count_b;
        std::vector<int32_t> rows;   // rows from 1 on
        int32_t row_count;           // one past the last real row
        bool differ;
    };
    const Case cases[] = {
        {{0, 1, 2, 3}, 2, {0, 0, 0}, 3, false},           // the last 0 is the sentinel's row
        {{0, 1, 0, 3, 4}, 3, {0, 13, 0, 0}, 4, true},      // a changed pair
        {{0, 1, 3}, 3, {0, 14, 0}, 3, true},               // B's line 2 only in B
        {{0, 1, 0, 0, 2}, 2, {0, 27, 27, 0}, 4, true},     // A's lines 2, 3 only in A
        {{0, 0, 0, 0, 3}, 2, {13, 13, 27, 0}, 4, true},    // two changed, one more in A
        {{0, 0, 4}, 3, {13, 14, 14, 0}, 4, true},          // one changed, two more in B
        {{0, 0, 0, 1}, 0, {27, 27}, 3, true},              // B empty
        {{0, 3}, 2, {14, 14}, 3, true},                    // A empty
        {{0, 1}, 0, {}, 1, false},                         // both empty
    };
    for (const Case& c : cases) {
        std::vector<int32_t> rows;
        int32_t row_count = 0;
        const int32_t count_a = static_cast<int32_t>(c.match.size()) - 2;
        EXPECT_EQ(BuildRows(rows, c.match, count_a, c.count_b, &row_count), c.differ);
        EXPECT_EQ(std::vector<int32_t>(rows.begin() + 1, rows.end()), c.rows);
        EXPECT_EQ(row_count, c.row_count);
        EXPECT_LE(row_count - 1, count_a + c.count_b);
    }
}

}  // namespace
}  // namespace nxvcs
