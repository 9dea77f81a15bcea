// UTF-8 lines on screen: a valid sequence is one character drawn at its first byte with the
// glyph's width (whole cells of the monospaced face), its other bytes take no width; a line
// with a byte of no valid sequence shows every byte as its ISO-8859-1 character. The cursor,
// the mouse column and partial repaints never split a sequence.
#include <random>
#include <string>
#include <vector>

#include "common/utf8.h"
#include "desktop/frontend/desktop_namespace.h"
#include "engine/display/painting/paint_pass.h"
#include "engine/display/rows/window_top.h"
#include "engine/display/screen/pixel_columns.h"
#include "engine/display/testing/pixel_columns_testing.h"
#include "refresh_fixture.h"

namespace desktop {

namespace {

constexpr char kZhong[] = "\xE4\xB8\xAD";  // 中, three bytes, two cells

class Utf8Rows : public RefreshCycle {
  protected:
    // Pixels of the first window's row that are not the white background, from x to right.
    int32_t InkIn(int32_t row, int32_t left, int32_t right) {
        const winsys::Surface& surface = target1->surface();
        int32_t ink = 0;
        for (int32_t y = row * screen1.line_height; y < (row + 1) * screen1.line_height; ++y)
            for (int32_t x = left; x < right; ++x)
                if ((surface.Row(y)[x] & 0xFFFFFF) != 0xFFFFFF) ++ink;
        return ink;
    }
    int32_t Cell() const { return screen1.character_width; }
};

TEST_F(Utf8Rows, EveryCharacterIsOneGlyphAndAStrayByteKeepsItsLineInBytes) {
    const std::string lines[] = {
        "caf\xC3\xA9 na\xC3\xAFve \xC3\x85ngstr\xC3\xB6m",       // accents
        std::string(kZhong) + "\xE6\x96\x87 x",                     // CJK
        "smile \xF0\x9F\x98\x80 ok",                                // an emoji
        "e\xCC\x81 combining",                                      // e and a combining acute
        "Latin-1 caf\xE9 \xE4\xB8\xAD",                             // no UTF-8: byte glyphs
        std::string("bin \x01\x02\xFE\xFF\x80", 9) + " run",        // a binary run
    };
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    Load(text);
    ShowBoth();
    refresh.focus = window_;
    GoLine(2, 1, 3);
    MarkViewRefresh(view_, 0x10b0);
    RefreshScreen();
    target1->WritePng(::testing::TempDir() + "utf8_rows.png");

    // Which rows are UTF-8: decided by each whole line.
    const int32_t expected_utf8[] = {1, 1, 1, 1, 0, 0};
    for (int32_t row = 0; row < 6; ++row)
        EXPECT_EQ(NewImage(&screen1, row).utf8, expected_utf8[row]) << row;
    // The cursor after 中 sits at byte column 3 (the fourth byte) and at the glyph's right
    // edge: two cells in, where the glyph's ink ends and the next character's begins.
    const int32_t m = screen1.text_margin;
    EXPECT_EQ(view_->column, 3);
    EXPECT_EQ(screen1.cursor_x, m + 2 * Cell());
    EXPECT_GT(InkIn(1, m, m + 2 * Cell()), 20);      // 中 is drawn, not a box or nothing
    EXPECT_GT(InkIn(1, m + 2 * Cell(), m + 4 * Cell()), 20);  // 文 right after it
    // Each character of the accented line takes one cell: "café naïve" is 10 cells.
    EXPECT_EQ(TextSpanWidth(screen1, reinterpret_cast<const uint8_t*>(lines[0].data()),
                            int32_t(lines[0].size()), 0, 12, RowCoding::kUtf8),
              10 * Cell());
    // The combining acute takes no cell: " combining" starts one cell in.
    EXPECT_EQ(InkIn(3, m + Cell(), m + 2 * Cell()), 0);  // the blank after é
    // The Latin-1 line keeps one cell per byte: 中's three bytes are three glyphs.
    EXPECT_GT(InkIn(4, m + 13 * Cell(), m + 16 * Cell()), 0);
    // The control bytes of the binary run still show (as the glyph table's stand-in).
    EXPECT_GT(InkIn(5, m + 4 * Cell(), m + 9 * Cell()), 0);
}

// A line wider than the window draws to the window's right edge whatever its characters take
// in bytes: two (ü), three (€), three for a letter with a combining mark, three for two cells (中).
TEST_F(Utf8Rows, ALineOfMultibyteCharactersFillsTheWindowsWidth) {
    const int32_t cells = screen1.visible_columns;
    const auto repeat = [](const std::string& piece, int32_t n) {
        std::string line;
        for (int32_t i = 0; i < n; ++i) line += piece;
        return line;
    };
    const std::string lines[] = {repeat("\xC3\xBC", cells + 4), repeat("\xE2\x82\xAC", cells + 4),
                                 repeat("e\xCC\x81", cells + 4), repeat(kZhong, cells / 2 + 4)};
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    Load(text);
    ShowBoth();
    refresh.focus = window_;
    MarkViewRefresh(view_, 0x10b0);
    RefreshScreen();
    target1->WritePng(::testing::TempDir() + "utf8_rows_wide.png");
    const int32_t m = screen1.text_margin;
    for (int32_t row = 0; row < 4; ++row) {
        EXPECT_EQ(NewImage(&screen1, row).utf8, 1) << row;
        EXPECT_GT(InkIn(row, m + (cells - 2) * Cell(), m + cells * Cell()), 0)
            << "row " << row << " ends before the window's right edge";
    }
}

TEST_F(Utf8Rows, TheMouseColumnIsAlwaysTheFirstByteOfACharacter) {
    Load(std::string(kZhong) + "x" + kZhong + "\n");
    GoLine(1, 0, 0);
    ShowBoth();
    const int32_t m = screen1.text_margin;
    struct Case {
        int32_t x;
        int32_t column;
    } cases[] = {{m, 0}, {m + Cell(), 0}, {m + 2 * Cell() - 1, 0}, {m + 2 * Cell(), 3},
                 {m + 3 * Cell(), 4}, {m + 4 * Cell(), 4}, {m + 5 * Cell(), 7},
                 {m + 6 * Cell(), 8}};
    for (const Case& c : cases) {
        SetCursorColumnFromX(window_, c.x);
        EXPECT_EQ(view_->column, c.column) << c.x;
    }
    const std::string line = std::string(kZhong) + "x" + kZhong;
    const auto* bytes = reinterpret_cast<const uint8_t*>(line.data());
    for (int32_t x = m; x < m + 8 * Cell(); ++x) {
        const int32_t nearest = NearestColumnFromPixel(screen1, 0, bytes, int32_t(line.size()), 0,
                                                       x, RowCoding::kUtf8);
        EXPECT_TRUE(nearest >= int32_t(line.size()) ||
                    (uint8_t(line[size_t(nearest)]) & 0xC0) != 0x80)
            << x << " " << nearest;
    }
}

// Marks sit over their base whatever font draws them (the packaged fonts, and in the run with
// the desktop fonts faces that give a mark a cell of its own or none with its ink beside the
// origin): the acute adds ink to the e's cell and none to the next. An emoji sequence joined by
// zero-width joiners, or an emoji with a skin-tone modifier, is drawn whole, every part of it,
// and the text after it starts where its parts end.
TEST_F(Utf8Rows, MarksSitOverTheirBaseAndEmojiSequencesStayWhole) {
    const std::string joiner = "\xE2\x80\x8D", man = "\xF0\x9F\x91\xA8",
                      woman = "\xF0\x9F\x91\xA9", thumb = "\xF0\x9F\x91\x8D",
                      tone = "\xF0\x9F\x8F\xBD";
    const std::string lines[] = {
        "e |", "e\xCC\x81 |", "a\xCC\x88\xCC\x81 |",  // e, e with an acute, a with two marks
        man + joiner + woman + "|",                    // a sequence of two emoji
        thumb + tone + "|",                            // an emoji with its skin tone
        man + woman + "|",                             // the two emoji apart
        thumb + "|",
    };
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    Load(text);
    ShowBoth();
    MarkViewRefresh(view_, 0x10b0);
    RefreshScreen();
    target1->WritePng(::testing::TempDir() + "utf8_marks_and_sequences.png");
    const int32_t m = screen1.text_margin;
    EXPECT_GT(InkIn(1, m, m + Cell()), InkIn(0, m, m + Cell())) << "the acute is not drawn";
    EXPECT_EQ(InkIn(1, m + Cell(), m + 2 * Cell()), 0) << "the acute stands beside the e";
    EXPECT_EQ(InkIn(2, m + Cell(), m + 2 * Cell()), 0) << "the marks stand beside the a";
    // The bars after the sequences stand where those after the emoji apart stand, and every
    // part of each sequence shows.
    const auto bar_x = [&](int32_t row) {  // the last tall stroke of the row
        for (int32_t x = screen1.width - 1; x >= m; --x)
            if (InkIn(row, x, x + 1) > screen1.line_height / 2) return x;
        return -1;
    };
    EXPECT_EQ(bar_x(3), bar_x(5));
    EXPECT_GT(bar_x(4), bar_x(6));
    EXPECT_GT(InkIn(3, m + 2 * Cell(), m + 4 * Cell()), 20) << "the second emoji is missing";
    EXPECT_GT(InkIn(4, m + 2 * Cell(), m + 4 * Cell()), 20) << "the skin tone is missing";
    // The cursor steps over each sequence whole.
    const std::string& family = lines[3];
    EXPECT_EQ(Utf8CharacterLength(reinterpret_cast<const uint8_t*>(family.data()), family.size()),
              man.size() + joiner.size() + woman.size());
}

// Random edits with multibyte characters, cuts through them (their lines turn to bytes and
// back) and horizontal scrolling: the refreshed window always shows what a fresh one shows.
TEST_F(Utf8Rows, AfterRandomEditsTheWindowShowsWhatAFreshWindowShows) {
    std::string text;
    for (int32_t n = 1; n <= 40; ++n)
        text += "line " + std::to_string(n) + " caf\xC3\xA9 " + kZhong + " text\n";
    Load(text);
    ShowBoth();
    RandomEdits edits;
    edits.seed = 60;
    edits.steps = 80;
    edits.pieces = {"\xC3\xA9", kZhong, "\xF0\x9F\x98\x80", "x", "e\xCC\x81", "\t",
                    "wide \xE6\x96\x87\xE5\xAD\x97 "};
    edits.lines = 30;
    edits.insert_columns = 20;
    edits.delete_columns = 12;
    edits.cursor_columns = 70;
    edits.png = "utf8_random";
    ExpectRandomEditsShowAsFresh(edits);
    // Fixed-pitch views scroll by whole cells, UTF-8 cursor lines too.
    EXPECT_EQ(view_->left_edge % Cell(), 0);
}

}  // namespace

}  // namespace desktop
