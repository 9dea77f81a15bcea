#include "engine/macro/builtins/editing/edit_builtins.h"

#include <string>

#include "common/error_codes.h"
#include "engine/editing/keys/command_step.h"
#include "engine/macro/core/opcode_table.h"
#include "engine/storage/undo_step.h"
#include "view_values_fixture.h"

namespace engine {

namespace {

class UndoBuiltins : public ViewBuiltins {
  protected:
    void SetUp() override {
        ViewBuiltins::SetUp();
        LoadLines(5);
    }
    int32_t PopInt() {
        int32_t value = 0;
        EXPECT_EQ(engine::PopInt(&vm, &value), 0);
        return value;
    }
    std::string Text(int32_t n) {
        const uint8_t* text = nullptr;
        const int64_t length = GetLineText(TextCache(), &text, false, Line(n), store_);
        return length < 0 ? "<error>" : std::string(reinterpret_cast<const char*>(text), length);
    }
    // The letter picks the direction, 'U' for undo and 'R' for redo, and 0 is the answer when a
    // step is there to take. The result is popped, so calls can follow each other freely.
    int32_t Status(const char* letter) {
        Push(letter);
        EXPECT_EQ(BuiltinUndoStatus(&vm, 1), 0);
        return PopInt();
    }
    void EnableUndo() {
        BufferEdit edit(buffer_);
        BufferUndoReplay buffer(buffer_, edit);
        WindowUndoView view(window_);
        SetUndoSteps(buffer, view, 10);
    }
};

TEST_F(UndoBuiltins, TheCellsRunTheseBuiltIns) {
    EXPECT_EQ(kOpcodeTable[215].handler, OpUndo);
    EXPECT_EQ(kOpcodeTable[382].handler, OpUndoStatus);
}

TEST_F(UndoBuiltins, AnEditIsUndoneAndRedone) {
    EnableUndo();
    EXPECT_EQ(Status("U"), kErrNothingToUndo);
    {
        BufferEdit edit(buffer_);
        const uint8_t text[] = "new";
        ASSERT_EQ(hreplacelineb(edit.edit(), Line(2), text, 3, true), 0);
    }
    EXPECT_EQ(buffer_->modified & 1, 1);
    EXPECT_EQ(Status("U"), 0) << "the status closes the step first";
    EXPECT_EQ(NXQUNDOSTATUS(0, 'R'), kErrNothingToRedo);

    EXPECT_GE(BuiltinUndo(&vm, 0), 0);
    EXPECT_GE(Rc(), 0) << "rc is the change mask";
    EXPECT_EQ(Text(2), "line 2");
    EXPECT_EQ(buffer_->modified & 1, 0) << "back to the unmodified state";
    EXPECT_EQ(Status("R"), 0);
    // Redo is asked for in lower case here, while the status calls use capitals.
    Push("r");
    EXPECT_GE(BuiltinUndo(&vm, 1), 0);
    EXPECT_EQ(Text(2), "new");

    Push("X");
    EXPECT_EQ(BuiltinUndo(&vm, 1), kErrInvalidArgument);
    EXPECT_EQ(halts, std::vector<int32_t>{kErrInvalidArgument});
    EXPECT_EQ(NXQUNDOSTATUS(9999, 'U'), 0) << "no such window";
}

TEST_F(UndoBuiltins, WithoutUndoNothingIsUndone) {
    {
        BufferEdit edit(buffer_);
        const uint8_t text[] = "new";
        ASSERT_EQ(hreplacelineb(edit.edit(), Line(2), text, 3, true), 0);
    }
    // Cleared first, so that the 0x2 bit checked below can only come from the undo call, which
    // sets it even though the text stays as it was.
    buffer_->refresh_flags = 0;
    ASSERT_EQ(BuiltinUndo(&vm, 0), 0);
    EXPECT_EQ(Rc(), 0);
    EXPECT_EQ(Text(2), "new");
    EXPECT_NE(buffer_->refresh_flags & 0x2, 0u);
    EXPECT_EQ(Status("U"), kErrNothingToUndo);

    WindowRecord* empty = AllocWindowRecord();
    SetCurrentWindow(empty);
    EXPECT_EQ(BuiltinUndo(&vm, 0), kErrNotAllowedOnObject);
    EXPECT_EQ(Status("U"), 0) << "a window without a view has nothing to say";
    // The current window is switched back before the record is freed, so that it does not point at
    // freed memory.
    SetCurrentWindow(window_);
    FreeWindowRecord(empty);
}

}  // namespace

}  // namespace engine
