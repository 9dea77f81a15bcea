/*
 * Runs the window, view and buffer built-ins against a scripted host and checks what they leave
 * behind. Arguments are pushed as text on the evaluation stack, the built-in is called directly,
 * and its effect is read from the stack, rc, the current view, or the halts and reports lists. The
 * fixture adds a second buffer, other_, next to the shown one, so that switching and deleting have
 * somewhere to go.
 */
#include "engine/macro/builtins/editing/window_builtins.h"

#include "common/error_codes.h"
#include "engine/editing/testing/scripted_window_host.h"
#include "engine/editing/windows/buffer_attach.h"
#include "engine/editing/windows/view_id.h"
#include "engine/macro/core/opcode_table.h"
#include "view_values_fixture.h"

namespace engine {

namespace {

class WindowBuiltins : public ViewBuiltins {
  protected:
    // Declared before host_scope and so destroyed after it: the pointer the scope was given
    // outlives the scope.
    ScriptedWindowHost host;
    ScopedWindowHost host_scope{&host};

    void SetUp() override {
        ViewBuiltins::SetUp();
        LoadLines(5);
        other_ = CreateBufferRecord();  // after the shown buffer in the ring
        other_->file_name.assign("other");
    }
    void TearDown() override {
        // Views a test opened go one at a time until the fixture's own is current. With no view
        // left the condition would stay true, so the null check ends the loop.
        while (window_->current_view != view_) {
            if (window_->current_view == nullptr) break;
            RemoveWindowCurrentView(window_);
        }
        // The kept view gets its first buffer back before other_ goes, or it would be left showing
        // a freed record.
        if (window_->current_view && window_->current_view->buffer != buffer_) {
            AttachBufferToCurrentWindow(buffer_, true);
        }
        if (IsBufferIdValid(other_id())) FreeBufferRecord(other_);
        ViewBuiltins::TearDown();
    }
    int32_t other_id() const { return other_->id; }
    int32_t PopInt() {
        int32_t value = 0;
        // Qualified because the member of the same name hides the free function here.
        EXPECT_EQ(engine::PopInt(&vm, &value), 0);
        return value;
    }

    BufferRecord* other_ = nullptr;
};

TEST_F(WindowBuiltins, TheCellsRunTheseBuiltIns) {
    const std::pair<int, OpcodeHandler> cells[] = {
        {144, OpActivateView},     {145, OpQueryViewId},   {152, OpPreviousWindow},
        {153, OpNextWindow},       {154, OpNextView},      {155, OpPreviousView},
        {156, OpQuitView},         {250, OpNextBuffer},    {251, OpPreviousBuffer},
        {253, OpDeleteBuffer},     {386, OpFreeWindowNumber}, {391, OpCloseWindow},
        {423, OpIsWindowValid},    {424, OpLastWindowId},  {590, OpMoveMdiWindow},
    };
    for (auto [cell, handler] : cells) EXPECT_EQ(kOpcodeTable[cell].handler, handler) << cell;
}

TEST_F(WindowBuiltins, NextAndPreviousBufferTakeTheirOptionsAndNeedAView) {
    ASSERT_EQ(BuiltinSwitchBuffer(&vm, 0, true), 0);
    EXPECT_EQ(window_->current_view->buffer, other_);
    Push("nr");
    ASSERT_EQ(BuiltinSwitchBuffer(&vm, 1, false), 0);
    EXPECT_EQ(window_->current_view->buffer, buffer_);
    EXPECT_EQ(Rc(), 0);
    Push("Q");
    EXPECT_EQ(BuiltinSwitchBuffer(&vm, 1, true), kErrInvalidArgument);
    EXPECT_EQ(window_->current_view->buffer, buffer_);

    WindowRecord* empty = AllocWindowRecord();
    SetCurrentWindow(empty);
    EXPECT_EQ(BuiltinSwitchBuffer(&vm, 0, true), kErrNotAllowedOnObject);
    EXPECT_EQ(BuiltinDeleteBuffer(&vm), kErrNotAllowedOnObject);
    EXPECT_EQ(BuiltinQuitView(&vm), kErrNotAllowedOnObject);
    // Three entries for three calls: the refused letter Q above returned its error without adding
    // a halt.
    EXPECT_EQ(halts, (std::vector<int32_t>{kErrNotAllowedOnObject, kErrNotAllowedOnObject,
                                           kErrNotAllowedOnObject}));
    // The fixture's window becomes current again before the empty one is freed, so the current
    // window does not point at a freed record.
    SetCurrentWindow(window_);
    FreeWindowRecord(empty);
}

TEST_F(WindowBuiltins, DeleteBufferShowsThePreviousBuffer) {
    AttachBufferToCurrentWindow(other_, false);
    const int32_t id = other_->id;
    ASSERT_EQ(BuiltinDeleteBuffer(&vm), 0);
    EXPECT_FALSE(IsBufferIdValid(id));
    EXPECT_EQ(window_->current_view->buffer, buffer_);
    EXPECT_EQ(host.log, (std::vector<std::string>{"delete-hooks " + std::to_string(id)}));
}

TEST_F(WindowBuiltins, ViewIdsAreQueriedAndActivated) {
    const int32_t cell = NewTopCell(&vm);
    ASSERT_EQ(BuiltinQueryViewId(&vm, cell), 0);
    // A macro sees the bitwise complement of a view id: id 5 would read as -6.
    EXPECT_EQ(vm.pool.cells[cell].payload, ~view_->id);

    PositionRecord* second = nullptr;
    ASSERT_EQ(AttachBufferToWindow(HomePosition(other_), other_, &second, kAttachNewView, false),
              0);
    Push(std::to_string(~view_->id));
    ASSERT_EQ(BuiltinActivateView(&vm), 0);
    EXPECT_EQ(window_->current_view, view_);
    Push(std::to_string(~other_->home_view));
    EXPECT_EQ(BuiltinActivateView(&vm), kErrInvalidArgument);
    EXPECT_EQ(reports, (std::vector<int32_t>{kErrInvalidArgument}));

    ASSERT_EQ(BuiltinSwitchView(&vm, true), 0);
    EXPECT_EQ(window_->current_view, second);
    // Quitting the second view leaves view_ alone in the window's ring, so its next link points
    // back at itself.
    ASSERT_EQ(BuiltinQuitView(&vm), 0);
    EXPECT_EQ(window_->current_view, view_);
    EXPECT_EQ(view_->window_next, view_);
}

TEST_F(WindowBuiltins, WindowIdsAndNumbers) {
    Push(std::to_string(window_->id));
    ASSERT_EQ(BuiltinIsWindowValid(&vm), 0);
    EXPECT_EQ(PopInt(), 1);
    Push("0");
    ASSERT_EQ(BuiltinIsWindowValid(&vm), 0);
    EXPECT_EQ(PopInt(), 0);
    ASSERT_EQ(BuiltinLastWindowId(&vm), 0);
    EXPECT_GE(PopInt(), window_->id);
    // The window becomes a sibling ring of one that holds number 1, so the lowest free number is
    // 2.
    window_->sibling_next = window_->sibling_prev = window_;
    window_->window_number = 1;
    ASSERT_EQ(BuiltinFreeWindowNumber(&vm), 0);
    EXPECT_EQ(PopInt(), 2);
    Push(std::to_string(window_->id));
    EXPECT_EQ(BuiltinMoveMdiWindow(&vm, 1), kErrNotAllowedOnObject) << "no MDI child";
}

}  // namespace

}  // namespace engine
