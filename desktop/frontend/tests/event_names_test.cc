// Event names in the three styles, the characters named keys stand for, and packed key records
// over every code.
#include "desktop/frontend/input/event_names.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/macro/modules/event_table.h"
#include "engine/macro/testing/event_table_testing.h"

namespace desktop {

namespace {

// Checks how event codes turn into text and characters, and how a code survives packing into a key
// record. One table drives the naming test: each row pairs a code with the strings expected for
// the style letters 'S', 'C' and 'L', and an empty string means the code has no name. The later
// tests cover an unlisted style letter, the character behind a key, and a sweep that passes the
// result of EventCodeToChar to PackKeyRecord and reads the code back.
struct NameCase {
    int32_t code;
    const char* s;
    const char* c;
    const char* l;
};

// Alt combinations sit at 65553 plus the character: 65553 + 97 = 65650 is Alt with 'a', and 65553
// + 65 = 65618 is Alt with 'A', named with Shift. A control character gives Ctrl+Alt, as in 65553
// + 1 = 65554, but the sum for a blank, 65585, is Ctrl+Space.
const NameCase kNames[] = {
    {1, "C-A", "C-a", "Ctrl+A"},
    {27, "C-[", "C-[", "Ctrl+["},
    {31, "C-_", "Ctrl+-", "Ctrl+-"},
    {32, " ", "Space", "Space"},
    {'a', "a", "a", "a"},
    {65536, "S- ", "S-Space", "Shift+Space"},
    {65546, "Context", "Context", "Context"},
    {65547, "C-S-\\", "C-S-Backslash", "Ctrl+Shift+Backslash"},
    {65548, "C-Break", "C-Break", "Ctrl+Break"},
    {65549, "", "", ""},
    {65554, "C-A-A", "C-A-a", "Ctrl+Alt+A"},        // Alt + Ctrl+A
    {65584, "C-A-_", "Ctrl+Alt+-", "Ctrl+Alt+-"},   // Ctrl+Alt+"-"
    {65585, "C- ", "C-Space", "Ctrl+Space"},        // Ctrl+Space
    {65618, "A-A", "A-S-a", "Alt+Shift+A"},
    {65650, "A-a", "A-a", "Alt+A"},
    {65553 + '-', "A--", "Alt+-", "Alt+-"},
    {65553 + '1', "A-1", "A-1", "Alt+1"},
    {65681, "ENTER", "Enter", "Enter"},
    {65699, "PAD-SLASH", "PadSlash", "PadSlash"},
    {65700 + 14, "A-PGUP", "A-PgUp", "Alt+PgUp"},
    {65719 + 16, "C-DEL", "C-Del", "Ctrl+Del"},
    {65747, "S-LEFT", "S-Left", "Shift+Left"},
    {65757 + 2, "C-A-ESC", "C-A-Esc", "Ctrl+Alt+Esc"},
    {65867 + 7, "C-S-HOME", "C-S-Home", "Ctrl+Shift+Home"},
    {65761, "F1", "F1", "F1"},
    {65775, "S-F3", "S-F3", "Shift+F3"},
    {65785 + 9, "A-F10", "A-F10", "Alt+F10"},
    {65808, "C-F12", "C-F12", "Ctrl+F12"},
    {65820, "C-S-F12", "C-S-F12", "Ctrl+Shift+F12"},
    {65821, "C-S-A", "C-S-a", "Ctrl+Shift+A"},
    {65848, "C-S-1", "C-S-1", "Ctrl+Shift+1"},
    {65857, "C-0", "C-0", "Ctrl+0"},
    {65886, "LBUTTON-DOWN", "LButtonDn", "LButtonDn"},
    {65889, "LBUTTON-DOUBLE-CLICK", "LDoubleClick", "LDoubleClick"},
    {65898, "MOUSE-MOVE", "MouseMove", "MouseMove"},
    {65899 + 6, "S-LBUTTON-TRIPLE-CLICK", "S-LTripleClick", "Shift+LTripleClick"},
    {65934, "C-S-MBUTTON-TRIPLE-CLICK", "C-S-MTripleClick", "Ctrl+Shift+MTripleClick"},
    {65935, "ON-SELECT", "ON-SELECT", "ON-SELECT"},
    {65937, "ON-CLOSE", "ON-CLOSE", "ON-CLOSE"},
    {65976, "ON-KEYSTATECHANGE", "ON-KEYSTATECHANGE", "ON-KEYSTATECHANGE"},
    {65980, "", "", ""},
    {65982, "", "", ""},
    {-1, "", "", ""},
};

TEST(EventNames, EveryStyleNamesTheGroupsAndTheirEdges) {
    for (const NameCase& k : kNames) {
        SCOPED_TRACE(k.code);
        EXPECT_EQ(EventCodeToName(k.code, 'S'), k.s);
        EXPECT_EQ(EventCodeToName(k.code, 'C'), k.c);
        EXPECT_EQ(EventCodeToName(k.code, 'L'), k.l);
    }
}

// The result mixes two styles: the blank and Left are spelled as for 'C', while control letters
// keep the capital of 'S', so code 1 gives "C-A" and not "C-a".
TEST(EventNames, AnOtherLetterTakesShortPrefixesAndMixedNames) {
    EXPECT_EQ(EventCodeToName(65747, 'x'), "S-Left");
    EXPECT_EQ(EventCodeToName(32, 'x'), "Space");
    EXPECT_EQ(EventCodeToName(1, 'x'), "C-A");
    EXPECT_EQ(EventCodeToName(65554, 'x'), "C-A-A");
    EXPECT_EQ(EventCodeToName(65585, 'x'), "C-Space");
    EXPECT_EQ(EventCodeToName(65650, 'x'), "A-a");
}

// Shift does not hide the character: 65747 is Shift+Left and gives '4'. Plain codes come back
// unchanged, 300 included, while Enter, F1 and a negative code give 0.
TEST(EventNames, NamedKeysStandForTheirCharacters) {
    const std::pair<int32_t, int32_t> cases[] = {
        {'x', 'x'}, {300, 300}, {65686, '+'}, {65681, 0}, {65699, '/'}, {65747, '4'},
        {65745, '7'}, {65754, '.'}, {65755, '0'}, {65751, '5'}, {65761, 0}, {-5, 0},
    };
    for (auto [code, ch] : cases) EXPECT_EQ(EventCodeToChar(code), ch) << code;
}

TEST(EventNames, EveryNamedCodeHasANameAndEveryCodeRoundTripsThroughAKeyRecord) {
    for (int32_t code = 0; code <= 65981; ++code) {
        // Names are required for 65536 to 65548 and 65553 to 65976 only; the other codes still go
        // through the record check below.
        if (code >= 65536 && (code < 65549 || code > 65552) && code < 65977) {
            EXPECT_FALSE(EventCodeToName(code, 'L').empty()) << code;
        }
        uint8_t record[kKeyRecordBytes];
        PackKeyRecord(code, EventCodeToChar(code), record);
        // ASSERT ends the sweep at the first bad code instead of reporting thousands.
        ASSERT_EQ(GetKeyRecordCode(record), code);
    }
    uint8_t record[kKeyRecordBytes];
    PackKeyRecord(65747, EventCodeToChar(65747), record);
    // 65747 is 0x100D3: byte 4 holds the character, and bytes 5 and 6 hold the low 16 bits,
    // 0x00D3, low byte first.
    EXPECT_EQ(record[4], '4');
    EXPECT_EQ(record[5], 0xD3);
    EXPECT_EQ(record[6], 0);
}

}  // namespace

}  // namespace desktop
