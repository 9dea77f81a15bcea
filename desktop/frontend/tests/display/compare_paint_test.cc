#include "desktop/frontend/desktop_namespace.h"
#include "engine/display/painting/compare_paint.h"

#include <cstdlib>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "builtin_font_host.h"
#include "engine/display/coloring/color_line.h"
#include "engine/display/coloring/lexer_registry.h"
#include "engine/display/coloring/recolor.h"
#include "engine/display/painting/row_scroll.h"
#include "engine/display/rows/window_rows.h"
#include "engine/display/screen/color_pool.h"
#include "engine/display/screen/screen_line_image.h"
#include "engine/display/screen/text_geometry.h"
#include "engine/display/testing/null_paint_target.h"
#include "engine/display/tests/line_states.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/position_updates.h"
#include "engine/editing/selections/selections.h"
#include "engine/editing/tests/text_view_fixture.h"
#include "engine/storage/line_edit.h"
#include "engine/storage/line_reading.h"
#include "winsys/session_start.h"
#include "winsys_paint_target.h"

namespace desktop {

namespace {

const char* const kC =
    "[c]\n"
    "IDCHARS=a-zA-Z_ a-zA-Z0-9_\n"
    "CASE-SENSITIVE=y\n"
    "KEYWORDS=int return if while\n"
    "MLCOMMENT=/* */\n"
    "LINECOMMENT=//\n"
    "STYLES=DQBACKSLASH\n";

// Records what the painter drew, to check that it drew only what changed.
class RecordingTarget : public NullPaintTarget {
  public:
    void FillRect(const PaintRect& r, int32_t) override {
        calls.push_back("fill " + Text(r));
    }
    void DrawText(const PaintRect& clip, int32_t, int32_t, const uint8_t* text, int32_t count,
                  int32_t, int32_t, int32_t, bool) override {
        calls.push_back("text " + Text(clip) + " " +
                        std::string(reinterpret_cast<const char*>(text), size_t(count)));
    }
    PaintRect ScrollRect(const PaintRect& rect, int32_t dy, const PaintRect&) override {
        calls.push_back("scroll " + Text(rect) + " by " + std::to_string(dy));
        return dy < 0 ? PaintRect{rect.left, rect.bottom + dy, rect.right, rect.bottom}
                      : PaintRect{rect.left, rect.top, rect.right, rect.top + dy};
    }
    void VerticalLine(int32_t x, int32_t, int32_t, int32_t) override {
        calls.push_back("line " + std::to_string(x));
    }
    void ToggleFocusRect(const PaintRect& r) override { calls.push_back("focus " + Text(r)); }
    void ShowTextCursor(bool) override {}

    static std::string Text(const PaintRect& r) {
        return std::to_string(r.left) + "," + std::to_string(r.top) + "-" +
               std::to_string(r.right) + "," + std::to_string(r.bottom);
    }
    std::vector<std::string> calls;
};

// The range noted by every edit, as the editor's hooks do.
class RangeNotingHooks : public RingPositionHooks {
  public:
    explicit RangeNotingHooks(BufferRecord* buffer)
        : RingPositionHooks(RingOf(buffer)), buffer_(buffer) {}
    void NoteModifiedRange(int64_t offset, int64_t bytes) override {
        engine::NoteModifiedRange(buffer_, offset, bytes);
    }

  private:
    BufferRecord* buffer_;
};

// A color-coded C buffer with comments and strings in an editor window of the monospaced face.
class ComparePaint : public TextViewTest {
  protected:
    void SetUp() override {
        TextViewTest::SetUp();
        winsys::InitOptions o;
        o.width = 320;
        o.height = 240;
        ASSERT_TRUE(winsys::Initialize(std::move(o)));
        ASSERT_EQ(InitSelections(), 0);
        ResetLexerRegistryForTests();
        ASSERT_EQ(LoadLexerText(kC, "test.qlx"), 0);
        buffer_->lexer = FindLexerByName("c", false);
        buffer_->display_setting = 0x1 | 0x4;  // color coding, current line
        for (int32_t i = 1; i <= 70; ++i) {
            ASSERT_EQ(AllocColorIndex(), i);
            // Distinct, readable colors: dark text on light backgrounds.
            const int32_t fg = ((i * 0x3B) & 0x7F) << 16 | ((i * 0x17) & 0x7F) << 8 | ((i * 0x29) & 0x7F);
            int32_t bg = 0xFFFFFF;
            if (i == kColorSelection || i == kColorCurrentLineSelection) bg = 0xA0C0FF;
            if (i == kColorCurrentLineText) bg = 0xFFFFD0;
            if (i == kColorLineNumber || i == kColorModifiedLine || i == kColorInsertedLine)
                bg = 0xE0E0E0;
            SetColorEntry(i, fg, bg, 0);
        }
        std::string text;
        std::mt19937 rng(5);
        for (int32_t n = 1; n <= 120; ++n) {
            switch (rng() % 6) {
                case 0: text += "/* a comment that\n   spans lines */ int x" + std::to_string(n) + ";\n"; break;
                case 1: text += "  return \"str\\\"ing\" + " + std::to_string(n) + "; // note\n"; break;
                case 2: text += "\tif (a" + std::to_string(n) + ") {\n"; break;
                case 3: text += "\n"; break;
                default: text += "int value" + std::to_string(n) + " = " + std::to_string(n * 7) + ";\n";
            }
        }
        Load(text);
        // The states of a freshly loaded buffer are computed once, over the whole text.
        ResetModifiedRange(buffer_);
        NoteModifiedRange(buffer_, 0, INT32_MAX);
        host.client = {400, 16 * 12, 0};
        Init();
        EnableWindowScrolling();
    }
    void TearDown() override {
        FreeEditScreen(&screen);
        EndSelections();
        ReleaseColorPool();
        BeginLexing(nullptr, nullptr, false);
        ResetLexerRegistryForTests();
        winsys::Terminate();
        TextViewTest::TearDown();
    }
    void Init() {
        FreeEditScreen(&screen);
        GeometryInputs in = inputs;
        in.font = font;
        ASSERT_EQ(InitEditScreen(&screen, 7, in), kGeometryOk);
        SetLineNumberWidth(&screen, 4);
    }
    // The rows rebuilt from the buffer after its states were brought up to date.
    void Build() {
        const LinePosition current = LineOf(*view_);
        UpdateLineLexStates(buffer_, &current);
        ASSERT_EQ(BuildWindowRows(window_, &screen, true, options), 0);
    }
    // What the window shows after a paint of everything (as after WM_PAINT of the whole).
    void PaintWhole(PaintTarget& target) {
        screen.painted_focus_row = -1;
        screen.scroll_amount = 0;
        EraseEditWindowMargins(&screen, target, kColorText, {0, 0, screen.width, screen.height},
                               screen.row_count);
        ComparePaintRows(&screen, screen.row_count, target);
    }
    void Insert(int32_t line, int32_t column, const std::string& text) {
        RangeNotingHooks hooks(buffer_);
        EditBuffer edit{TextCache(), store_, &hooks, nullptr};
        ASSERT_EQ(hInsertLineText(edit, Line(line), column,
                                  reinterpret_cast<const uint8_t*>(text.data()),
                                  int64_t(text.size()), nullptr),
                  0);
    }
    void Delete(int32_t line, int32_t column, int32_t count) {
        RangeNotingHooks hooks(buffer_);
        EditBuffer edit{TextCache(), store_, &hooks, nullptr};
        ASSERT_EQ(hDeleteLineText(edit, Line(line), column, count), 0);
    }
    int32_t LineLength(int32_t line) {
        const uint8_t* text = nullptr;
        return int32_t(GetLineText(TextCache(), &text, false, Line(line), store_));
    }
    int32_t CursorLine() {
        LinePosition p = LineOf(*view_);
        p.line_number = -1;
        EXPECT_EQ(ComputeLineNumber(TextCache(), &p, store_, LineNumberMode::kRead, nullptr), 0);
        return p.line_number;
    }
    void Select(int32_t line1, int32_t column1, int32_t line2, int32_t column2) {
        GoLine(line1, view_->cursor_row, column1);
        ASSERT_EQ(NXSELECTCHAR(0, 0), 0);
        GoLine(line2, view_->cursor_row, column2);
        ASSERT_EQ(NXSELECTCHAR(0, 0), 0);
    }

    std::unique_ptr<WinsysPaintTarget> Target() {
        return std::make_unique<WinsysPaintTarget>(screen.width, screen.height,
                                                   font == kProportionalFont);
    }
    // The oracle: after each of many random edits, cursor moves, scrolls, selection changes and
    // resizes, the incrementally painted window equals a paint of the whole, pixel for pixel,
    // and the stored line states equal a coloring from the top.
    void RunOracle(uint32_t seed, int steps, const std::string& png);

    // Margin marks on some lines: their rows show the mark picture in the margin.
    void ToggleMark(int32_t line) {
        EditBuffer edit{TextCache(), store_, nullptr, nullptr};
        const int64_t flags = QueryLineFlags(TextCache(), Line(line), store_);
        ASSERT_GE(flags, 0);
        if (flags & kLineMarginMark)
            ASSERT_EQ(SetLineFlagBits(edit, Line(line), 0, 0, kLineMarginMark), 0);
        else
            ASSERT_EQ(SetLineFlagBits(edit, Line(line), 0, kLineMarginMark, 0), 0);
    }
    // An editor view with a margin picture column and a frame around the cursor row.
    void UseMarginPicturesAndFrames() {
        host.pictures[kMarkPicture] = {24, 12};
        inputs.margin_picture = kMarkPicture;
        inputs.frame_option = true;
        inputs.text_margin = 24 / 2 + 3;  // the picture column: half the strip + 3
        options.mark_picture = kMarkPicture;
        marks = true;
        Init();
        ASSERT_EQ(screen.row_frames, kRowFramesFlat);
        for (int32_t line = 3; line <= 120; line += 7) ToggleMark(line);
    }

    static constexpr int32_t kMarkPicture = 9;
    BuiltinFontHost host;
    ScopedScreenHost scope{&host};
    EditScreen screen;
    int32_t font = kMonospacedFont;
    GeometryInputs inputs;
    RowBuildOptions options;
    bool marks = false;
};

TEST_F(ComparePaint, OneTypedCharacterRepaintsFromItsColumnToTheEdge) {
    GoLine(30, 5);
    Build();
    RecordingTarget first;
    PaintWhole(first);
    const int32_t row = 5;
    const int32_t top = RowTop(screen, row);
    Insert(30, 2, "Q");
    Build();
    RecordingTarget typed;
    ComparePaintRows(&screen, screen.row_count, typed);
    ASSERT_FALSE(typed.calls.empty());
    const int32_t x = screen.text_margin + 2 * screen.character_width;
    EXPECT_EQ(typed.calls.front().rfind("text " + std::to_string(x) + "," + std::to_string(top), 0),
              0u)
        << typed.calls.front();
    EXPECT_EQ(typed.calls.back(), "fill " + std::to_string(screen.text_margin + LineLength(30) *
                                                             screen.character_width) +
                                      "," + std::to_string(top) + "-" +
                                      std::to_string(screen.width) + "," +
                                      std::to_string(top + screen.line_height));
    for (const std::string& call : typed.calls)
        EXPECT_NE(call.find("," + std::to_string(top) + "-"), std::string::npos) << call;
    // Painting again draws nothing at all.
    RecordingTarget again;
    ComparePaintRows(&screen, screen.row_count, again);
    EXPECT_TRUE(again.calls.empty());
}

TEST_F(ComparePaint, CursorDownOnTheLastRowScrollsByOneRow) {
    const int32_t last = screen.visible_rows - 1;
    GoLine(40, last);
    Build();
    WinsysPaintTarget shown(screen.width, screen.height);
    PaintWhole(shown);
    GoLine(41, last);
    screen.scroll_amount = 1;
    screen.scroll_anchor = last;
    Build();
    RecordingTarget moved;
    ComparePaintRows(&screen, screen.row_count, moved);
    ASSERT_FALSE(moved.calls.empty());
    EXPECT_EQ(moved.calls.front().rfind("scroll ", 0), 0u) << moved.calls.front();
    int scrolls = 0;
    for (const std::string& call : moved.calls) {
        scrolls += call.rfind("scroll ", 0) == 0;
        // Nothing above the rows next to the cursor is drawn again.
        if (call.rfind("text ", 0) == 0 || call.rfind("fill ", 0) == 0) {
            const int32_t y = std::stoi(call.substr(call.find(',') + 1));
            EXPECT_GE(y, RowTop(screen, last - 3)) << call;
        }
    }
    EXPECT_EQ(scrolls, 1);
    // A scroll down by command (its anchor the row count) never scrolls the screen.
    screen.scroll_amount = 1;
    screen.scroll_anchor = screen.row_count;
    GoLine(42, last);
    Build();
    RecordingTarget command;
    ComparePaintRows(&screen, screen.row_count, command);
    for (const std::string& call : command.calls) EXPECT_NE(call.rfind("scroll ", 0), 0u) << call;
}

// Rows that move with a scroll keep their text but may change their numbers: a line taken out
// or put in above the window while the text scrolls (a window following output whose oldest
// lines go), over repeated lines, which look alike but for their numbers. The window then shows
// each row's own number, as a paint of the whole does. Where no number changes, the rows are
// moved on the screen, not drawn again.
TEST_F(ComparePaint, ScrolledRowsThatKeepTheirTextShowTheirNewNumbers) {
    struct Case {
        const char* label;
        const char* line;
        int32_t lines_above;  // lines put in (> 0) or taken out (< 0) above the window
        bool down;            // the cursor goes down on the last row, else up on the first
    };
    const Case cases[] = {
        {"a line goes above, the cursor moves down", "  return x; // same\n", -1, true},
        {"a line comes above, the cursor moves up", "  return x; // same\n", 1, false},
        {"blank lines, two go above, the cursor moves down", "\n", -2, true},
        {"blank lines, a line comes above, the cursor moves up", "\n", 1, false},
        {"no number changes: the rows move", "  return x; // same\n", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string text;
        for (int32_t i = 0; i < 120; ++i) text += c.line;
        Load(text);
        ResetModifiedRange(buffer_);
        NoteModifiedRange(buffer_, 0, INT32_MAX);
        const int32_t row = c.down ? screen.visible_rows - 1 : 0;
        const int32_t line = 50;
        GoLine(line, row);
        Build();
        WinsysPaintTarget shown(screen.width, screen.height);
        PaintWhole(shown);
        {
            RangeNotingHooks hooks(buffer_);
            EditBuffer edit{TextCache(), store_, &hooks, nullptr};
            for (int32_t i = 0; i < std::abs(c.lines_above); ++i) {
                LinePosition first = Line(1);
                if (c.lines_above > 0) {
                    ASSERT_EQ(hinsertline(edit, &first, reinterpret_cast<const uint8_t*>(c.line),
                                          int64_t(std::strlen(c.line))),
                              0);
                } else {
                    ASSERT_EQ(hdeleteline(edit, &first), 0);
                }
            }
        }
        // The cursor's line has its new number; the cursor goes one line on and the text
        // scrolls by one row.
        const int32_t step = c.down ? 1 : -1;
        screen.scroll_amount = step;
        screen.scroll_anchor = row;
        GoLine(line + c.lines_above + step, row);
        Build();
        const int scrolls_before = shown.scrolls;
        ComparePaintRows(&screen, screen.row_count, shown);
        WinsysPaintTarget whole(screen.width, screen.height);
        PaintWhole(whole);
        EXPECT_TRUE(shown.surface() == whole.surface()) << "the numbers differ from a full paint";
        if (c.lines_above == 0) EXPECT_EQ(shown.scrolls - scrolls_before, 1);
        if (&c == &cases[0]) shown.WritePng(::testing::TempDir() + "compare_paint_renumbered.png");
    }
}

TEST_F(ComparePaint, AGuideLineLeftOfTheTextIsNotDrawn) {
    screen.fixed_pitch = 1;
    SetGuideLineColumn(&screen, 10);
    Build();
    RecordingTarget drawn;
    PaintWhole(drawn);
    EXPECT_EQ(drawn.calls.back(), "line " + std::to_string(screen.text_margin +
                                                          10 * screen.character_width - 1));
    screen.left_column = 12;
    RecordingTarget hidden;
    ComparePaintRows(&screen, screen.row_count, hidden);
    for (const std::string& call : hidden.calls) EXPECT_NE(call.rfind("line ", 0), 0u) << call;
}

void ComparePaint::RunOracle(uint32_t seed, int steps, const std::string& png) {
    std::mt19937 rng(seed);
    const std::vector<std::string> pieces = {"/*", "*/", "//", "\"", "x", "  ", "\t", "int "};
    GoLine(10, 3);
    Build();
    auto shown = Target();
    PaintWhole(*shown);
    int scrolled = 0;
    std::mt19937 mark_rng(seed + 1);
    for (int step = 0; step < steps; ++step) {
        if (marks && mark_rng() % 6 == 0) ToggleMark(1 + int32_t(mark_rng() % 120));
        const int32_t line = CursorLine();
        const int32_t row = view_->cursor_row;
        const int32_t lines = 120;
        const uint32_t kind = rng() % 10;
        if (kind < 4) {
            const int32_t at = std::max(1, line - 3 + int32_t(rng() % 8));
            const int32_t length = LineLength(at);
            const int32_t column = int32_t(rng() % uint32_t(length + 1));
            if (rng() % 3 != 0 || length == 0)
                Insert(at, column, pieces[rng() % pieces.size()]);
            else
                Delete(at, column, std::min(length - column, 1 + int32_t(rng() % 3)));
        } else if (kind < 6) {
            // The cursor moves a line; on the last or first row the text scrolls with it.
            const bool down = rng() % 2 == 0;
            const int32_t next = std::clamp(line + (down ? 1 : -1), 1, lines);
            int32_t next_row = std::clamp(row + (next - line), 0, screen.visible_rows - 1);
            if (next_row == row && next != line) {
                screen.scroll_amount = next - line;
                screen.scroll_anchor = row;
            }
            if (next <= next_row) next_row = next - 1;
            GoLine(next, next_row, view_->column);
        } else if (kind < 7) {
            // Scrolling by command: 'U' anchors above the rows, 'D' below them.
            const int32_t d = 1 + int32_t(rng() % 4);
            const bool up = rng() % 2 == 0;
            const int32_t next = std::clamp(line + (up ? -d : d), 1, lines);
            if (next - row >= 0) {
                screen.scroll_amount = next - line;
                screen.scroll_anchor = next < line ? -1 : screen.row_count;
                GoLine(next, std::min(row, next - 1), view_->column);
            }
        } else if (kind < 9) {
            const int32_t from = std::max(1, line - 2 + int32_t(rng() % 5));
            const int32_t to = std::clamp(from + int32_t(rng() % 4), 1, lines);
            const int32_t keep_row = row;
            Select(from, int32_t(rng() % 6), to, int32_t(rng() % 6));
            GoLine(line, keep_row, view_->column);
        } else if (rng() % 5 == 0) {
            host.client = {320 + int32_t(rng() % 160), 16 * int32_t(6 + rng() % 8), 0};
            Init();
            if (view_->cursor_row >= screen.visible_rows)
                GoLine(line, screen.visible_rows - 1, view_->column);
            shown = Target();
            Build();
            PaintWhole(*shown);  // a new size: the window paints all of itself
            continue;
        } else {
            screen.focus_row = screen.focus_row >= 0 ? -1 : int32_t(rng() % 4);
        }
        Build();
        const int before = shown->scrolls;
        ComparePaintRows(&screen, screen.row_count, *shown);
        scrolled += shown->scrolls - before;
        WinsysPaintTarget whole(screen.width, screen.height, font == kProportionalFont);
        PaintWhole(whole);
        if (!(shown->surface() == whole.surface())) {
            shown->WritePng(::testing::TempDir() + "compare_paint_incremental.png");
            whole.WritePng(::testing::TempDir() + "compare_paint_whole.png");
            std::string where;
            const winsys::Surface& a = shown->surface();
            const winsys::Surface& b = whole.surface();
            for (int32_t y = 0; y < a.Height() && where.size() < 200; ++y)
                for (int32_t x = 0; x < a.Width() && where.size() < 200; ++x)
                    if (a.Get(x, a.Height() - 1 - y) != b.Get(x, a.Height() - 1 - y))
                        where += " " + std::to_string(x) + "," + std::to_string(y);
            FAIL() << "step " << step << " differs at" << where << " (PNGs written)";
            return;
        }
        if (step % 100 == 0) {
            ASSERT_EQ(StoredLineStates(Line(1), store_),
                      LineStatesFromTop(Line(1), store_, buffer_->lexer))
                << "step " << step << ": the stored line states equal a colouring from the top";
        }
    }
    // The scroll path was taken, not only repaints (windows that frame rows never scroll).
    if (screen.row_frames == kRowFramesNone) EXPECT_GT(scrolled, 2);
    shown->WritePng(::testing::TempDir() + png);
}

TEST_F(ComparePaint, IncrementalPaintingEqualsAFullRepaint) {
    RunOracle(122, 400, "compare_paint_oracle.png");
}

TEST_F(ComparePaint, IncrementalPaintingWithMarginPicturesAndFramesEqualsAFullRepaint) {
    UseMarginPicturesAndFrames();
    SetGuideLineColumn(&screen, 24);
    RunOracle(38, 150, "compare_paint_margin_pictures.png");
}

TEST_F(ComparePaint, MarginPicturesShowOnMarkedRowsOnly) {
    UseMarginPicturesAndFrames();
    GoLine(3, 0);
    Build();
    WinsysPaintTarget shown(screen.width, screen.height);
    PaintWhole(shown);
    // Line 3 is marked, line 4 is not: the disc's centre in the picture column.
    const int32_t cx = screen.picture_column_x + screen.picture_width / 2;
    auto centre = [&](int32_t row) {
        const int32_t y = RowTop(screen, row) + screen.picture_y_offset + screen.picture_height / 2;
        return shown.surface().Get(cx, screen.height - 1 - y) & 0xFFFFFF;
    };
    EXPECT_EQ(centre(0), uint32_t(WinsysPaintTarget::TestPictureColor(kMarkPicture)));
    EXPECT_NE(centre(1), uint32_t(WinsysPaintTarget::TestPictureColor(kMarkPicture)));
    // Unmarking the line takes the picture away at the next paint.
    ToggleMark(3);
    Build();
    ComparePaintRows(&screen, screen.row_count, shown);
    EXPECT_NE(centre(0), uint32_t(WinsysPaintTarget::TestPictureColor(kMarkPicture)));
    shown.WritePng(::testing::TempDir() + "compare_paint_unmarked.png");
}

// The cursor line lies on the current-line band and keeps its color coding: the comment's
// characters are drawn in the comment's color on the band, the selected part of the line on
// the selection's background, and other lines on the plain background.
TEST_F(ComparePaint, TheCursorLineKeepsItsColorsOnABand) {
    int32_t line = 1;
    const uint8_t* text = nullptr;
    for (;; ++line) {
        ASSERT_LT(line, 120);
        const int64_t n = GetLineText(TextCache(), &text, false, Line(line), store_);
        if (std::string(reinterpret_cast<const char*>(text), size_t(n)).find("// note") !=
            std::string::npos)
            break;
    }
    const int32_t row = 3;
    Select(line - 1, 4, line, 4);  // Shift+Down from column 4: the first four are selected
    GoLine(line, row, 4);
    Build();
    WinsysPaintTarget shown(screen.width, screen.height);
    PaintWhole(shown);
    shown.WritePng(::testing::TempDir() + "compare_paint_cursor_line.png");
    const ScreenLine& image = screen.new_rows.get()[row];
    ASSERT_EQ(image.band_color, kColorCurrentLineText);
    int32_t band_fg = 0, band_bg = 0, font = 0;
    GetColorEntry(kColorCurrentLineText, &band_fg, &band_bg, &font);
    const std::string shown_text(reinterpret_cast<const char*>(image.text), size_t(image.count));
    const int32_t comment = int32_t(shown_text.find("//"));
    ASSERT_GT(comment, 4);
    int32_t comment_fg = 0, comment_bg = 0, selected_fg = 0, selected_bg = 0;
    GetColorEntry(image.colors[comment], &comment_fg, &comment_bg, &font);
    GetColorEntry(image.colors[0], &selected_fg, &selected_bg, &font);
    ASSERT_EQ(comment_bg, 0xFFFFFF);
    EXPECT_EQ(selected_bg, 0xA0C0FF);
    // The pixels of a cell and of the area right of the text, as the window shows them.
    auto cell = [&](int32_t r, int32_t column) {
        std::set<uint32_t> seen;
        const int32_t left = image.x + column * screen.character_width;
        for (int32_t y = RowTop(screen, r); y < RowTop(screen, r) + screen.line_height; ++y)
            for (int32_t x = left; x < left + screen.character_width; ++x)
                seen.insert(shown.surface().Get(x, screen.height - 1 - y) & 0xFFFFFF);
        return seen;
    };
    auto pixel_rgb = [](int32_t color) {   // the pool's red-low color as the surface holds it
        return uint32_t((color & 0xFF) << 16 | (color & 0xFF00) | ((color >> 16) & 0xFF));
    };
    const std::set<uint32_t> slash = cell(row, comment);
    EXPECT_TRUE(slash.count(uint32_t(band_bg)) || slash.count(pixel_rgb(band_bg)));
    EXPECT_TRUE(slash.count(uint32_t(comment_fg)) || slash.count(pixel_rgb(comment_fg)))
        << "the comment lost its colour on the cursor line";
    EXPECT_FALSE(slash.count(0xFFFFFF)) << "plain background on the cursor line";
    const std::set<uint32_t> selected = cell(row, 1);
    EXPECT_TRUE(selected.count(uint32_t(selected_bg)) || selected.count(pixel_rgb(selected_bg)));
    const std::set<uint32_t> past_end = cell(row, screen.visible_columns - 1);
    EXPECT_EQ(past_end.size(), 1u);
    EXPECT_TRUE(past_end.count(uint32_t(band_bg)) || past_end.count(pixel_rgb(band_bg)));
    const std::set<uint32_t> other = cell(row + 1, screen.visible_columns - 1);
    EXPECT_EQ(other, std::set<uint32_t>{0xFFFFFF});
}

// Records the runs drawn in the font set's fonts.
class SpacedRecorder : public RecordingTarget {
  public:
    void DrawTextSpaced(const PaintRect& clip, int32_t x, int32_t, const uint8_t* text,
                        int32_t count, const int32_t* increments, int32_t, int32_t,
                        int32_t font) override {
        spaced.push_back(std::to_string(font) + "@" + std::to_string(x) + "/" +
                         std::to_string(clip.left) + " " +
                         std::string(reinterpret_cast<const char*>(text), size_t(count)) + " +" +
                         std::to_string(increments[0]));
    }
    std::vector<std::string> spaced;
};

TEST_F(ComparePaint, RunsInTheFontSetsFontsKeepTheColumnsAndItalicLeans) {
    auto set = std::make_unique<FontSet>();
    set->fonts[0] = 1;
    set->fonts[1] = 11;
    set->fonts[2] = 12;
    set->flags = kFontSetEqualWidths;
    set->italic_x_offset = -2;
    set->default_increment = screen.character_width;
    set->increments.assign(size_t(screen.capacity), screen.character_width);
    screen.font_set = std::move(set);
    int32_t fg = 0, bg = 0, font = 0;
    GetColorEntry(17, &fg, &bg, &font);
    SetColorEntry(17, fg, bg, 2);  // keywords in italics
    GetColorEntry(21, &fg, &bg, &font);
    SetColorEntry(21, fg, bg, 1);  // comments in bold
    GoLine(1, 0);
    Build();
    SpacedRecorder drawn;
    PaintWhole(drawn);
    ASSERT_FALSE(drawn.spaced.empty());
    bool italic = false, bold = false;
    for (const std::string& run : drawn.spaced) {
        const int32_t x = std::stoi(run.substr(2));
        const int32_t clip_left = std::stoi(run.substr(run.find('/') + 1));
        EXPECT_NE(run.find(" +" + std::to_string(screen.character_width)), std::string::npos) << run;
        if (run[0] == '2') {
            italic = true;
            EXPECT_EQ(x, clip_left - 2) << run;  // moved by the set's italic offset
        } else {
            bold = bold || run[0] == '1';
            EXPECT_EQ(x, clip_left) << run;
        }
    }
    EXPECT_TRUE(italic);
    EXPECT_TRUE(bold);
}

TEST_F(ComparePaint, IncrementalPaintingOfProportionalTextEqualsAFullRepaint) {
    font = kProportionalFont;
    Init();
    RunOracle(37, 300, "compare_paint_proportional.png");
}

}  // namespace

}  // namespace desktop
