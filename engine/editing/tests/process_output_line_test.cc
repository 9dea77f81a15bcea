// Every way the editing code removes lines tells the window host afterwards, so that the
// concurrent process's buffer gets its first line back when its output position was left on the
// top-of-file line.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/editing/cursor/line_primitives.h"
#include "engine/editing/keys/command_step.h"
#include "engine/editing/selections/selection_operations.h"
#include "engine/editing/testing/scripted_window_host.h"
#include "engine/storage/undo_step.h"
#include "selection_fixture.h"

namespace engine {

namespace {

class ProcessOutputLine : public SelectionTest {
  protected:
    int Restores() const {
        return int(std::count(host_.log.begin(), host_.log.end(), std::string("process-line")));
    }
    ScriptedWindowHost host_;
    ScopedWindowHost scope_{&host_};
};

TEST_F(ProcessOutputLine, DeletingSelectedTextRestoresTheLine) {
    for (uint8_t type : {kSelectionLine, kSelectionChar, kSelectionBlock}) {
        Load("one\ntwo\nthree\n");
        host_.log.clear();
        Select(type, 1, 0, 2, 1);
        EXPECT_EQ(DeleteSelectedText(Active(), 0), 0);
        EXPECT_EQ(Restores(), 1) << int(type);
    }
}

TEST_F(ProcessOutputLine, TheLineDeletionApiRestoresTheLine) {
    Load("one\ntwo\n");
    GoLine(1);
    EXPECT_EQ(NXDELETELINE(), 0);
    EXPECT_EQ(Restores(), 1);
}

TEST_F(ProcessOutputLine, UndoingAnInsertedLineRestoresTheLine) {
    Load("one\n");
    {
        BufferEdit edit(buffer_);
        BufferUndoReplay replay(buffer_, edit);
        WindowUndoView undo_view(window_);
        SetUndoSteps(replay, undo_view, 100);
    }
    FinishCommandStep(window_);
    GoLine(1);
    ASSERT_EQ(NXINSERTLINE("two", -1), 0);
    FinishCommandStep(window_);
    host_.log.clear();
    ASSERT_GE(UndoCommand('U'), 0);  // the inserted line is deleted again (undo record kind 6)
    EXPECT_EQ(Text(), "one\n");
    EXPECT_EQ(Restores(), 1);
}

}  // namespace

}  // namespace engine
