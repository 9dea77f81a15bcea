// NXCREATETEMPVIEW leaves an empty, hidden buffer in a new view of the engine's hidden window
// (the window of view -9) and reports the view before; without that view it makes nothing and
// says so.
#include "desktop/objects/editor/temp_view_export.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/frontend/callback_registry.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/position_updates.h"
#include "engine/editing/records/fixed_records.h"
#include "engine/editing/tests/text_view_fixture.h"
#include "engine/editing/windows/view_id.h"
#include "engine/storage/line_numbers.h"

namespace desktop {

namespace {

// Global because the message box hook is a plain function pointer and has no place for a test
// object.
std::vector<std::string> g_boxes;

// Keeps the text and answers 1 at once, so no box waits for a user.
int32_t RecordBox(const char* text, const char*, int32_t) {
    g_boxes.emplace_back(text);
    return 1;
}

// Adds the engine's hidden window to the text view fixture. The window exists only in tests that
// call MakeHiddenWorkView, so hidden_ stays null in the test for the missing view.
class TempView : public TextViewTest {
  protected:
    void SetUp() override {
        TextViewTest::SetUp();
        g_boxes.clear();
        NXCALLBACKSET(0, kHookMessageBox, reinterpret_cast<void*>(&RecordBox));
    }
    void TearDown() override {
        NXCALLBACKSET(0, kHookMessageBox, nullptr);
        if (hidden_ != nullptr) {
            // Each pass removes the current view, and the loop ends when the window has none left.
            // The buffer is noted first because the view is not to be used after its removal.
            while (hidden_->current_view != nullptr) {
                PositionRecord* view = hidden_->current_view;
                BufferRecord* buffer = view->buffer;
                RemoveWindowCurrentView(hidden_);
                // The first hidden view shows the fixture's own buffer, which must not be freed
                // here; buffers made by the call under test belong to this cleanup.
                if (buffer != buffer_) {
                    FreeBufferRecordText(buffer);
                    FreeBufferRecord(buffer);
                }
            }
            // The window leaves the ring before its record is freed, or the ring would point to
            // freed memory.
            UnlinkGlobalRingEntry(hidden_);
            FreeWindowRecord(hidden_);
        }
        // A successful call leaves the hidden window current, and that record has just been freed.
        SetCurrentWindow(window_);
        TextViewTest::TearDown();
    }
    // A hidden window whose only view has position handle 8 (view id -9), as the engine's start
    // makes it; it shows the fixture's buffer.
    void MakeHiddenWorkView() {
        std::vector<PositionRecord*> taken;
        PositionRecord* view = AllocPositionRecord();
        // Records are taken until the wanted handle comes up. The lower ones are held meanwhile,
        // since a record freed at once could be handed out again and the loop would not advance;
        // they are given back afterwards.
        while (view->id < kFixedStartViewHandle) {
            taken.push_back(view);
            view = AllocPositionRecord();
        }
        for (PositionRecord* p : taken) FreePositionRecord(p);
        ASSERT_EQ(view->id, kFixedStartViewHandle) << "handle 8 is taken already";
        hidden_ = AllocWindowRecord();
        hidden_->object_type = kTypeForm;
        hidden_->window_flags = kWindowHidden;
        view->buffer = buffer_;
        LinkPosition(view);
        LinkViewIntoWindow(hidden_, view);
        LinkWindowToViewRing(hidden_);
    }

    WindowRecord* hidden_ = nullptr;
};

TEST_F(TempView, LeavesAnEmptyHiddenBufferInANewViewOfTheHiddenWindow) {
    LoadLines(5);
    MakeHiddenWorkView();
    const ViewId before = QueryWindowViewId(window_);
    int temp = 0, previous = 0;
    ASSERT_EQ(NXCREATETEMPVIEW(0, &temp, &previous), 0);
    EXPECT_EQ(previous, before);
    EXPECT_NE(temp, before);
    // The result must be a new view, neither the user's nor the one the hidden window started
    // with.
    EXPECT_NE(temp, -9);
    EXPECT_EQ(CurrentWindow(), hidden_);
    EXPECT_EQ(window_->current_view, view_) << "the user's window keeps its one view";
    // Views of a window form a ring, so a view that is its own neighbour is the only one.
    EXPECT_EQ(view_->window_next, view_);
    PositionRecord* view = CurrentWindow()->current_view;
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(QueryWindowViewId(hidden_), temp);
    ASSERT_NE(view->buffer, buffer_);
    LinePosition line = LineOf(*view);
    // Starts at -1 so that a count that was never written cannot pass for 0.
    int32_t count = -1;
    ASSERT_EQ(CountLines(TextCache(), &line, *view->buffer->text, &count), 0);
    EXPECT_EQ(count, 0) << "only the top-of-file line is left";
    // The flag is set on the new buffer itself, apart from the hidden window that shows it.
    EXPECT_NE(view->buffer->buffer_flags & kBufferHidden, 0);
    EXPECT_TRUE(g_boxes.empty());
}

// No view -9: nothing is made in the user's window, the failure is told and answered with 1.
TEST_F(TempView, WithoutTheHiddenViewNothingIsMadeAndTheFailureIsReported) {
    LoadLines(5);
    const ViewId before = QueryWindowViewId(window_);
    // The odd start value shows that a failed call leaves the view argument unwritten, while the
    // previous view is still reported.
    int temp = 12345, previous = 0;
    EXPECT_EQ(NXCREATETEMPVIEW(0, &temp, &previous), 1);
    EXPECT_EQ(previous, before);
    EXPECT_EQ(temp, 12345);
    EXPECT_EQ(CurrentWindow(), window_);
    EXPECT_EQ(window_->current_view, view_);
    EXPECT_EQ(view_->window_next, view_) << "no second view";
    // Compares the whole list, so a second box would fail as well.
    EXPECT_EQ(g_boxes, std::vector<std::string>{"Unable to create temporary buffer"});
}

}  // namespace

}  // namespace desktop
