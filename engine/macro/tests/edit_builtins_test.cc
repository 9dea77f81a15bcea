// The editing, key and recording built-ins: argument shapes, option letters and what they
// leave in rc, on the stack or in a variable.
#include "engine/macro/builtins/editing/edit_builtins.h"

#include <gtest/gtest.h>

#include <string>

#include "common/error_codes.h"
#include "engine/editing/cursor/cursor_line.h"
#include "engine/editing/keys/command_step.h"
#include "engine/editing/keys/keyboard_macro_recorder.h"
#include "engine/editing/testing/keyboard_macro_recorder_testing.h"
#include "engine/editing/keys/keyin.h"
#include "engine/editing/keys/keystroke_recorder.h"
#include "engine/macro/builtins/system/key_builtins.h"
#include "engine/macro/core/opcode_table.h"
#include "engine/storage/undo_step.h"
#include "view_values_fixture.h"

namespace engine {

namespace {

// Gives each test the view fixture's window, buffer and value memory, plus a known start for
// insert mode and both recorders. That state is reached through free functions such as
// RecordSource() and Keystrokes(), not through members, so a fresh fixture object would not reset
// it.
class EditBuiltins : public ViewBuiltins {
  protected:
    void SetUp() override {
        ViewBuiltins::SetUp();
        InsertState() = true;
        EndMacroRecording();
        RecordSource() = RecordSourceFlag{};
        Keystrokes() = KeystrokeRecorder{};
    }
    void TearDown() override {
        // Ends a recording that a test left running while the base fixture's window and buffer are
        // still there.
        EndMacroRecording();
        ViewBuiltins::TearDown();
    }
    // The length is checked before the text pointer is used: a failed read gives "<error>", which
    // shows up as a plain mismatch instead of a string built from a negative length.
    std::string LineText(int32_t n) {
        const uint8_t* text = nullptr;
        const int64_t length = GetLineText(TextCache(), &text, false, Line(n), store_);
        return length < 0 ? "<error>" : std::string(reinterpret_cast<const char*>(text), length);
    }
    // Pushes the arguments in order, all as text, so numbers such as "1" are converted by the
    // built-in. An empty list makes a call with no arguments.
    int Recording(const std::vector<std::string>& args) {
        for (const std::string& a : args) Push(a);
        return BuiltinMacroRecording(&vm, int32_t(args.size()));
    }
};

// The other tests mostly call the Builtin functions directly, so these checks tie the opcode
// numbers to their handlers.
TEST_F(EditBuiltins, TheCellsRunTheseBuiltIns) {
    EXPECT_EQ(kOpcodeTable[79].handler, OpKeyin);
    EXPECT_EQ(kOpcodeTable[147].handler, OpGetLine);
    EXPECT_EQ(kOpcodeTable[215].handler, OpUndo);
    EXPECT_EQ(kOpcodeTable[383].handler, OpMacroRecording);
    EXPECT_EQ(kOpcodeTable[489].handler, OpDeleteText);
}

TEST_F(EditBuiltins, KeyinGetLineAndDeleteText) {
    Load("abc\n");
    GoLine(1, 0, 3);
    Push("de");
    ASSERT_EQ(BuiltinKeyin(&vm), 0);
    const int32_t variable = AllocCell(&vm);
    ASSERT_EQ(BuiltinGetLine(&vm, variable), 0);
    LstrBuf<16> buffer;
    const lstr* text = nullptr;
    ASSERT_EQ(ValueToText(&vm, variable, &text, &buffer), 0);
    EXPECT_EQ(text->view(), "abcde");

    // Offset 1 lies behind the "a" of "abcde". Deleting 2 characters there takes "bc" and leaves
    // "ade"; the option letter is accepted in lower case with blanks around it.
    GoLine(1, 0, 1);
    Push("2");
    Push(" c ");
    ASSERT_EQ(BuiltinDeleteText(&vm, 2), 0);
    EXPECT_EQ(Pop(), "0");
    EXPECT_EQ(LineText(1), "ade");
    Push("1");
    Push("X");
    BuiltinDeleteText(&vm, 2);
    EXPECT_EQ(halts, std::vector<int32_t>{kErrInvalidArgument});
}

// get_line halts without touching the variable when the current window shows no text, and on
// variable 0 (which damaged code alone names).
TEST_F(EditBuiltins, GetLineNeedsATextViewAndAVariable) {
    Load("abc\n");
    GoLine(1, 0, 0);
    const int32_t variable = AllocCell(&vm);
    // A copy of the cell, compared by type and payload after the refused call to show that the
    // variable was not written.
    const ValueCell before = Cell(&vm, variable);
    ASSERT_EQ(BuiltinGetLine(&vm, 0), kErrIllegalOpcode);
    EXPECT_EQ(halts, std::vector<int32_t>{kErrIllegalOpcode});
    halts.clear();
    PositionRecord* const view = window_->current_view;
    window_->current_view = nullptr;
    EXPECT_EQ(BuiltinGetLine(&vm, variable), kErrNotAllowedOnObject);
    // The view goes back before the checks, because the last get_line below must succeed on the
    // same window.
    window_->current_view = view;
    EXPECT_EQ(halts, std::vector<int32_t>{kErrNotAllowedOnObject});
    EXPECT_EQ(Cell(&vm, variable).type, before.type);
    EXPECT_EQ(Cell(&vm, variable).payload, before.payload);
    halts.clear();
    ASSERT_EQ(BuiltinGetLine(&vm, variable), 0);
    EXPECT_TRUE(halts.empty());
    EXPECT_EQ(CellString(&vm, variable)->view(), "abc");
}

TEST_F(EditBuiltins, InsertTextTakesItsLineEnds) {
    EXPECT_EQ(kOpcodeTable[490].handler, OpInsertText);
    Load("ab\n");
    GoLine(1, 0, 1);
    // The carriage return and line feed count as one line end: "ab" split at offset 1 becomes "a1"
    // and "2b". The cursor stays behind the "2", where the next insertion starts.
    Push("1\r\n2");
    ASSERT_EQ(BuiltinInsertText(&vm, 1), 0);
    EXPECT_EQ(Pop(), "0");
    EXPECT_EQ(LineText(1), "a1");
    EXPECT_EQ(LineText(2), "2b");

    // A line end of one character given by the macro: it splits, nothing is dropped before it.
    Push("x;y");
    Push("0");
    Push(";");
    ASSERT_EQ(BuiltinInsertText(&vm, 3), 0);
    EXPECT_EQ(Pop(), "0");
    EXPECT_EQ(LineText(2), "2x");
    EXPECT_EQ(LineText(3), "yb");

    for (const char* ends : {"", "abc"}) {
        halts.clear();
        Push("z");
        Push("0");
        Push(ends);
        BuiltinInsertText(&vm, 3);
        EXPECT_EQ(halts, std::vector<int32_t>{kErrInvalidArgument}) << ends;
    }
    EXPECT_EQ(LineText(3), "yb");
}

TEST_F(EditBuiltins, UndoLettersAndStatus) {
    Load("abc\n");
    {
        BufferEdit edit(buffer_);
        BufferUndoReplay replay(buffer_, edit);
        WindowUndoView undo_view(window_);
        SetUndoSteps(replay, undo_view, 20);
    }
    // Closes the current step so that the typed "x" gets one of its own; a single undo then turns
    // "xabc" back into "abc" and leaves nothing more to undo.
    FinishCommandStep(window_);
    GoLine(1, 0, 0);
    Push("x");
    ASSERT_EQ(BuiltinKeyin(&vm), 0);
    Push("U");
    BuiltinUndoStatus(&vm, 1);
    EXPECT_EQ(Pop(), "0");
    Push("");
    BuiltinUndo(&vm, 1);  // an empty letter keeps U
    EXPECT_GE(Rc(), 0);
    EXPECT_EQ(LineText(1), "abc");
    // The status comes back on the stack, whereas the undo itself answers in rc.
    Push("U");
    BuiltinUndoStatus(&vm, 1);
    EXPECT_EQ(Pop(), std::to_string(kErrNothingToUndo));
    Push("Q");
    BuiltinUndo(&vm, 1);
    EXPECT_EQ(halts, std::vector<int32_t>{kErrInvalidArgument});
}

TEST_F(EditBuiltins, CursorAndLineBuiltinsNeedAView) {
    Load("abc\n");
    window_->current_view = nullptr;
    BuiltinCursorInLine(&vm, CursorRight);
    Push("1");
    BuiltinCursorVertical(&vm, 1, true);
    EXPECT_EQ(halts, (std::vector<int32_t>{kErrNotAllowedOnObject, kErrNotAllowedOnObject}));
    // Restores the view for the fixture's teardown.
    window_->current_view = view_;
}

TEST_F(EditBuiltins, RecordingLetters) {
    Load("\n");
    // S reports in rc whether a recording runs: 1 after B, 0 after E. Letters are taken in either
    // case.
    Recording({"B"});
    Recording({"S"});
    EXPECT_EQ(Rc(), 1);
    Recording({"E"});
    Recording({"s"});
    EXPECT_EQ(Rc(), 0);

    Recording({});  // M: only reports
    EXPECT_EQ(Rc(), 0);
    Recording({"M", "1"});
    EXPECT_EQ(Rc(), 1);
    EXPECT_EQ(RecordSource().last_set, 1);
    EXPECT_EQ(RecordSource().in_force, 1);
    Recording({"R", "2"});
    EXPECT_EQ(Rc(), 2);
    SetMacroRunningFlag(0);

    Recording({"KB", "1"});
    EXPECT_TRUE(Keystrokes().recording);
    EXPECT_EQ(Keystrokes().slot, 1);
    Recording({"ki"});
    EXPECT_EQ(Rc(), 1);
    Recording({"KE"});
    EXPECT_FALSE(Keystrokes().recording);

    // The two unknown options halt with an invalid argument, but a known letter with a non-numeric
    // value is only reported, so the errors land in two different lists.
    Recording({"KX"});
    Recording({"Q"});
    Recording({"M", "one"});
    EXPECT_EQ(halts, (std::vector<int32_t>{kErrInvalidArgument, kErrInvalidArgument}));
    EXPECT_EQ(reports, std::vector<int32_t>{kErrInvalidNumberArgument});
}

}  // namespace

}  // namespace engine
