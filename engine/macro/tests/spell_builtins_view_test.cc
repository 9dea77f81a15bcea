#include "engine/macro/builtins/spelling/spell_builtins_view.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "common/error_codes.h"
#include "engine/editing/spelling/spell_checker.h"
#include "engine/editing/tests/spell_dictionary_writer.h"
#include "engine/macro/builtins/spelling/spell_builtins_cells.h"
#include "engine/macro/core/opcode_table.h"
#include "engine/storage/undo_replay.h"
#include "engine/storage/undo_step.h"
#include "view_values_fixture.h"

namespace engine {

namespace {

using spell_test::BuildMainDictionary;
using spell_test::WriteFile;

// A buffer in a window with the spell checker on a small main dictionary.
class SpellViewBuiltins : public ViewBuiltins {
  protected:
    void SetUp() override {
        ViewBuiltins::SetUp();
        WriteFile(dir_.File("smain.dct"), BuildMainDictionary({"the", "house", "receive"}));
        WriteFile(dir_.File("scommon.lst"), "and\n");
        setenv("NORVEXCONFIG", dir_.path().c_str(), 1);
        checker_ = std::make_unique<SpellChecker>();
        checker_->file_names[kSpellMain] = dir_.File("smain.dct");
        for (int32_t* cell : {&out_.word, &out_.replacement, &out_.place}) {
            *cell = AllocCell(&vm);
            ASSERT_EQ(SetCellBytes(&vm, *cell, "unchanged", 9), 0);
        }
    }
    void TearDown() override {
        CloseSpellChecker(checker_.get());
        unsetenv("NORVEXCONFIG");
        ViewBuiltins::TearDown();
    }
    std::string Out(int32_t cell) {
        if (Cell(&vm, cell).type == kCellInt) return "#" + std::to_string(Cell(&vm, cell).payload);
        LstrBuf<16> buffer;
        const lstr* text = nullptr;
        ValueToText(&vm, cell, &text, &buffer);
        return std::string(text->view());
    }
    std::string LineText(int32_t n) {
        const uint8_t* text = nullptr;
        const int64_t length = GetLineText(TextCache(), &text, false, Line(n), store_);
        return length < 0 ? "<error>" : std::string(reinterpret_cast<const char*>(text), length);
    }
    int CheckLine(const std::vector<std::string>& args) {
        for (const std::string& a : args) Push(a);
        return BuiltinSpellCheckLine(&vm, checker_.get(), int32_t(args.size()), out_);
    }

    std::unique_ptr<SpellChecker> checker_;
    SpellOutCells out_;
};

TEST_F(SpellViewBuiltins, TheCellsRunTheseBuiltIns) {
    EXPECT_EQ(kOpcodeTable[410].handler, OpSpellCheckLine);
    EXPECT_EQ(kOpcodeTable[411].handler, OpSpellSuggest);
}

// The walk from the cursor crosses lines and stops on the word after a tab, reporting its
// display column; the cursor moves onto it.
TEST_F(SpellViewBuiltins, CheckingFromTheCursorStopsOnTheWordAfterATab) {
    Load("and the house\n\tthe recieve\nthe\n");
    GoLine(1, 2, 4);  // on "the": "and" is not read
    SpellCheckFromCursor(&vm, checker_.get(), out_);
    EXPECT_EQ(Rc(), kErrWordNotFound);
    EXPECT_EQ(Out(out_.word), "recieve");
    EXPECT_EQ(Out(out_.replacement), "");
    EXPECT_EQ(Out(out_.place), "#13");  // the tab fills columns 1 to 8, "the " 9 to 12
    EXPECT_EQ(ViewLine(), 2);
    EXPECT_EQ(view_->column, 12);
    EXPECT_EQ(view_->cursor_row, 3);

    // From the word itself the walk finds it again; past it only the buffer's end.
    SpellCheckFromCursor(&vm, checker_.get(), out_);
    EXPECT_EQ(Out(out_.place), "#13");
    view_->column = 20;
    SpellCheckFromCursor(&vm, checker_.get(), out_);
    EXPECT_EQ(Rc(), kErrNoMoreWords);
    EXPECT_EQ(ViewLine(), 2);  // the cursor stays
    EXPECT_EQ(view_->column, 20);

    // A cursor past the end of its line goes on with the next lines.
    // (The walk before read the "the" of line 3: forget it, or line 2's "the" repeats it.)
    checker_->previous.clear();
    GoLine(1, 0, 40);
    SpellCheckFromCursor(&vm, checker_.get(), out_);
    EXPECT_EQ(Rc(), kErrWordNotFound);
    EXPECT_EQ(Out(out_.word), "recieve");
    EXPECT_EQ(ViewLine(), 2);

    // The built-in's text argument: empty means the cursor walk.
    GoLine(1);
    Push("");
    BuiltinSpellCheck(&vm, checker_.get(), 1, out_);
    EXPECT_EQ(Out(out_.word), "recieve");
    EXPECT_TRUE(halts.empty());
}

TEST_F(SpellViewBuiltins, CheckingTheCursorLineOverDisplayColumns) {
    Load("\tthe recieve\nhouse hhouse\n");
    GoLine(1, 0, 3);
    CheckLine({"1"});
    EXPECT_EQ(Rc(), kErrWordNotFound);
    EXPECT_EQ(Out(out_.place), "#13");
    EXPECT_EQ(view_->column, 12);

    // Columns 1 to 12 hold the tab and "the ": nothing to report, nothing changed.
    GoLine(1, 0, 3);
    SetCellInt(&vm, out_.place, 0);
    CheckLine({"1", "12"});
    EXPECT_EQ(Rc(), kErrNoMoreWords);
    EXPECT_EQ(Out(out_.place), "#0");
    EXPECT_EQ(view_->column, 3);

    // Count -1 ends at the line's end, a count below -1 goes on to the buffer's end.
    CheckLine({"20", "-1"});
    EXPECT_EQ(Rc(), kErrNoMoreWords);
    CheckLine({"20", "-2"});
    EXPECT_EQ(Rc(), kErrWordNotFound);
    EXPECT_EQ(Out(out_.word), "hhouse");
    EXPECT_EQ(ViewLine(), 2);
    EXPECT_EQ(Out(out_.place), "#7");

    EXPECT_EQ(CheckLine({"0"}), kErrInvalidArgument);
    EXPECT_EQ(halts, (std::vector<int32_t>{kErrInvalidArgument}));
}

TEST_F(SpellViewBuiltins, WithoutAViewTheBuiltInsHalt) {
    Load("recieve\n");
    SetCurrentWindow(nullptr);
    EXPECT_EQ(SpellCheckFromCursor(&vm, checker_.get(), out_), kErrNotAllowedOnObject);
    EXPECT_EQ(CheckLine({"1"}), kErrNotAllowedOnObject);
    EXPECT_EQ(BuiltinSpellSuggest(&vm, checker_.get(), 0), kErrNotAllowedOnObject);
    EXPECT_EQ(halts, std::vector<int32_t>(3, kErrNotAllowedOnObject));
    EXPECT_EQ(Out(out_.word), "unchanged");
}

// The suggestions go in as lines after the cursor line, each a blank and the word; the word's
// own line is untouched, and one undo step takes the lines out again.
TEST_F(SpellViewBuiltins, SuggestionsAreInsertedAfterTheCursorLineAndUndone) {
    Load("the recieve\nlast\n");
    BufferEdit edit(buffer_);
    BufferReplay replay(edit.edit(), buffer_->undo);
    StubUndoView undo_view;
    SetUndoSteps(replay, undo_view, 50);
    CloseUndoStep(replay, undo_view);

    GoLine(1, 4, 0);
    SpellCheckFromCursor(&vm, checker_.get(), out_);
    ASSERT_EQ(Out(out_.word), "recieve");
    BuiltinSpellSuggest(&vm, checker_.get(), 0);
    EXPECT_EQ(Rc(), kErrWordNotFound);
    ASSERT_EQ(checker_->suggestion_count, 1);
    EXPECT_EQ(LineText(1), "the recieve");
    EXPECT_EQ(LineText(2), " receive");
    EXPECT_EQ(LineText(3), "last");
    EXPECT_EQ(ViewLine(), 2);
    EXPECT_EQ(view_->cursor_row, 5);
    CloseUndoStep(replay, undo_view);

    ASSERT_GE(UndoRedo('U', replay, undo_view), 0);
    EXPECT_EQ(LineText(2), "last");

    // A word with a digit has no cell in the index.
    Push("4th");
    BuiltinSpellSuggest(&vm, checker_.get(), 1);
    EXPECT_EQ(Rc(), kErrWordInvalid);
    EXPECT_EQ(LineText(2), "last");
}

}  // namespace

}  // namespace engine
