// NXCREATETEMPVIEW leaves an empty, hidden buffer in a new view and reports the view before.
#include "pm/objects/temp_view_export.h"

#include <gtest/gtest.h>

#include "engine/editing/buffer_text.h"
#include "engine/editing/position_updates.h"
#include "engine/editing/tests/text_view_fixture.h"
#include "engine/editing/view_id.h"
#include "engine/storage/line_numbers.h"

namespace {

using TempView = TextViewTest;

TEST_F(TempView, LeavesAnEmptyHiddenBufferInANewView) {
    LoadLines(5);
    // This id must be read before the call, because the new view becomes the window's current one.
    const ViewId before = QueryWindowViewId(window_);
    int temp = 0, previous = 0;
    ASSERT_EQ(NXCREATETEMPVIEW(0, &temp, &previous), 0);
    EXPECT_EQ(previous, before);
    EXPECT_NE(temp, before);
    PositionRecord* view = CurrentWindow()->current_view;
    ASSERT_NE(view, nullptr);
    // This check stops the test on failure, because the cleanup below frees the view's buffer and
    // must not free the fixture's own.
    ASSERT_NE(view->buffer, buffer_);
    LinePosition line = LineOf(*view);
    // Starting at -1 keeps an untouched count from passing as the expected 0.
    int32_t count = -1;
    ASSERT_EQ(CountLines(TextCache(), &line, *view->buffer->text, &count), 0);
    EXPECT_EQ(count, 0) << "only the top-of-file line is left";
    EXPECT_NE(view->buffer->buffer_flags & kBufferHidden, 0);
    // The temporary buffer goes with its view.
    BufferRecord* temp_buffer = view->buffer;
    // The view goes first, so that it never refers to a freed buffer.
    RemoveWindowCurrentView(CurrentWindow());
    FreeBufferRecordText(temp_buffer);
    FreeBufferRecord(temp_buffer);
}

}  // namespace
