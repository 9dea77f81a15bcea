// NXCREATEEDITORCTL: a new editor control in a library's window with its own buffer or a given
// one, a reused record getting only a new window, and a refused window leaving nothing behind.
#include "desktop/objects/editor/editor_control_export.h"

#include <gtest/gtest.h>

#include "common/property_numbers.h"
#include "desktop/objects/tests/creation_fixture.h"
#include "desktop/objects/windows/object_windows.h"
#include "engine/editing/position_record.h"
#include "engine/editing/record_rings.h"
#include "engine/macro/exports/api_table.h"

namespace desktop {

namespace {

// Every control in these tests is created inside host_, a plain visible top-level window. scope_
// is built from the machine's interpreter when the fixture is constructed and lives until the
// fixture is destroyed, so it spans each NXCREATEEDITORCTL call.
class EditorControlExport : public CreationTest {
  protected:
    void SetUp() override {
        CreationTest::SetUp();
        host_ = winsys::CreateWindow(winsys::kDesktop, "nx_form", "", winsys::WS_VISIBLE, 0, 0, 400,
                                     300, 0, winsys::HWND_TOP, 1, nullptr);
        ASSERT_NE(host_, 0u);
    }

    winsys::Hwnd host_ = 0;
    ApiInterpreterScope scope_{m.in};
};

TEST_F(EditorControlExport, ANewControlGetsItsWindowAndItsOwnBuffer) {
    const int32_t buffers = LiveBuffers();
    // The -1 is the buffer argument and asks for a buffer of the control's own, so LiveBuffers
    // must rise by exactly one. The 77 after it must end up in user_data.
    const int id = NXCREATEEDITORCTL(0, host_, 10, 20, 200, 100, 1, 1, -1, 77, 0, 0, 0);
    ASSERT_GT(id, 0);
    WindowRecord* control = GetWindowRecord(id);
    EXPECT_EQ(control->object_type, kTypeEditorControl);
    EXPECT_EQ(control->user_data, 77);
    EXPECT_EQ(CurrentWindow(), control);
    EXPECT_EQ(GetPropertyField(control->property_words, kPropScrollBars), 3u);
    EXPECT_EQ(control->read_only_mode, kReadOnlyOn);
    EXPECT_EQ(winsys::QueryClassName(control->client_handle), "nx_list");
    EXPECT_EQ(winsys::GetParent(control->frame_handle), host_);
    winsys::WindowPos pos;
    ASSERT_TRUE(winsys::QueryWindowPos(control->frame_handle, &pos));
    EXPECT_EQ(pos.cx, 200);
    EXPECT_EQ(pos.cy, 100);
    ASSERT_NE(control->current_view, nullptr);
    EXPECT_EQ(LiveBuffers(), buffers + 1);

    // Reused: the same record, a new window.
    const uint32_t old_frame = control->frame_handle;
    // Only the window goes here, while the record, its view and its buffer stay. Passing the old
    // id as first argument then has to return that same id with a new frame, and the buffer count
    // must not rise a second time.
    winsys::DestroyWindow(old_frame);
    EXPECT_EQ(NXCREATEEDITORCTL(id, host_, 0, 0, 50, 50, 0, 1, -1, 78, 0, 0, 0), id);
    EXPECT_NE(control->frame_handle, 0u);
    EXPECT_EQ(control->user_data, 78);
    EXPECT_EQ(LiveBuffers(), buffers + 1);
    // Discarding the control must also release the buffer made for it, which brings the count back
    // to its start.
    DiscardObjectTree(control);
    EXPECT_EQ(LiveBuffers(), buffers);
}

TEST_F(EditorControlExport, AGivenBufferIsShownAndARefusedWindowLeavesNothing) {
    const int32_t buffers = LiveBuffers();
    const int id = NXCREATEEDITORCTL(0, host_, 0, 0, 100, 100, 0, 1, buffer_->id, 0, 0, 0, 0);
    ASSERT_GT(id, 0);
    WindowRecord* control = GetWindowRecord(id);
    ASSERT_NE(control->current_view, nullptr);
    EXPECT_EQ(control->current_view->buffer, buffer_);
    // A given buffer is shown as it is, so no new one may appear.
    EXPECT_EQ(LiveBuffers(), buffers);
    while (control->current_view != nullptr) RemoveWindowCurrentView(control);
    // The loop above has taken off the views first, so the control no longer shows the fixture's
    // buffer_ when it is discarded.
    DiscardObjectTree(control);

    // "nx_list" is the class of a control's client window, so creation now fails. The call must
    // return 0 and give back the record and buffer it may have taken by then.
    g_refused_classes.insert("nx_list");
    const int32_t records = LiveRecords();
    EXPECT_EQ(NXCREATEEDITORCTL(0, host_, 0, 0, 100, 100, 0, 1, -1, 0, 0, 0, 0), 0);
    EXPECT_EQ(LiveRecords(), records);
    EXPECT_EQ(LiveBuffers(), buffers);
}

}  // namespace

}  // namespace desktop
