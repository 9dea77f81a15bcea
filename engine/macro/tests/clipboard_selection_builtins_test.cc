/*
 * Calls the clipboard and selection built-ins directly on a VM and checks their return codes, the
 * value left on the stack and the text in the buffer. Each test starts from the same three-line
 * buffer, with selections set up and an in-memory clipboard put in force by a scope object.
 * Arguments are pushed as text in order, the built-in is called with their count, and an answer is
 * popped before the next call. A refused call is recognised by its error code.
 */
#include <string>
#include <vector>

#include "common/error_codes.h"
#include "common/file_info.h"
#include "engine/editing/selections/clipboard.h"
#include "engine/editing/selections/selections.h"
#include "engine/editing/testing/clipboard_testing.h"
#include "engine/macro/builtins/selections/clipboard_builtins.h"
#include "engine/macro/builtins/selections/selection_edit_builtins.h"
#include "engine/macro/builtins/selections/selection_query_builtins.h"
#include "engine/macro/core/opcode_table.h"
#include "view_values_fixture.h"

namespace engine {

namespace {

class ClipboardSelectionBuiltins : public ViewBuiltins {
  protected:
    void SetUp() override {
        ViewBuiltins::SetUp();
        ASSERT_EQ(InitSelections(), 0);
        Load("line one\nline two\nline three\n");
    }
    void TearDown() override {
        EndSelections();
        ViewBuiltins::TearDown();
    }
    // Makes a selection from two corners: the first SelectAtCursor starts it and the second
    // completes it. The active selection is dropped first so that both marks belong to a new one.
    // Columns count from 0. A failed ASSERT returns from this helper only, so the calling test
    // goes on.
    void Select(uint8_t type, int32_t l1, int32_t c1, int32_t l2, int32_t c2) {
        Deselect(SelectionBegin(ActiveSelection()));
        GoLine(l1, 0, c1);
        ASSERT_EQ(SelectAtCursor(0, type, 0), 0);
        GoLine(l2, 0, c2);
        ASSERT_EQ(SelectAtCursor(0, type, 0), 0);
    }
    int32_t PopNumber() {
        int32_t value = 0;
        EXPECT_EQ(PopInt(&vm, &value), 0);
        return value;
    }
    // Declared before scope_, which takes its address, so it is built first and destroyed last.
    MemoryClipboard clipboard_;
    ScopedClipboard scope_{&clipboard_};
};

// Opcode numbers index the table directly, so a handler in a neighbouring slot would run another
// built-in for the same p-code.
TEST_F(ClipboardSelectionBuiltins, TheCellsRunTheseBuiltIns) {
    const std::pair<int, OpcodeHandler> cells[] = {
        {163, OpSelectionStyle},   {164, OpGotoSelectionBegin},    {165, OpGotoSelectionEnd},
        {166, OpSelectionInfo},    {167, OpFillSelection},         {168, OpDeleteSelection},
        {169, OpShiftSelectionLeft},        {170, OpShiftSelectionRight},            {171, OpCopyToCursor},
        {172, OpAdjustBlock},      {173, OpOverlayBlock},          {176, OpMoveToCursor},
        {229, OpReflowSelection},  {232, OpSelectLastMatch},  {242, OpCompareSelectionBegin}, {243, OpCompareSelectionEnd},
        {379, OpPasteClipboard},   {380, OpClipboardFormat},       {381, OpClipboardEmpty},
        {403, OpCopyToClipboard},
    };
    for (auto [cell, handler] : cells) EXPECT_EQ(kOpcodeTable[cell].handler, handler) << cell;
}

// The first argument picks the selection, and both -1 and an empty text reach the active one.
// Turning the character selection into a block moves its end column from 9 to 8, while the start
// stays at 5.
TEST_F(ClipboardSelectionBuiltins, StyleLettersAndTheirNewValues) {
    Select(kSelectionChar, 1, 5, 2, 9);
    Push("-1");
    Push("t");
    Push("nblock");
    ASSERT_EQ(BuiltinSelectionStyle(&vm, 3), 0);
    EXPECT_EQ(Pop(), "BLOCK");
    PositionRecord* begin = SelectionBegin(ActiveSelection());
    EXPECT_EQ(begin->column, 5);
    EXPECT_EQ(begin->buffer_next->column, 8);
    const std::pair<const char*, std::string> queries[] = {
        {"S", "E"}, {"I", "0"}, {"U", ""}, {"P", "BB"}, {"L", "BLOCK"}};
    for (const auto& [letter, expected] : queries) {
        Push("");
        Push(letter);
        ASSERT_EQ(BuiltinSelectionStyle(&vm, 2), 0);
        EXPECT_EQ(Pop(), expected) << letter;
    }
    Push("");
    Push("W");
    ASSERT_EQ(BuiltinSelectionStyle(&vm, 2), 0);
    EXPECT_EQ(PopNumber(), buffer_->id);
    Push("");
    Push("T");
    Push("round");
    EXPECT_EQ(BuiltinSelectionStyle(&vm, 3), kErrInvalidArgument);
    // One entry in all: none of the valid calls above halted the macro.
    EXPECT_EQ(halts, (std::vector<int32_t>{kErrInvalidArgument}));
}

TEST_F(ClipboardSelectionBuiltins, CopyQueryAndPaste) {
    EXPECT_EQ(BuiltinClipboardEmpty(&vm, 0), 0);
    EXPECT_EQ(PopNumber(), 1);
    // Columns 2 to 5, both included, cut "ne o" out of "line one", so the block is 4 wide, which
    // is the 4 in the format text below.
    Select(kSelectionBlock, 1, 2, 2, 5);
    ASSERT_EQ(BuiltinCopyToClipboard(&vm, 0), 0);
    EXPECT_EQ(Rc(), 0);
    Push("nxtext");
    ASSERT_EQ(BuiltinClipboardFormat(&vm, 1), 0);
    EXPECT_EQ(Pop(), "pid=" + std::to_string(mygetpid()) + " block 4");
    Push("1");
    ASSERT_EQ(BuiltinClipboardFormat(&vm, 1), 0);
    EXPECT_EQ(PopNumber(), 1);
    Push("nxcontrols");
    ASSERT_EQ(BuiltinClipboardFormat(&vm, 1), 0);
    EXPECT_EQ(PopNumber(), 0);
    Push("pictures");
    EXPECT_EQ(BuiltinClipboardFormat(&vm, 1), kErrInvalidArgument);
    GoLine(3, 0, 0);
    ASSERT_EQ(BuiltinPasteClipboard(&vm, 0), 0);
    const uint8_t* text = nullptr;
    const int64_t n = GetLineText(TextCache(), &text, false, Line(3), store_);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text), size_t(n)), "ne o");
    EmptyClipboard(clipboard_);
    EXPECT_EQ(BuiltinPasteClipboard(&vm, 0), kErrClipboardFormatNotSupported);
}

// The two refused calls are given the mark's handle, so the line selection stays active to the
// end. The last call therefore fails for the selection's type, not for lack of a selection.
TEST_F(ClipboardSelectionBuiltins, EditsNeedAViewAndRefuseSingleMarks) {
    Select(kSelectionLine, 1, 0, 1, 0);
    Push("");
    EXPECT_EQ(BuiltinFillSelection(&vm, 1), kErrInvalidArgument);
    Push("x");
    Push("-1");
    ASSERT_EQ(BuiltinFillSelection(&vm, 2), 0);
    const uint8_t* text = nullptr;
    const int64_t n = GetLineText(TextCache(), &text, false, Line(1), store_);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text), size_t(n)), "xxxxxxxx");
    const int32_t mark = AllocSelection(true);
    Push(std::to_string(mark));
    EXPECT_EQ(BuiltinGotoSelectionEnd(&vm, 1, true), kErrInvalidSelectionHandle);
    Push(std::to_string(mark));
    EXPECT_EQ(BuiltinDeleteSelection(&vm, 1), kErrInvalidSelectionHandle);
    ReleaseSelection(mark);
    // 172 and 173 take block selections only.
    EXPECT_EQ(BuiltinAdjustBlock(&vm, 0), kErrBlockSelectionRequired);
}

TEST_F(ClipboardSelectionBuiltins, ReflowTakesLineAndBlockSelections) {
    buffer_->left_margin = 1;
    buffer_->right_margin = 60;
    buffer_->paragraph_margin = 1;
    struct Case {
        uint8_t type;
        int32_t l1, c1, l2, c2;
        int32_t rc;
        const char* reflowed;  // the line after the source lines
    };
    const Case cases[] = {
        {kSelectionLine, 1, 0, 2, 0, 0, "line one line two"},
        {kSelectionBlock, 1, 5, 2, 7, 0, "one two"},
        {kSelectionChar, 1, 0, 2, 3, kErrLineOrBlockSelectionRequired, "line three"},
    };
    for (const Case& c : cases) {
        // Reloaded for each case, because the case before may have added lines.
        Load("line one\nline two\nline three\n");
        Select(c.type, c.l1, c.c1, c.l2, c.c2);
        halts.clear();
        EXPECT_EQ(BuiltinReflowSelection(&vm, 0), c.rc);
        const uint8_t* text = nullptr;
        const int64_t n = GetLineText(TextCache(), &text, false, Line(3), store_);
        std::string line(reinterpret_cast<const char*>(text), size_t(n));
        while (!line.empty() && line.back() == ' ') line.pop_back();
        EXPECT_EQ(line, c.reflowed) << int(c.type);
        // The source stays selected for the macros to delete.
        EXPECT_EQ(SelectionBegin(ActiveSelection())->selection_type, c.type);
    }
}

}  // namespace

}  // namespace engine
