#include "desktop/frontend/desktop_namespace.h"
#include "engine/display/rows/window_rows.h"

#include <string>
#include <vector>

#include "builtin_font_host.h"
#include "common/block_heap.h"
#include "engine/display/coloring/color_line.h"
#include "engine/display/coloring/color_maps.h"
#include "engine/display/testing/color_maps_testing.h"
#include "engine/display/coloring/lexer_registry.h"
#include "engine/display/screen/display_hooks.h"
#include "engine/display/screen/pixel_columns.h"
#include "engine/display/screen/screen_line_image.h"
#include "engine/display/screen/text_geometry.h"
#include "engine/display/views/cursor_placement.h"
#include "engine/editing/records/engine_block_heap.h"
#include "engine/editing/selections/selections.h"
#include "engine/editing/settings/default_options.h"
#include "engine/editing/tests/text_view_fixture.h"
#include "engine/storage/block_image.h"
#include "winsys/session_start.h"

namespace desktop {

namespace {

// An editor window of six whole rows (seven images) over a buffer.
class WindowRows : public TextViewTest {
  protected:
    void SetUp() override {
        TextViewTest::SetUp();
        winsys::InitOptions o;
        o.width = 320;
        o.height = 240;
        ASSERT_TRUE(winsys::Initialize(std::move(o)));
        ASSERT_EQ(InitSelections(), 0);
        buffer_->display_setting = 0;
        host.client = {640, 96, 0};
    }
    void TearDown() override {
        FreeEditScreen(&screen);
        EndSelections();
        winsys::Terminate();
        TextViewTest::TearDown();
    }
    void Init(int32_t font = kMonospacedFont) {
        GeometryInputs in;
        in.font = font;
        ASSERT_EQ(InitEditScreen(&screen, 7, in), kGeometryOk);
    }
    void Build() { ASSERT_EQ(BuildWindowRows(window_, &screen, true), 0); }

    const ScreenLine& Row(int32_t r) { return screen.new_rows.get()[r]; }
    std::string Text(int32_t r) {
        return std::string(reinterpret_cast<const char*>(Row(r).text), size_t(Row(r).count));
    }
    // The row's colors as runs "color*count", then "|" and the tail color.
    std::string Colors(int32_t r) {
        std::string out;
        const ScreenLine& row = Row(r);
        for (int32_t i = 0; i < row.count;) {
            int32_t j = i;
            while (j < row.count && row.colors[j] == row.colors[i]) ++j;
            out += std::to_string(row.colors[i]) + "*" + std::to_string(j - i) + " ";
            i = j;
        }
        return out + "|" + std::to_string(row.tail_color);
    }
    std::string Number(int32_t r) {
        return std::string(Row(r).line_number, size_t(screen.line_number_width));
    }
    // Selects from (line, column) to (line, column) with the select call of the type.
    void Select(int (*select)(int32_t, int32_t), int32_t line1, int32_t column1, int32_t line2,
                int32_t column2, int32_t options = 0) {
        GoLine(line1, 0, column1);
        ASSERT_EQ(select(0, options), 0);
        GoLine(line2, 0, column2);
        ASSERT_EQ(select(0, options), 0);
    }

    BuiltinFontHost host;
    ScopedScreenHost scope{&host};
    EditScreen screen;
};

TEST_F(WindowRows, RowsShowTheLinesBelowTheTopAndFillersPastTheEnd) {
    LoadLines(4);
    Init();
    GoLine(2, 1);  // line 2 on row 1: line 1 is the top
    Build();
    EXPECT_EQ(Text(0), "line 1");
    EXPECT_EQ(Text(3), "line 4");
    EXPECT_EQ(Colors(0), "2*6 |2");
    EXPECT_EQ(Row(1).row_flag, 1);  // the cursor row
    EXPECT_EQ(Row(0).row_flag, 0);
    EXPECT_EQ(Row(0).x, 0);
    for (int32_t r = 4; r < screen.row_count; ++r) {
        EXPECT_EQ(Row(r).count, 0) << r;
        EXPECT_EQ(Row(r).tail_color, kColorText);
    }
    // With the cursor line on row 3 and only two lines above it, the top-of-file line shows.
    GoLine(2, 3);
    Build();
    EXPECT_EQ(view_->cursor_row, 0);
    EXPECT_EQ(Text(0), "line 2");
    GoLine(2, 2);
    Build();
    EXPECT_EQ(Text(0), kTopOfFileText);
    EXPECT_EQ(Text(1), "line 1");
}

TEST_F(WindowRows, AnEmptyBufferShowsTheTopOfFileLineAndFillers) {
    // An empty file: nothing but line 0 (Load would go to line 1).
    const std::string path = dir_.File("empty");
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    close(fd);
    store_.source_handle = open(path.c_str(), O_RDONLY);
    LinePosition zero;
    ASSERT_EQ(LoadBufferFile(TextCache(), &zero, store_, {}), 0);
    AttachBufferText(buffer_, &store_);
    InitPositionAtBufferStart(&zero, store_);
    SetLine(view_, zero);
    Init();
    Build();
    EXPECT_EQ(Text(0), kTopOfFileText);
    for (int32_t r = 1; r < screen.row_count; ++r) EXPECT_EQ(Row(r).count, 0) << r;
}

TEST_F(WindowRows, TheCurrentLineAndModifiedLinesHaveTheirColors) {
    LoadLines(5);
    SetFlags(3, kLineModified);
    SetFlags(4, kLineInserted);
    buffer_->display_setting = kDisplayCurrentLine | kDisplayModifiedLines;
    Init();
    GoLine(2, 1, 0);
    Build();
    EXPECT_EQ(Colors(1), "3*6 |3");
    EXPECT_EQ(Colors(0), "2*6 |2");
    // The cursor line lies on the current-line band, no other row does.
    EXPECT_EQ(Row(1).band_color, kColorCurrentLineText);
    EXPECT_EQ(Row(0).band_color, 0);
    EXPECT_EQ(Row(2).margin_color, kColorModifiedLine);
    EXPECT_EQ(Row(3).margin_color, kColorInsertedLine);
    EXPECT_EQ(Row(0).margin_color, kColorLineNumber);
    // The window's override turns the highlight off.
    window_->window_flags |= kWindowHighlightOverride;
    Build();
    EXPECT_EQ(Colors(1), "2*6 |2");
    EXPECT_EQ(Row(1).band_color, 0);
}

TEST_F(WindowRows, SelectionsColorTheirRows) {
    LoadLines(9);
    Init();
    struct Case {
        const char* what;
        int (*select)(int32_t, int32_t);
        int32_t line1, column1, line2, column2, options;
        std::vector<std::string> rows;  // rows 0..4: lines 1..5
    };
    const Case cases[] = {
        {"lines", NXSELECTLINE, 2, 0, 3, 0, 0,
         {"2*6 |2", "1*6 |1", "1*6 |1", "2*6 |2", "2*6 |2"}},
        // Three lines: the first from its column on, the middle whole with its tail, the last
        // up to the end column (the end's character is out).
        {"characters", NXSELECTCHAR, 2, 3, 4, 4, 0,
         {"2*6 |2", "2*3 1*3 |1", "1*6 |1", "1*4 2*2 |2", "2*6 |2"}},
        {"inclusive characters", NXSELECTCHAR, 2, 3, 4, 4, kSelectInclusive,
         {"2*6 |2", "2*3 1*3 |1", "1*6 |1", "1*5 2*1 |2", "2*6 |2"}},
        // A block past the short lines: the selected part goes on in blanks.
        {"block", NXSELECTBLOCK, 3, 4, 4, 9, 0,
         {"2*6 |2", "2*6 |2", "2*4 1*6 |2", "2*4 1*6 |2", "2*6 |2"}},
        // A block that starts past the text: blanks in the text color up to it.
        {"block past the text", NXSELECTBLOCK, 3, 8, 3, 9, 0,
         {"2*6 |2", "2*6 |2", "2*8 1*2 |2", "2*6 |2", "2*6 |2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Select(c.select, c.line1, c.column1, c.line2, c.column2, c.options);
        GoLine(1, 0, 0);
        Build();
        for (int32_t r = 0; r < 5; ++r) EXPECT_EQ(Colors(r), c.rows[size_t(r)]) << r;
        Deselect(SelectionBegin(ActiveSelection()));
    }
    // The padding of a block is blanks.
    Select(NXSELECTBLOCK, 3, 4, 3, 9);
    GoLine(1, 0, 0);
    Build();
    EXPECT_EQ(Text(2), "line 3    ");
    // The current-line highlight selects in its own color.
    buffer_->display_setting = kDisplayCurrentLine;
    GoLine(3, 2, 0);
    Build();
    EXPECT_EQ(Colors(2), "3*4 4*6 |3");
}

TEST_F(WindowRows, LineNumbersSkipImaginaryLinesAndCountHiddenOnes) {
    LoadLines(14);
    SetFlags(11, kLineImaginary);
    SetFlags(13, kLineHidden);
    Init();
    SetLineNumberWidth(&screen, 4);
    GoLine(10, 0);
    Build();
    EXPECT_EQ(Number(0), " 10:");
    EXPECT_EQ(Number(1), "    ");  // the imaginary line
    EXPECT_EQ(Colors(1), "27*7 |27");
    EXPECT_EQ(Text(2), "line 12");
    EXPECT_EQ(Number(2), " 11:");  // numbers go on without the imaginary line
    EXPECT_EQ(Text(3), "line 14");  // line 13 is hidden
    EXPECT_EQ(Number(3), " 13:");
    EXPECT_EQ(Number(4), "    ");  // filler rows have no number
}

TEST_F(WindowRows, ANumberWiderThanItsColumnWidensTheColumn) {
    LoadLines(12350);
    Init();
    SetLineNumberWidth(&screen, 4);
    const int32_t margin = screen.text_margin;
    GoLine(12345, 0);
    Build();
    EXPECT_EQ(screen.line_number_width, 6);
    EXPECT_EQ(Number(0), "12345:");
    EXPECT_EQ(Number(5), "12350:");
    EXPECT_EQ(screen.text_margin, margin + 2 * 8);
    EXPECT_EQ(Row(0).x, screen.text_margin);
}

TEST_F(WindowRows, ProportionalRowsStartAtTheFirstVisibleCharacter) {
    Load("Will it fill the wall\n");
    Init(kProportionalFont);
    const std::string text = "Will it fill the wall";
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const int32_t w = CharWidth(screen, 'W');
    GoLine(1, 0);
    view_->left_edge = w + 1;  // one pixel into "i"
    Build();
    EXPECT_EQ(Text(0), text.substr(1));
    EXPECT_EQ(Row(0).x, w - (w + 1));  // "i" starts one pixel left of the margin
    EXPECT_EQ(screen.widest_line, TextWidth(screen, bytes, int32_t(text.size())));
}

TEST_F(WindowRows, HorizontallyScrolledFixedRowsExpandTabs) {
    Load("a\tb\n");
    Init();
    view_->left_edge = 2 * 8;
    GoLine(1, 0);
    Build();
    EXPECT_EQ(Text(0), "      b");
    EXPECT_EQ(screen.widest_line, 9);
}

TEST_F(WindowRows, TheCursorOfAnInactiveWindowMarksItsCell) {
    Load("ab\tc\n");
    Init();
    GoLine(1, 0, 8);  // on "c"
    view_->left_edge = 8;
    Build();
    window_->edit_screen = &screen;
    Options().flag_byte = uint8_t(Options().flag_byte & ~kFlagCursorColor);
    MarkInactiveCursorCell(window_);
    EXPECT_EQ(Colors(0), "2*8 |2");
    Options().flag_byte |= kFlagCursorColor;
    MarkInactiveCursorCell(window_);
    EXPECT_EQ(Colors(0), "2*7 8*1 |2");
    // Past the text the row is padded up to the cell.
    view_->column = 12;
    MarkInactiveCursorCell(window_);
    EXPECT_EQ(Text(0), "b      c    ");
    EXPECT_EQ(Colors(0), "2*7 8*1 2*3 8*1 |2");
    window_->edit_screen = nullptr;
}

TEST_F(WindowRows, TheCursorLineAsShown) {
    Load("ab\tc\n");
    std::string text;
    ASSERT_EQ(GetCursorLineDisplayText(&text), 0);
    EXPECT_EQ(text, "ab      c");
    SetLine(view_, Line(0));
    ASSERT_EQ(GetCursorLineDisplayText(&text), 0);
    EXPECT_EQ(text, kTopOfFileText);
    Options().flag_byte = uint8_t(Options().flag_byte & ~kFlagTopOfFile);
    ASSERT_EQ(GetCursorLineDisplayText(&text), 0);
    EXPECT_EQ(text, "");
}

// The start of the cursor line is the shown line cut after the columns asked for, coded as the
// whole line is: a character beyond ASCII after the cut still makes the line UTF-8, and a byte
// that is no UTF-8 after it still makes the line one of bytes.
TEST_F(WindowRows, TheStartOfTheCursorLineIsTheShownLineCutAndCodedWhole) {
    const std::string lines[] = {"ab\tc", "caf\xC3\xA9\tx", "plain ascii then \xE4\xB8\xAD",
                                 "caf\xC3\xA9 then a stray \xFF", ""};
    for (const std::string& line : lines) {
        Load(line + "\n");
        std::string whole;
        ASSERT_EQ(GetCursorLineDisplayText(&whole), 0);
        const RowCoding whole_coding =
            CodingOfLine(reinterpret_cast<const uint8_t*>(whole.data()), int64_t(whole.size()));
        for (int64_t columns : {0, 1, 3, 5, 100}) {
            std::string start = "?";
            RowCoding coding = RowCoding::kBytes;
            ASSERT_EQ(GetCursorLineDisplayStart(columns, false, &start, &coding), 0);
            EXPECT_EQ(start, whole.substr(0, size_t(columns))) << line << " cut at " << columns;
            EXPECT_EQ(coding, whole_coding) << line << " cut at " << columns;
            ASSERT_EQ(GetCursorLineDisplayStart(columns, true, &start, &coding), 0);
            EXPECT_EQ(start, coding == RowCoding::kBytes ? "" : whole.substr(0, size_t(columns)))
                << line;
        }
    }
    SetLine(view_, Line(0));
    std::string start;
    RowCoding coding = RowCoding::kUtf8;
    ASSERT_EQ(GetCursorLineDisplayStart(5, false, &start, &coding), 0);
    EXPECT_EQ(start, std::string(kTopOfFileText).substr(0, 5));
    EXPECT_EQ(coding, RowCoding::kBytes);
}

TEST_F(WindowRows, AListViewShowsItsLinesWithoutTheFlagCharacter) {
    Load(">one\n two\n");
    GeometryInputs in;
    in.font = kMonospacedFont;
    in.list_mode = 1;
    ASSERT_EQ(InitEditScreen(&screen, 7, in), kGeometryOk);
    GoLine(2, 1);
    RowBuildOptions options;
    options.list_color = 40;
    ASSERT_EQ(BuildWindowRows(window_, &screen, true, options), 0);
    EXPECT_EQ(Text(0), "one");
    EXPECT_EQ(Colors(0), "10*3 |10");
    EXPECT_EQ(Text(1), "two");
    EXPECT_EQ(Colors(1), "40*3 |40");
    EXPECT_EQ(Row(1).row_flag, 1);
    EXPECT_EQ(Row(0).row_flag, 0);
    EXPECT_EQ(Row(2).count, 0);
}

TEST_F(WindowRows, ADetachedViewStartsAtItsOwnTop) {
    LoadLines(9);
    Init();
    GoLine(2, 1);
    const LinePosition top = Line(5);
    RowBuildOptions options;
    options.detached_top = &top;
    options.detached_left_pixel = 16;
    ASSERT_EQ(BuildWindowRows(window_, &screen, true, options), 0);
    EXPECT_EQ(Text(0), "ne 5");
    EXPECT_EQ(Text(4), "ne 9");
    EXPECT_EQ(Row(5).count, 0);
}

TEST_F(WindowRows, TheCodePageAndMarginPicturesApplyToBufferLinesOnly) {
    LoadLines(3);
    SetFlags(2, kLineMarginMark | kLineCollapsed);
    SetFlags(3, kLineExpanded);
    ASSERT_EQ(InitEngineBlockHeap(20, 2), 0);
    uint8_t table[256];
    for (int c = 0; c < 256; ++c) table[c] = uint8_t(c);
    table['l'] = 'L';
    buffer_->display_table = AllocBlock(table, 256, 0, 0);
    ASSERT_NE(buffer_->display_table, 0);
    Init();
    GoLine(1, 1);
    RowBuildOptions options;
    options.mark_picture = 31;
    options.collapsed_picture = 32;
    options.expanded_picture = 33;
    ASSERT_EQ(BuildWindowRows(window_, &screen, true, options), 0);
    EXPECT_EQ(Text(0), kTopOfFileText);
    EXPECT_EQ(Text(1), "Line 1");
    EXPECT_EQ(Row(1).picture, 0);
    EXPECT_EQ(Row(2).picture, 31);
    EXPECT_EQ(Row(3).picture, 33);
    // A block too short for a table is not used.
    ASSERT_EQ(StoreBlockData(buffer_->display_table, table, 100, 0, 0), 0);
    Build();
    EXPECT_EQ(Text(1), "line 1");
    FreeBlockHandle(buffer_->display_table);
    buffer_->display_table = 0;
}

// Color coding: a script block of an HTML page, its lines marked as starting inside it.
class ColoredRows : public WindowRows {
  protected:
    void SetUp() override {
        WindowRows::SetUp();
        ResetLexerRegistryForTests();
        ResetColorMaps();
        ASSERT_EQ(LoadLexerText("[h]\n"
                                "IDCHARS=a-zA-Z a-zA-Z0-9\n"
                                "CASE-SENSITIVE=n\n"
                                "MLCOMMENT=< >\n"
                                "MLCKEYWORDS=script /script p\n"
                                "KEYWORDATTRS=script language\n"
                                "STYLES=HTML\n"
                                "[JavaScript]\n"
                                "IDCHARS=a-z a-z\n"
                                "CASE-SENSITIVE=y\n"
                                "KEYWORDS=var\n"
                                "LINECOMMENT=//\n",
                                "test.qlx"),
                  0);
        buffer_->lexer = FindLexerByName("h", false);
        ASSERT_NE(buffer_->lexer, nullptr);
        buffer_->display_setting = kDisplayColorCoding;
        Load("<script language=\"JScript\">\nvar x // c\n</script><p>\n");
        constexpr uint32_t kFirstSlot = 0x20;  // embedded slot 0
        SetFlags(2, kFirstSlot);
        SetFlags(3, kFirstSlot);
        Init();
    }
    void TearDown() override {
        BeginLexing(nullptr, nullptr, false);
        ResetLexerRegistryForTests();
        WindowRows::TearDown();
    }
    static int Embedded(int slot) { return EmbeddedColorMap()[slot]; }
    static int Main(int slot) { return MainColorMap()[slot]; }
};

TEST_F(ColoredRows, EmbeddedTextUsesTheAlternateColors) {
    GoLine(1, 0);
    Build();
    ASSERT_EQ(Text(1), "var x // c");
    const std::string keyword = std::to_string(Embedded(kSlotKeyword));
    const std::string plain = std::to_string(Embedded(kSlotPlain));
    const std::string comment = std::to_string(Embedded(kSlotComment));
    EXPECT_EQ(Colors(1), keyword + "*3 " + plain + "*3 " + comment + "*4 |" +
                             std::to_string(kColorComment + kEmbeddedColorOffset));
    EXPECT_EQ(Embedded(kSlotKeyword), Main(kSlotKeyword) + kEmbeddedColorOffset);
    // The line that leaves the script block ends in the page's own colors.
    EXPECT_EQ(Row(2).tail_color, kColorText);
}

// The highlighted cursor line keeps its color coding (it lies on the current-line band
// instead of being drawn in one color), and its selected part is drawn as selected.
TEST_F(ColoredRows, TheHighlightedCursorLineKeepsItsColors) {
    buffer_->display_setting = kDisplayColorCoding | kDisplayCurrentLine;
    // The cursor on line 2, in row 1: the page's line before it names the script's language.
    GoLine(2, 1);
    Build();
    const std::string keyword = std::to_string(Embedded(kSlotKeyword));
    const std::string plain = std::to_string(Embedded(kSlotPlain));
    const std::string comment = std::to_string(Embedded(kSlotComment));
    const std::string tail = " |" + std::to_string(kColorComment + kEmbeddedColorOffset);
    ASSERT_EQ(Text(1), "var x // c");
    EXPECT_EQ(Colors(1), keyword + "*3 " + plain + "*3 " + comment + "*4" + tail);
    EXPECT_EQ(Row(1).band_color, kColorCurrentLineText);
    EXPECT_EQ(Row(0).band_color, 0);
    // Shift+Down from column 3 of the line before: the first three characters are selected.
    Select(NXSELECTCHAR, 1, 3, 2, 3);
    GoLine(2, 1, 3);
    Build();
    EXPECT_EQ(Colors(1), std::to_string(kColorCurrentLineSelection + kEmbeddedColorOffset) + "*3 " +
                             plain + "*3 " + comment + "*4" + tail);
}

TEST_F(ColoredRows, SelectionsInsideEmbeddedTextUseTheAlternateSelectionColor) {
    Select(NXSELECTCHAR, 2, 0, 2, 3);
    GoLine(1, 0);
    Build();
    const std::string plain = std::to_string(Embedded(kSlotPlain));
    const std::string comment = std::to_string(Embedded(kSlotComment));
    EXPECT_EQ(Colors(1), "36*3 " + plain + "*3 " + comment + "*4 |" +
                             std::to_string(kColorComment + kEmbeddedColorOffset));
    Deselect(SelectionBegin(ActiveSelection()));
    Select(NXSELECTLINE, 2, 0, 2, 0);
    GoLine(1, 0);
    Build();
    EXPECT_EQ(Colors(1), "36*10 |36");
}

TEST(ListRows, TheFlagCharacterAndPicturePrefixSetTheRow) {
    BuiltinFontHost host;
    ScopedScreenHost scope(&host);
    winsys::InitOptions o;
    ASSERT_TRUE(winsys::Initialize(std::move(o)));
    EditScreen screen;
    GeometryInputs in;
    in.font = kMonospacedFont;
    in.list_mode = 1;
    ASSERT_EQ(InitEditScreen(&screen, 7, in), kGeometryOk);
    const std::string marked = ">alpha", plain = " beta", pictured = " 300 5:gamma";
    auto bytes = [](const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); };
    BuildListRow(&screen, 0, bytes(marked), int32_t(marked.size()), 0, 40, false, false, 1);
    BuildListRow(&screen, 1, bytes(plain), int32_t(plain.size()), 0, 40, false, false, 0);
    BuildListRow(&screen, 2, bytes(marked), int32_t(marked.size()), 0, 40, true, false, 0);
    BuildListRow(&screen, 3, bytes(pictured), int32_t(pictured.size()), 0, 40, false, true, 0);
    const ScreenLine* rows = screen.new_rows.get();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(rows[0].text), size_t(rows[0].count)),
              "alpha");
    EXPECT_EQ(rows[0].colors[0], kColorListMarked);
    EXPECT_EQ(rows[0].row_flag, 1);
    EXPECT_EQ(rows[1].colors[0], 40);
    EXPECT_EQ(rows[2].colors[0], 40);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(rows[3].text), size_t(rows[3].count)),
              "gamma");
    EXPECT_EQ(rows[3].picture_index, 5);
    EXPECT_EQ(rows[3].indent_x, 20);  // 300 twips at 15 twips per pixel
    FreeEditScreen(&screen);
    winsys::Terminate();
}

}  // namespace

namespace {

// Display hooks as an extension library sets them: the first colors every "x" with color 30
// and records the line numbers and the view's line it was called on; the row-image hook turns
// color 2 into 5 on the first character; the line-picture hook shows picture 40 on even lines.
struct HookCalls {
    std::vector<int32_t> lines;
    std::vector<int32_t> view_lines;
    PositionRecord* view = nullptr;
};
HookCalls g_hooks;

int FirstColorHook(int32_t, int32_t, int32_t line, int32_t, uint32_t, uint8_t* colors,
                   int32_t length, uint8_t*, int32_t) {
    g_hooks.lines.push_back(line);
    g_hooks.view_lines.push_back(LineOf(*g_hooks.view).line_number);
    for (int32_t i = 0; i < length; ++i) colors[i] = 0;
    colors[0] = 30;   // the first raw character
    return 0;
}
void RowImageHookFn(int32_t, int32_t, uint8_t* colors, int32_t length) {
    if (length > 1) colors[1] = 31;
}
int EvenLinePicture(int32_t, int32_t line, int32_t, int32_t, int32_t) {
    return line % 2 == 0 ? 40 : 0;
}

TEST_F(WindowRows, DisplayHooksColorRowsAndChooseMarginPictures) {
    Init();
    Load("\tab\ncd\nef\ngh\n");
    buffer_->display_setting = kDisplayColorCoding;   // no lexer: the hooks color alone
    buffer_->display_hooks[kLineColorHook - kFirstDisplayHook] =
        reinterpret_cast<void*>(&FirstColorHook);
    buffer_->display_hooks[kRowImageHook - kFirstDisplayHook] =
        reinterpret_cast<void*>(&RowImageHookFn);
    buffer_->display_hooks[kLinePictureHook - kFirstDisplayHook] =
        reinterpret_cast<void*>(&EvenLinePicture);
    g_hooks = {};
    g_hooks.view = view_;
    GoLine(3, 2);
    const LinePosition cursor = LineOf(*view_);
    RowBuildOptions options;
    options.margin_pictures_hook = true;
    ASSERT_EQ(BuildWindowRows(window_, &screen, true, options), 0);
    // The hook's color of the tab covers its whole expansion; the row-image hook changed the
    // second cell; the rest is text color.
    EXPECT_EQ(Colors(0), "30*1 31*1 30*6 2*2 |2");
    EXPECT_EQ(Colors(1), "30*1 31*1 |2");
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3, 4}), g_hooks.lines);
    // The view stood on each line for the call and is back on the cursor afterwards.
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3, 4}), g_hooks.view_lines);
    EXPECT_TRUE(SameLine(LineOf(*view_), cursor));
    EXPECT_EQ(Row(0).picture, 0);
    EXPECT_EQ(Row(1).picture, 40);
    EXPECT_EQ(Row(3).picture, 40);
    // Without the margin-pictures switch the line-picture hook is not asked.
    ASSERT_EQ(BuildWindowRows(window_, &screen, true), 0);
    EXPECT_EQ(Row(1).picture, 0);
}

}  // namespace

}  // namespace desktop
