/*
 * Drives the editor window's property rows through their installed setters and getters and checks
 * both the value read back and the state left in the buffer, view and window. Tables of cases
 * cover rows that store, shorten or clamp a value and rows that refuse one, while single tests
 * cover rows that move the cursor, switch undo or choose a lexer. A refusal shows up in one of two
 * places, the reported status or the macro's rc, and the tests keep these apart. The cases of a
 * table share one buffer, so later cases see what earlier ones left.
 */
#include "desktop/objects/editor/editor_window_properties.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "common/block_heap.h"
#include "common/error_codes.h"
#include "common/suballoc.h"
#include "desktop/objects/editor/editor_goto_line.h"
#include "engine/display/coloring/color_line.h"
#include "engine/display/coloring/color_maps.h"
#include "engine/display/testing/color_maps_testing.h"
#include "engine/display/coloring/color_search.h"
#include "engine/display/coloring/lexer_registry.h"
#include "engine/display/rows/window_rows.h"
#include "engine/editing/refresh_flags.h"
#include "engine/storage/undo_host.h"
#include "engine/storage/undo_state.h"
#include "property_fixture.h"

namespace desktop {

namespace {

// Each test starts with the row handlers installed and a buffer of 100 lines, a count that the
// line and cursor tests rely on.
class EditorPropertyTest : public PropertyTest {
  protected:
    void SetUp() override {
        PropertyTest::SetUp();
        InstallEditorWindowPropertyHandlers();
        LoadLines(100);
    }
    void TearDown() override {
        // What the setters hung on the buffer is released here, before the base class takes its
        // own state down. The name pointer is cleared after the free so that nothing later follows
        // it.
        NXFREE(buffer_->document_name);
        buffer_->document_name = nullptr;
        FreeBlockHandle(buffer_->display_table);
        FreeBlockHandle(buffer_->second_text_setting);
        buffer_->lexer = nullptr;
        PropertyTest::TearDown();
    }
};

// Rows whose set stores a value that a get reads back, possibly changed on the way.
TEST_F(EditorPropertyTest, IntegerRowsStoreWhatTheyRead) {
    // `read` is what the getter must return after `set` was stored, and the two differ where the
    // row normalizes its value.
    struct Case {
        int property;
        int32_t set;
        int32_t read;
    };
    // Flag rows turn a nonzero value into 1 (row 111: 5 reads 1), row 156 keeps the low byte
    // (0x1ff reads 0xff), and row 182 clamps to 0 through 10 (25 reads 10, -3 reads 0).
    const Case cases[] = {
        {111, 5, 1},      {111, 0, 0},       {117, 2, 2},      {118, 1, 1},
        {119, 1, 1},      {120, 0x41, 0x41}, {123, -7, -7},    {137, 12, 12},
        {156, 0x1ff, 0xff}, {169, 5, 5},     {182, 4, 4},      {182, 25, 10},
        {182, -3, 0},     {183, 1, 1},       {183, 0, 0},      {200, 3, 3},
        {202, 6, 6},      {225, 9, 1},       {226, 1, 1},      {229, -12, -12},
        {231, 77, 77},    {227, 5, 5},       {228, -1, -1},    {237, 2, 2},
        {176, 1, 1},      {178, 1, 1},       {180, 64, 64},    {147, -1, -1},
        {175, 1, 1},      {175, 0, 0},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Set(c.property, c.set), 0) << c.property;
        EXPECT_EQ(GetInt(c.property), c.read) << c.property << " set to " << c.set;
        EXPECT_EQ(reported, 0) << c.property;
    }
    // Row 175 is the buffer's read-only flag and also the stored bit (which templates keep).
    ASSERT_EQ(Set(175, 1), 0);
    EXPECT_EQ(buffer_->read_only_flags & kBufferReadOnly, kBufferReadOnly);
    EXPECT_NE(window_->property_words[2] & (1u << 26), 0u);
    ASSERT_EQ(Set(175, 0), 0);
    // Bit 1 of the read-only byte is row 183's alone; bit 0 stays as it was.
    buffer_->read_only_flags = kBufferReadOnly;
    ASSERT_EQ(Set(183, 1), 0);
    EXPECT_EQ(buffer_->read_only_flags, kBufferReadOnly | kBufferReadOnlyForMacros);
    // The modified flag is bit 0 of the modified word.
    ASSERT_EQ(Set(202, 6), 0);
    // 6 is binary 110, so bit 0 is clear and row 111 reads 0 although the word itself is not zero.
    EXPECT_EQ(GetInt(111), 0);
}

TEST_F(EditorPropertyTest, TextRowsStoreWhatTheyRead) {
    struct Case {
        int property;
        std::string set;
        std::string read;
    };
    // Row 115 cuts its text at 20 characters and row 233 at 30. Rows 113 and 114 build their text
    // anew from the stored numbers, with a space after each one, hence the trailing space. Empty
    // text clears rows 232, 168 and 164.
    const Case cases[] = {
        {115, "C", "C"},
        {115, "a mode name longer than twenty", "a mode name longer t"},
        {233, std::string(40, 'm'), std::string(30, 'm')},
        {232, "Document one", "Document one"},
        {232, "", ""},
        {166, "a-z_", "a-z_"},
        {168, "second", "second"},
        {168, "", ""},
        {113, "5 70 3", "5 70 3 "},
        {114, "4 8 12", "4 8 12 "},
        {164, "20261215013059123", "20261215013059123"},
        {164, "", ""},
        {110, "/tmp/renamed.c", "/tmp/renamed.c"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(SetText(c.property, c.set), 0) << c.property;
        EXPECT_EQ(Get(c.property), c.read) << c.property << " set to \"" << c.set << '"';
        EXPECT_EQ(reported, 0) << c.property;
    }
    // The last text given to row 164 was empty, so the stored date itself must be cleared, not
    // just its text form.
    EXPECT_EQ(buffer_->file_date.year, 0);
}

// Bad values: the setter reports the error (halting the macro) and the row keeps its value.
TEST_F(EditorPropertyTest, BadValuesAreRefusedAndChangeNothing) {
    // A valid date is stored first, so that the refused text can be seen to leave it in place.
    ASSERT_EQ(SetText(164, "20261215013059123"), 0);
    // Empty `text` means the case sets `number` instead. `kept` is the row's value as text, for
    // number rows too.
    struct Case {
        int property;
        int32_t number;
        std::string text;
        int32_t error;
        std::string kept;
    };
    // The 255 bytes for row 148 are one short of a full table. For row 155, -12345 stands for view
    // id 12344, because that row holds the complement of the id.
    const Case cases[] = {
        {112, 99999, "", kErrInvalidArgument, std::to_string(buffer_->id)},
        {122, -1, "", kErrInvalidArgument, "0"},
        {148, 0, std::string(255, 'x'), kErrInvalidArgument, ""},
        {155, -12345, "", kErrInvalidArgument, std::to_string(~view_->id)},
        {157, 4000, "", kErrInvalidArgument, "0"},
        {164, 0, "2a261215013059123", kErrInvalidNumberArgument, "20261215013059123"},
    };
    for (const Case& c : cases) {
        if (c.text.empty()) {
            Set(c.property, c.number);
        } else {
            SetText(c.property, c.text);
        }
        EXPECT_EQ(reported, c.error) << c.property;
        EXPECT_EQ(Get(c.property), c.kept) << c.property;
    }
}

// Margins and tab stops report bad text through rc only: the macro goes on.
TEST_F(EditorPropertyTest, BadMarginsAndTabStopsSetRc) {
    // A good setting comes first, so the reversed margins "60 20" have something to leave
    // unchanged. The setter returns 0 either way, so only rc tells the two apart.
    ASSERT_EQ(SetText(113, "10 70 10"), 0);
    ASSERT_EQ(SetText(113, "60 20"), 0);
    EXPECT_EQ(macros_.rc, kErrMarginSettings);
    EXPECT_EQ(Get(113), "10 70 10 ");
    ASSERT_EQ(SetText(114, "8 4"), 0);
    EXPECT_EQ(macros_.rc, kErrTabSettings);
    // Ascending stops are accepted, and that success must also reset rc from the error before it.
    ASSERT_EQ(SetText(114, "4 8"), 0);
    EXPECT_EQ(macros_.rc, 0);
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(EditorPropertyTest, CharacterTableIsExactly256BytesOrNone) {
    std::string table(256, '\0');
    // Byte i holds 255 - i, so the table differs from the identity everywhere and ends in a zero
    // byte. Code that took the text as a C string would lose that last byte.
    for (int i = 0; i < 256; ++i) table[size_t(i)] = char(255 - i);
    ASSERT_EQ(SetText(148, table), 0);
    EXPECT_EQ(Get(148), table);
    ASSERT_EQ(SetText(148, ""), 0);
    EXPECT_EQ(buffer_->display_table, 0);
    EXPECT_EQ(Get(148), "");
}

TEST_F(EditorPropertyTest, ViewIdNamesTheCurrentView) {
    // The row shows the bitwise complement of the id, so id 5 reads as -6, and setting takes the
    // same form back.
    EXPECT_EQ(GetInt(155), ~view_->id);
    ASSERT_EQ(Set(155, ~view_->id), 0);
    EXPECT_EQ(reported, 0);
    EXPECT_EQ(window_->current_view, view_);
}

TEST_F(EditorPropertyTest, LineEndsShowOneOrTwoCharacters) {
    EXPECT_EQ(Get(121), "\n");
    Load("a\r\nb\r\n");
    EXPECT_EQ(Get(121), "\r\n");
    // With a record length of 4 the lines are cut by length and have no end characters, so row 121
    // is empty and row 116 gives the length.
    Load("abcdefgh", 4);
    EXPECT_EQ(Get(121), "");
    EXPECT_EQ(GetInt(116), 4);
}

TEST_F(EditorPropertyTest, CursorColumnIsOneBased) {
    // The view counts columns from 0 and the row from 1, so 5 is stored as 4. Zero and negative
    // values stop at the first column: -20 is stored as 0 and reads 1.
    ASSERT_EQ(Set(109, 5), 0);
    EXPECT_EQ(view_->column, 4);
    EXPECT_EQ(GetInt(109), 5);
    ASSERT_EQ(Set(109, 0), 0);
    EXPECT_EQ(view_->column, 0);
    ASSERT_EQ(Set(109, -20), 0);
    EXPECT_EQ(GetInt(109), 1);
}

TEST_F(EditorPropertyTest, LineRowsMoveTheCursorAndCountLines) {
    EXPECT_EQ(GetInt(108), 100);
    EXPECT_EQ(GetInt(207), 100);
    // Far away: a direct jump; near: line by line; past the end: the last line.
    for (int32_t line : {60, 55, 58, 3, 100, 1}) {
        ASSERT_EQ(Set(107, line), 0);
        EXPECT_EQ(ViewLine(), line);
        EXPECT_EQ(GetInt(107), line);
        // However the cursor got to the line, its row must lie inside the window's text rows.
        EXPECT_GE(view_->cursor_row, 0);
        EXPECT_LT(view_->cursor_row, window_->text_rows);
    }
    EXPECT_EQ(GotoWindowLine(window_->id, 150, false, false), kErrBottomOfFile);
    EXPECT_EQ(ViewLine(), 100);

    // An unknown line number is computed and the view marked 0x10.
    view_->line_number = -1;
    // Cleared so that the 0x10 checked below can only come from the get that follows.
    view_->refresh_flags = 0;
    EXPECT_EQ(GetInt(107), 100);
    EXPECT_EQ(view_->refresh_flags & 0x10, 0x10u);
    EXPECT_EQ(GetInt(206), 100);
}

TEST_F(EditorPropertyTest, SettingTheCurrentRowRepaintsNothing) {
    ASSERT_EQ(Set(107, 30), 0);
    const int32_t row = view_->cursor_row;
    ClearGlobalRefreshBits(~0u);
    ASSERT_EQ(Set(146, row), 0);
    EXPECT_EQ(GlobalRefreshFlags(), 0u);
    // Moving the cursor up two rows takes it up two lines in the text, from 30 to 28.
    ASSERT_EQ(Set(146, row - 2), 0);
    EXPECT_EQ(GetInt(146), row - 2);
    EXPECT_EQ(ViewLine(), 28);
}

TEST_F(EditorPropertyTest, UndoStepsSwitchTheLogOffAndOn) {
    ASSERT_EQ(Set(122, 50), 0);
    EXPECT_EQ(GetInt(122), 50);
    SetFlags(3, 0x1000);  // a recorded change
    int32_t noted = 0;
    // The lambda below captures nothing, so it reaches the local `noted` through this static
    // pointer.
    static int32_t* sink;
    sink = &noted;
    UndoReplay().note_update_reason = [](int reason) { *sink = reason; };
    // Read before the log is switched off, because the set to 0 leaves undoNewest at -1. The
    // reason 2 is expected only when there was a log to drop.
    const bool had_log = buffer_->undo.undoNewest >= 0;
    ASSERT_EQ(Set(122, 0), 0);
    // The hook goes before the test ends, since it writes to a local variable.
    UndoReplay().note_update_reason = nullptr;
    EXPECT_EQ(GetInt(122), 0);
    EXPECT_EQ(buffer_->undo.undoNewest, -1);
    if (had_log) EXPECT_EQ(noted, 2);
    ASSERT_EQ(Set(122, 7), 0);
    EXPECT_EQ(buffer_->undo.undoMaxSteps, 7);
    EXPECT_EQ(reported, 0);
}

TEST_F(EditorPropertyTest, TextScreenRowsNeedAScreen) {
    ASSERT_EQ(window_->edit_screen, nullptr);
    // When a getter fails, Get returns its status in angle brackets instead of a value.
    EXPECT_EQ(Get(125), "<" + std::to_string(kErrNotAllowedOnObject) + ">");
    EXPECT_EQ(vm.last_status, kErrNotAllowedOnObject);
}

// Color coding by lexer name: a known name (in any case) colors the buffer's lines again
// from the top; an unknown one changes nothing and reports nothing; "" takes the lexer away.
class LexerPropertyTest : public EditorPropertyTest {
  protected:
    // The registry is emptied first, so "C" from this text is the one lexer the tests can find.
    void SetUp() override {
        EditorPropertyTest::SetUp();
        ResetLexerRegistryForTests();
        ResetColorMaps();
        ASSERT_EQ(LoadLexerText("[C]\nIDCHARS=a-zA-Z_ a-zA-Z0-9_\nCASE-SENSITIVE=y\n"
                                "KEYWORDS=int return\nMLCOMMENT=/* */\nLINECOMMENT=//\n",
                                "test.qlx"),
                  0);
    }
    void TearDown() override {
        // The buffer and the lexing state both let go of the lexer before the registry that holds
        // it is reset. The other order would leave them pointing at a definition that is gone.
        buffer_->lexer = nullptr;
        BeginLexing(nullptr, nullptr, false);
        ResetLexerRegistryForTests();
        EditorPropertyTest::TearDown();
    }
    // The colors of a line as the display colors it.
    std::vector<uint8_t> Colors(int32_t line) {
        // The buffer holds its lexer as const while BeginLexing takes a plain pointer, hence the
        // cast.
        BeginLexing(const_cast<LexerDefinition*>(buffer_->lexer), nullptr, false);
        ColoredLineImage image;
        EXPECT_EQ(GetColoredLineImage(buffer_, Line(line), &image), kColoredLine);
        return image.colors;
    }
};

TEST_F(LexerPropertyTest, AKnownLexerColorsTheLines) {
    Load("int main() { /* note */\n  return 0; // done\n}\n");
    buffer_->display_setting |= kDisplayColorCoding;
    EXPECT_EQ(Get(167), "");

    ASSERT_EQ(SetText(167, "nothing-like-it"), 0);
    EXPECT_EQ(reported, 0);
    EXPECT_EQ(buffer_->lexer, nullptr);

    // Cleared so that the refresh bit checked below comes from this set alone.
    buffer_->refresh_flags = 0;
    // Lower-case "c" finds the lexer, and the get answers with the name as registered, "C".
    ASSERT_EQ(SetText(167, "c"), 0);
    EXPECT_EQ(reported, 0);
    EXPECT_EQ(Get(167), "C");
    EXPECT_EQ(GetInt(234), 1);
    // The range from 0 to INT_MAX marks the whole buffer as changed, so every line is colored
    // anew.
    EXPECT_EQ(buffer_->modified_start, 0);
    EXPECT_EQ(buffer_->modified_end, INT_MAX);
    EXPECT_EQ(buffer_->refresh_flags & 0x1, 0x1u);

    const uint8_t keyword = MainColorMap()[kSlotKeyword];
    const uint8_t comment = MainColorMap()[kSlotComment];
    // With equal colors the checks below could not tell a keyword from a comment.
    ASSERT_NE(keyword, comment);
    const std::vector<uint8_t> first = Colors(1);
    EXPECT_EQ(first[0], keyword);                            // "int"
    EXPECT_EQ(first[4], MainColorMap()[kSlotPlain]);         // "main"
    // The prefix is 16 characters long, so this index is the "n" of "note", inside the comment.
    EXPECT_EQ(first[std::string("int main() { /* ").size()], comment);
    const std::vector<uint8_t> second = Colors(2);
    EXPECT_EQ(second[2], keyword);                           // "return"
    EXPECT_EQ(second[second.size() - 1], comment);           // "// done"

    ASSERT_EQ(SetText(167, ""), 0);
    EXPECT_EQ(buffer_->lexer, nullptr);
    EXPECT_EQ(Get(167), "");
    EXPECT_EQ(GetInt(234), 0);
}

}  // namespace

}  // namespace desktop
