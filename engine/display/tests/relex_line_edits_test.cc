// Whole-line edits of a buffer (lines inserted, deleted, split and joined through BufferEdit)
// widen the color coding's modified range like text edits do, so that re-coloring that range
// leaves every line's stored start state equal to a coloring from the top.
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "common/error_codes.h"
#include "engine/display/coloring/color_line.h"
#include "engine/display/coloring/lexer_registry.h"
#include "engine/display/coloring/recolor.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/modified_range.h"
#include "engine/editing/tests/text_view_fixture.h"
#include "engine/storage/line_edit.h"
#include "engine/storage/line_walk.h"
#include "line_states.h"

namespace engine {

namespace {

const char* const kC =
    "[c]\n"
    "IDCHARS=a-zA-Z_ a-zA-Z0-9_\n"
    "CASE-SENSITIVE=y\n"
    "KEYWORDS=int return if\n"
    "MLCOMMENT=/* */\n"
    "LINECOMMENT=//\n"
    "STYLES=DQBACKSLASH\n";

class RelexLineEdits : public TextViewTest {
  protected:
    void SetUp() override {
        TextViewTest::SetUp();
        EXPECT_FALSE(HasModifiedRange(*buffer_));  // a new buffer has nothing to color again
        ResetLexerRegistryForTests();
        ASSERT_EQ(LoadLexerText(kC, "test.qlx"), 0);
        buffer_->lexer = FindLexerByName("c", false);
        ASSERT_NE(buffer_->lexer, nullptr);
        std::string text;
        for (int32_t i = 1; i <= 60; ++i) text += "int a" + std::to_string(i) + "; // c\n";
        Load(text);
        // The load is colored through the same update that the tests use, and the check after it
        // makes sure that later differences come from the edits.
        RelexModifiedRange(window_);
        ASSERT_EQ(StoredStates(), StatesFromTop());
    }
    void TearDown() override {
        BeginLexing(nullptr, nullptr, false);
        ResetLexerRegistryForTests();
        TextViewTest::TearDown();
    }
    // There is one stored state for each line, so their number is the line count.
    int32_t Lines() { return int32_t(StoredStates().size()); }
    std::vector<int32_t> StoredStates() { return StoredLineStates(Line(1), store_); }
    std::vector<int32_t> StatesFromTop() {
        return LineStatesFromTop(Line(1), store_, buffer_->lexer);
    }
    int64_t LineLength(int32_t n) {
        const uint8_t* text = nullptr;
        return GetLineText(TextCache(), &text, false, Line(n), store_);
    }
    void InsertLineAfter(int32_t n, const std::string& text) {
        BufferEdit edit(buffer_);
        // The position is looked up anew from the line number for each edit, since earlier edits
        // may have moved the line.
        LinePosition p = Line(n);
        ASSERT_EQ(hinsertline(edit.edit(), &p, reinterpret_cast<const uint8_t*>(text.data()),
                              int64_t(text.size())),
                  0);
    }
    void DeleteLine(int32_t n) {
        BufferEdit edit(buffer_);
        LinePosition p = Line(n);
        const int rc = hdeleteline(edit.edit(), &p);
        // The random test may pick the last line, for which kErrBottomOfFile is accepted as well.
        ASSERT_TRUE(rc == 0 || rc == kErrBottomOfFile) << rc;
    }
    void JoinLine(int32_t n) {
        BufferEdit edit(buffer_);
        ASSERT_EQ(hJoinLine(edit.edit(), Line(n), false), 0);
    }
    void SplitLine(int32_t n, int64_t column) {
        BufferEdit edit(buffer_);
        ASSERT_EQ(hSplitLine(edit.edit(), Line(n), column, 0), 0);
    }
};

TEST_F(RelexLineEdits, EachKindOfLineEditNotesItsRange) {
    struct Step {
        const char* what;
        std::function<void()> edit;
    };
    const std::vector<Step> steps = {
        {"insert an opening comment line", [&] { InsertLineAfter(10, "/* open"); }},
        {"insert the closing line", [&] { InsertLineAfter(20, "close */"); }},
        {"delete the opening line", [&] { DeleteLine(11); }},
        {"insert it again", [&] { InsertLineAfter(5, "x /* y"); }},
        {"split the opener off its line", [&] { SplitLine(6, 2); }},
        {"join it back", [&] { JoinLine(6); }},
        {"join the opener with the next line", [&] { JoinLine(5); }},
        {"delete the closing line", [&] { DeleteLine(20); }},
    };
    for (const Step& step : steps) {
        step.edit();
        // An edit that noted no range would leave the update with nothing to do, so this is
        // checked before the states are compared.
        ASSERT_TRUE(HasModifiedRange(*buffer_)) << step.what;
        RelexModifiedRange(window_);
        EXPECT_FALSE(HasModifiedRange(*buffer_));
        ASSERT_EQ(StoredStates(), StatesFromTop()) << step.what;
    }
}

TEST_F(RelexLineEdits, StoredStatesEqualAColoringFromTheTopAfterRandomLineEdits) {
    std::mt19937 rng(41);
    const std::vector<std::string> pieces = {"/*", "*/", "// x", "\"", "int y;", "", "*/ /*"};
    for (int step = 0; step < 300; ++step) {
        // Counted again in each step, because these edits add and remove lines.
        const int32_t lines = Lines();
        const int32_t line = 1 + int32_t(rng() % uint32_t(lines));
        switch (rng() % 4) {
            case 0:
                InsertLineAfter(line, pieces[rng() % pieces.size()]);
                break;
            case 1:
                // Keeps at least two lines in the buffer; a step that is skipped here still goes
                // on to the update below.
                if (lines > 2) DeleteLine(line);
                break;
            case 2:
                // The last line has no line after it to join.
                if (line < lines) JoinLine(line);
                break;
            default:
                // The column may equal the length, which splits at the end of the line and leaves
                // an empty line after it.
                SplitLine(line, int64_t(rng() % uint64_t(LineLength(line) + 1)));
                break;
        }
        // About a third of the steps leave their range in place, so that the next update has to
        // cover several edits at once.
        if (rng() % 3 == 0) continue;  // several edits per update too
        RelexModifiedRange(window_);
        ASSERT_EQ(StoredStates(), StatesFromTop()) << "step " << step;
    }
}

}  // namespace

}  // namespace engine
