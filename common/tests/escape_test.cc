/*
 * Feeds ParseEscape one table of escapes, covering both dialects, and checks the return code, the
 * decoded byte, the cursor and the newline flag. The cursor starts after the backslash and moves
 * past the bytes used when the call succeeds. On failure the decoded byte and the flag are not
 * compared, just the code and the unmoved cursor.
 */
#include "common/escape.h"

#include <gtest/gtest.h>

#include <string>

namespace common {

namespace {

struct EscapeCase {
    std::string text;  // bytes after the backslash
    EscapeDialect dialect;
    int rc;
    int value;     // decoded byte when rc == 0
    int consumed;  // bytes consumed when rc == 0
    bool newline;
};

constexpr auto L = EscapeDialect::kDecimalLetter;
constexpr auto D = EscapeDialect::kDigitsDecimal;

TEST(ParseEscape, TableOfCasesInBothDialects) {
    // Decimal escapes take at most three digits, so "0659" gives 65 and leaves the 9, while 256
    // doesn't fit a byte and fails. After "d" the letter dialect reads digits; the other dialect
    // returns 'd' itself. "b" likewise stands for itself in one and for 8 in the other. The
    // newline flag goes with "n" in either case, not with "r". A lone zero byte fails, but one
    // followed by another byte decodes to 0.
    const EscapeCase cases[] = {
        {"x4", L, 0, 4, 2, false},     {"x41", D, 0, 65, 3, false},  {"X41z", L, 0, 65, 3, false},
        {"xg", L, -2500, 0, 0, false}, {"x", D, -2500, 0, 0, false}, {"d065", L, 0, 65, 4, false},
        {"D7x", L, 0, 7, 2, false},    {"d", L, -2500, 0, 0, false}, {"d256", L, -2500, 0, 0, false},
        {"d065", D, 0, 'd', 1, false}, {"256", D, -2500, 0, 0, false}, {"255", D, 0, 255, 3, false},
        {"0659", D, 0, 65, 3, false},  {"7", L, 0, '7', 1, false},   {"n", L, 0, 10, 1, true},
        {"N", D, 0, 10, 1, true},      {"r", D, 0, 13, 1, false},    {"t", L, 0, 9, 1, false},
        {"f", L, 0, 12, 1, false},     {"b", L, 0, 'b', 1, false},   {"B", D, 0, 8, 1, false},
        {"\\", D, 0, '\\', 1, false},  {"", L, -2500, 0, 0, false},
        {std::string(1, '\0'), L, -2500, 0, 0, false},
        {std::string("\0a", 2), L, 0, 0, 1, false},
    };
    for (const EscapeCase& c : cases) {
        SCOPED_TRACE("escape '" + c.text + "' dialect " + std::to_string(int(c.dialect)));
        const char* cursor = c.text.data();
        // No row expects 0xEE, so a success that left the output unwritten would show.
        uint8_t out = 0xEE;
        bool newline = false;
        EXPECT_EQ(ParseEscape(&cursor, int32_t(c.text.size()), &out, c.dialect, &newline), c.rc);
        if (c.rc == 0) {
            EXPECT_EQ(out, c.value);
            EXPECT_EQ(cursor - c.text.data(), c.consumed);
            EXPECT_EQ(newline, c.newline);
        } else {
            EXPECT_EQ(cursor, c.text.data()) << "an error leaves the cursor where it was";
        }
    }
}

}  // namespace

}  // namespace common
