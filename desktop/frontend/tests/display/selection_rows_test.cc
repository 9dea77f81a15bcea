// Rows under random selections, compared cell by cell with a simple model: what a person sees
// in each screen column (the character, else a blank; its color, else the row's tail color).
#include <random>
#include <string>
#include <vector>

#include "builtin_font_host.h"
#include "desktop/frontend/desktop_namespace.h"
#include "engine/display/coloring/color_line.h"
#include "engine/display/coloring/lexer_registry.h"
#include "engine/display/rows/window_rows.h"
#include "engine/display/screen/text_geometry.h"
#include "engine/editing/selections/selections.h"
#include "engine/editing/tests/text_view_fixture.h"
#include "winsys/session_start.h"

namespace desktop {

namespace {

// Both the lines of text in a round and the rows compared. The client height in SetUp follows from
// it, so the whole text fits without vertical scrolling.
constexpr int32_t kLines = 8;

class SelectionRows : public TextViewTest {
  protected:
    void SetUp() override {
        TextViewTest::SetUp();
        winsys::InitOptions o;
        ASSERT_TRUE(winsys::Initialize(std::move(o)));
        ASSERT_EQ(InitSelections(), 0);
        // The lexer registry is shared by the process, so it is reset here and again in TearDown;
        // a definition loaded by one test must not reach the next.
        ResetLexerRegistryForTests();
        buffer_->display_setting = 0;
        host.client = {160, 16 * (kLines + 1), 0};  // 20 columns, 9 rows
        GeometryInputs in;
        in.font = kMonospacedFont;
        // Reads the client size set above, so it has to come after it. Twenty columns give a
        // capacity of 21 cells, the last for a partly visible column.
        ASSERT_EQ(InitEditScreen(&screen, 7, in), kGeometryOk);
    }
    void TearDown() override {
        FreeEditScreen(&screen);
        EndSelections();
        BeginLexing(nullptr, nullptr, false);
        ResetLexerRegistryForTests();
        winsys::Terminate();
        TextViewTest::TearDown();
    }

    // The text with tabs expanded to stops every 8 columns.
    static std::string Expand(const std::string& line) {
        std::string out;
        for (char c : line) {
            if (c == '\t') {
                // Adds a blank before testing, so a tab that already stands on a stop still moves
                // to the next one: at size 8 it fills up to 16, at size 3 up to 8.
                do out.push_back(' ');
                while (out.size() % 8 != 0);
            } else {
                out.push_back(c);
            }
        }
        return out;
    }

    // One round: random lines, a random selection, a random horizontal scroll.
    void Round(std::mt19937& random, bool colored) {
        std::vector<std::string> lines;
        std::string file;
        for (int32_t i = 0; i < kLines; ++i) {
            std::string line;
            const int length = int(random() % 30);
            // The letter follows from the byte's index, not from a random draw, so text shown a
            // column off does not match. About one byte in seven is a tab, and a length of 0 gives
            // an empty line.
            for (int k = 0; k < length; ++k) line.push_back(random() % 7 == 0 ? '\t' : char('a' + k % 26));
            lines.push_back(line);
            file += line + "\n";
        }
        Load(file);
        const int type = int(random() % 3);
        int32_t line1 = 1 + int32_t(random() % kLines), line2 = 1 + int32_t(random() % kLines);
        // Columns run to 39 while a line has at most 29 bytes, so an end of the selection may lie
        // past the text.
        int32_t column1 = int32_t(random() % 40), column2 = int32_t(random() % 40);
        const bool inclusive = random() % 2 == 0;
        // The same function is called at two cursor places, the first call starting the selection
        // and the second extending it. The second place may come before the first.
        int (*select)(int32_t, int32_t) =
            type == 0 ? NXSELECTLINE : type == 1 ? NXSELECTCHAR : NXSELECTBLOCK;
        GoLine(line1, 0, column1);
        ASSERT_EQ(select(0, inclusive ? kSelectInclusive : 0), 0);
        GoLine(line2, 0, column2);
        ASSERT_EQ(select(0, inclusive ? kSelectInclusive : 0), 0);
        // The ends are read back from the selection instead of taken from the random numbers,
        // because the two places come in either order. The round thus checks how rows show a
        // selection, not how its ends are stored.
        const PositionRecord* begin = SelectionBegin(ActiveSelection());
        const PositionRecord* end = begin->buffer_next;
        const int32_t first_line = LineNumberOf(begin), last_line = LineNumberOf(end);
        const bool exclusive = (begin->selection_flags & kSelectionNonInclusive) != 0;
        const int32_t left = int32_t(random() % 12);
        GoLine(1, 0, 0);
        view_->left_edge = left * 8;
        ASSERT_EQ(BuildWindowRows(window_, &screen, true), 0);
        const std::string context = "type " + std::to_string(type) + " from " +
                                    std::to_string(first_line) + ":" +
                                    std::to_string(begin->column) + " to " +
                                    std::to_string(last_line) + ":" +
                                    std::to_string(end->column) + " left " +
                                    std::to_string(left) + (colored ? " coloured" : "");
        for (int32_t row = 0; row < kLines; ++row) {
            const int32_t number = row + 1;
            const std::string shown = Expand(lines[size_t(row)]);
            const int64_t n = int64_t(shown.size());
            // The model: the selected columns [s, e] of this line, and its tail.
            bool in = number >= first_line && number <= last_line;
            // The range from 0 to -1 holds no column, so a line outside the selection keeps the
            // text color throughout.
            int64_t s = 0, e = -1;
            bool tail_selected = false;
            if (in && type == 0) {
                s = 0;
                e = INT32_MAX;
                tail_selected = true;
            } else if (in && type == 1) {
                s = number == first_line ? begin->column : 0;
                e = number == last_line ? end->column - (exclusive ? 1 : 0) : INT32_MAX;
                tail_selected = number != last_line;
            } else if (in) {
                // A block covers the same columns on each of its lines, even past a short text,
                // but not the tail beyond its right side.
                s = begin->column;
                e = end->column;
            }
            if (type == 0 && in) {
                // A line selection colors the text and the tail, nothing past the text.
                e = n - 1;
            }
            const ScreenLine& image = screen.new_rows.get()[row];
            for (int32_t cell = 0; cell < screen.capacity; ++cell) {
                const int64_t column = left + cell;
                const char expected_char = column < n ? shown[size_t(column)] : ' ';
                int expected_color = kColorText;
                // The second branch also asks for column >= s: where the text ends at 4 and the
                // selection starts at 10, the blanks 4 to 9 stay plain.
                if (column >= s && column <= e) {
                    expected_color = kColorSelection;
                } else if (column >= n && column >= s && tail_selected) {
                    expected_color = kColorSelection;
                }
                const char got_char = cell < image.count ? char(image.text[cell]) : ' ';
                const int got_color = cell < image.count ? image.colors[cell] : image.tail_color;
                ASSERT_EQ(got_char, expected_char)
                    << context << " row " << row << " cell " << cell << " line '" << shown << "'";
                ASSERT_EQ(got_color, expected_color)
                    << context << " row " << row << " cell " << cell << " line '" << shown << "'";
            }
        }
        // Ends this round's selection, so the next round's first select call starts a new one.
        Deselect(SelectionBegin(ActiveSelection()));
    }
    int32_t LineNumberOf(const PositionRecord* p) {
        // Works on a copy, so resetting the line number leaves the selection's own record as it
        // was.
        LinePosition line = LineOf(*p);
        line.line_number = -1;
        ComputeLineNumber(TextCache(), &line, store_, LineNumberMode::kRead, nullptr);
        return line.line_number;
    }

    BuiltinFontHost host;
    ScopedScreenHost scope{&host};
    EditScreen screen;
};

TEST_F(SelectionRows, FixedPitchRowsMatchTheModel) {
    std::mt19937 random(3621);
    for (int round = 0; round < 150; ++round) {
        // A failed ASSERT leaves Round but not this loop, so the macro is needed to stop at the
        // first bad round and name it.
        ASSERT_NO_FATAL_FAILURE(Round(random, false)) << round;
    }
}

// A definition that colors nothing: every row goes through the whole-line path, and its plain
// color is the text color.
TEST_F(SelectionRows, WholeLineRowsMatchTheModel) {
    ASSERT_EQ(LoadLexerText("[plain]\nIDCHARS=a-z a-z\nCASE-SENSITIVE=y\n", "plain.qlx"), 0);
    buffer_->lexer = FindLexerByName("plain", false);
    // Without the definition the rounds would not take the path this test is about, so a failed
    // lookup stops it here.
    ASSERT_NE(buffer_->lexer, nullptr);
    buffer_->display_setting = kDisplayColorCoding;
    std::mt19937 random(3622);
    // The flag only adds a word to the failure text; the model expects the same colors as without
    // a lexer.
    for (int round = 0; round < 150; ++round) {
        ASSERT_NO_FATAL_FAILURE(Round(random, true)) << round;
    }
}

}  // namespace

}  // namespace desktop
