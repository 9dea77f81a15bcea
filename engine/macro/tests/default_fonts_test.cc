/*
 * Covers the table of default fonts through its API, the parsing of font strings, and the two
 * macro built-ins that set a font or ask for one in a dialog. The API measures sizes in tenths of
 * a point, while font strings and dialog choices use whole points; a cell size such as 8x12 passes
 * through both unscaled. The font table is shared by all callers and outlives a test, so the
 * fixture resets it on both sides. Applied fonts and dialogs are observed through the log of a
 * recording window system.
 */
#include "engine/macro/modules/default_fonts.h"

#include <gtest/gtest.h>

#include "common/error_codes.h"
#include "engine/macro/builtins/system/default_font_builtins.h"
#include "engine/macro/core/opcode_table.h"
#include "engine/macro/testing/eval_stack_testing.h"
#include "recording_window_system.h"
#include "value_fixture.h"

namespace engine {

namespace {

class DefaultFontsTest : public ValuesTest {
  protected:
    void SetUp() override {
        ValuesTest::SetUp();
        ResetDefaultFonts();
    }
    void TearDown() override {
        ResetDefaultFonts();
        ValuesTest::TearDown();
    }
    struct Read {
        int status = 0;
        std::string face;
        int size = 0, style = 0, third = 0;
    };
    // `face_size` must not exceed the 64 bytes of the local buffer. The buffer starts zeroed, so
    // the face reads as empty when a refused number writes nothing.
    Read Get(int number, int face_size = 64) {
        Read r;
        char face[64] = {};
        r.status = NXGETDEFAULTFONT(number, face, face_size, &r.size, &r.style, &r.third);
        r.face = face;
        return r;
    }

    RecordingWindowSystem window_system;
};

TEST_F(DefaultFontsTest, FontTwoReadsBackWhatWasSetInTenthsOfAPoint) {
    ASSERT_EQ(NXSETDEFAULTFONT(2, "Courier", 95, 1, 3), 0);
    const Read r = Get(2);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.face, "Courier");
    EXPECT_EQ(r.size, 90) << "95 tenths are kept as 9 points";
    EXPECT_EQ(r.style, 1);
    EXPECT_EQ(r.third, 3);
    EXPECT_EQ(window_system.log, std::vector<std::string>{"apply 2 Courier"});

    // A cell size is stored and given back as it is.
    ASSERT_EQ(NXSETDEFAULTFONT(2, "Courier", MakeCellSize(8, 12), 0, 1), 0);
    EXPECT_EQ(Get(2).size, MakeCellSize(8, 12));
    // The third value may be left out.
    int size = 0, style = 0;
    // A null face with size 0 is accepted too, for a caller that wants only the numbers.
    EXPECT_EQ(NXGETDEFAULTFONT(2, nullptr, 0, &size, &style, nullptr), 0);
}

// The valid numbers have gaps: 3 and 4 are refused although 2 and 5 exist. Setting and getting
// must refuse the same ones.
TEST_F(DefaultFontsTest, OnlyTheTablesNumbersExist) {
    for (int number : {2, 5, 6, 7, 15, -1, -2, -3, -4}) {
        EXPECT_EQ(Get(number).status, 0) << number;
    }
    for (int number : {3, 0, 1, 4, 16, -5}) {
        EXPECT_EQ(NXSETDEFAULTFONT(number, "Courier", 100, 0, 1), kErrInvalidArgument) << number;
        EXPECT_EQ(Get(number).status, kErrInvalidArgument) << number;
    }
    EXPECT_TRUE(window_system.log.empty()) << "nothing applied for unknown numbers";
    EXPECT_EQ(Get(7).face, "System");
    EXPECT_EQ(Get(15).size, 90);
    EXPECT_EQ(Get(-2).size, 80);
}

TEST_F(DefaultFontsTest, FacesAreCutToTheTableAndToTheBuffer) {
    const std::string long_face(80, 'f');
    ASSERT_EQ(NXSETDEFAULTFONT(5, long_face.c_str(), 100, 0, 1), 0);
    // The table keeps 63 characters plus the terminator; a caller's buffer of 5 likewise gets 4
    // characters and the terminator.
    EXPECT_EQ(Get(5).face, std::string(63, 'f'));
    EXPECT_EQ(Get(5, 5).face, "ffff");
}

TEST_F(DefaultFontsTest, TheMenuFontIsReadBackFromTheMenuFirst) {
    EXPECT_EQ(Get(-1).face, "");
    // The menu reports 12 in points, which the API gives back as 120 tenths.
    window_system.menu_font = {"Helv", 12, 0, 1, 0};
    const Read r = Get(-1);
    EXPECT_EQ(r.face, "Helv");
    EXPECT_EQ(r.size, 120);
}

// A missing field and an empty one both take the default: size 10, style 0, third value 1 and
// extra 0. Blanks around a field are ignored, also around the "x" of a cell size.
TEST_F(DefaultFontsTest, FontStringsReadTheirFieldsWithDefaults) {
    struct Case {
        const char* text;
        int32_t status;
        const char* face;
        int32_t size, style, third, extra;
    } cases[] = {
        {"Courier,12,1,2,7", 0, "Courier", 12, 1, 2, 7},
        {"Courier", 0, "Courier", 10, 0, 1, 0},
        {"Courier, 14 ,  3 ", 0, "Courier", 14, 3, 1, 0},
        {"Courier,,,,", 0, "Courier", 10, 0, 1, 0},
        {"Courier, 8x12", 0, "Courier", MakeCellSize(8, 12), 0, 1, 0},
        {"Courier,8 X 12,2", 0, "Courier", MakeCellSize(8, 12), 2, 1, 0},
        {"Courier,big", kErrInvalidNumberArgument, "", 0, 0, 0, 0},
        {"Courier,8x", kErrInvalidNumberArgument, "", 0, 0, 0, 0},
        {"Courier,10,b", kErrInvalidNumberArgument, "", 0, 0, 0, 0},
        {"Courier,10,0,1,z", kErrInvalidNumberArgument, "", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Filled with values that differ from the defaults, so a success must set every field and
        // a failure must leave the face alone.
        FontChoice font{"before", 99, 9, 9, 9};
        EXPECT_EQ(ParseFontString(c.text, &font), c.status) << c.text;
        if (c.status != 0) {
            EXPECT_EQ(font.face, "before") << c.text;
            continue;
        }
        EXPECT_EQ(font.face, c.face) << c.text;
        EXPECT_EQ(font.size, c.size) << c.text;
        EXPECT_EQ(font.style, c.style) << c.text;
        EXPECT_EQ(font.third, c.third) << c.text;
        EXPECT_EQ(font.extra, c.extra) << c.text;
    }
}

TEST_F(DefaultFontsTest, TheFontBuiltInSetsAndGivesTheFontAsText) {
    EXPECT_EQ(kOpcodeTable[394].handler, OpDefaultFont);
    EXPECT_EQ(kOpcodeTable[436].handler, OpFontDialog);
    Push("#2");
    ASSERT_EQ(BuiltinDefaultFont(&vm, 1), 0);
    // The trailing comma is part of the format, and the extra value is left out.
    EXPECT_EQ(PopText(), "OEM Fixed Font,10,0,1,");

    Push("#2");
    Push("Courier, 8x12 ,0,1");
    ASSERT_EQ(BuiltinDefaultFont(&vm, 2), 0);
    // With a second argument the built-in stores the font first and returns the new one, written
    // without the blanks of the input.
    EXPECT_EQ(PopText(), "Courier,8x12,0,1,");
    Push("#2");
    Push("Helv,9,1");
    ASSERT_EQ(BuiltinDefaultFont(&vm, 2), 0);
    EXPECT_EQ(PopText(), "Helv,9,1,1,");
    // The string's 9 points are held as 90 tenths.
    EXPECT_EQ(Get(2).size, 90);
    EXPECT_TRUE(halts.empty());

    // Errors halt the macro and leave the entry as it was.
    Push("#3");
    EXPECT_EQ(BuiltinDefaultFont(&vm, 1), kErrInvalidArgument);
    Push("#2");
    Push("Courier,large");
    EXPECT_EQ(BuiltinDefaultFont(&vm, 2), kErrInvalidNumberArgument);
    EXPECT_EQ(halts, (std::vector<int32_t>{kErrInvalidArgument, kErrInvalidNumberArgument}));
    // The last valid font is still there, so the failed parse of "Courier,large" changed nothing.
    EXPECT_EQ(Get(2).face, "Helv");
    // The failing calls also took their arguments off the stack and pushed no result.
    EXPECT_EQ(StackDepth(&vm), 0);
}

TEST_F(DefaultFontsTest, TheFontDialogGivesTheChosenFontOrNothing) {
    ASSERT_EQ(BuiltinFontDialog(&vm, 0), 0);
    EXPECT_EQ(PopText(), "") << "cancelled";
    // Without arguments the dialog opens with flags 1, an empty face (hence the two blanks) and
    // size 10.
    EXPECT_EQ(window_system.log.back(), "dialog 1  10");

    const FontChoice chosen{"Helv", 12, 1, 1, 5};
    // The recorder keeps only a pointer, so the choice must live until the last dialog call below.
    window_system.dialog_choice = &chosen;
    Push("#1");
    Push("Courier,14");
    ASSERT_EQ(BuiltinFontDialog(&vm, 2), 0);
    EXPECT_EQ(window_system.log.back(), "dialog 1 Courier 14");
    EXPECT_EQ(PopText(), "Helv,12,1,1,");
    // 257 is 0x100 + 1. Without the 0x100 bit the chosen extra value 5 is dropped, as in the
    // result above.
    Push("#257");
    ASSERT_EQ(BuiltinFontDialog(&vm, 1), 0);
    EXPECT_EQ(PopText(), "Helv,12,1,1,5,") << "flag 0x100 adds the extra value";
}

}  // namespace

}  // namespace engine
