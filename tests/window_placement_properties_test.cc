// The placement properties of an editor window in the running program: setting its window
// state minimizes, maximizes or restores its MDI child frame, and reading it answers the state
// the frame is in, also after the user changed it (objects without a window state refuse it);
// the rectangle the window remembers is read and set as its values 133-136.
#include "tests/default_macros_fixture.h"

#include <string>

#include "common/error_codes.h"
#include "common/property_numbers.h"
#include "desktop/frontend/host_windows.h"
#include "desktop/frontend/windows/window_state.h"
#include "desktop/objects/properties/property_api.h"
#include "engine/editing/records/fixed_records.h"
#include "engine/editing/window_record.h"

using namespace ::desktop;
using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

using namespace default_macros;

class WindowPlacementPropertiesTest : public DefaultMacros {
  protected:
    // The editor window's state as the property answers it.
    std::string StateOf(int32_t id) {
        char text[8] = {};
        object_api::NXPROPGETZ(id, kPropWindowState, text, int(sizeof text), nullptr);
        return text;
    }
};

TEST_F(WindowPlacementPropertiesTest, SettingTheStateMovesTheEditorWindowsFrame) {
    WindowRecord* editor = CurrentWindow();
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->current_view, nullptr);
    const winsys::Hwnd frame = winsys::Hwnd(editor->frame_handle);
    ASSERT_NE(frame, 0u);
    EXPECT_EQ(StateOf(editor->id), std::string(1, QueryWindowState(frame)));

    struct Case {
        const char* set;
        char frame_state;
    } const cases[] = {{"M", 'M'}, {"n", 'N'}, {"Iconic", 'I'}, {"R", 'N'}, {" m ", 'M'}};
    for (const Case& c : cases) {
        EXPECT_EQ(object_api::NXPROPSETZ(editor->id, kPropWindowState, c.set), 0) << c.set;
        Pump();
        EXPECT_EQ(QueryWindowState(frame), c.frame_state) << "after " << c.set;
        EXPECT_EQ(StateOf(editor->id), std::string(1, c.frame_state)) << "after " << c.set;
    }
    // A state the frame was put in otherwise is what the property reads.
    SetWindowState(frame, 'N');
    Pump();
    EXPECT_EQ(StateOf(editor->id), "N");
}

TEST_F(WindowPlacementPropertiesTest, ABadLetterOrAnObjectWithoutStateIsRefused) {
    WindowRecord* editor = CurrentWindow();
    ASSERT_NE(editor, nullptr);
    const winsys::Hwnd frame = winsys::Hwnd(editor->frame_handle);
    const char before = QueryWindowState(frame);
    EXPECT_EQ(object_api::NXPROPSETZ(editor->id, kPropWindowState, "X"), kErrInvalidArgument);
    EXPECT_EQ(object_api::NXPROPSETZ(editor->id, kPropWindowState, ""), kErrInvalidArgument);
    EXPECT_EQ(QueryWindowState(frame), before);
    // The command line is a text box, the MDI frame object the main frame: neither has one.
    EXPECT_EQ(object_api::NXPROPSETZ(kCommandLineRecordId, kPropWindowState, "M"),
              kErrNotAllowedOnObject);
    EXPECT_EQ(object_api::NXPROPSETZ(kMdiFrameRecordId, kPropWindowState, "I"),
              kErrNotAllowedOnObject);
    EXPECT_NE(QueryWindowState(MainFrame().frame), 'I');
}

TEST_F(WindowPlacementPropertiesTest, TheRememberedRectangleIsReadAndSetAsValues133To136) {
    WindowRecord* editor = CurrentWindow();
    ASSERT_NE(editor, nullptr);
    const int32_t rows[4] = {kPropSavedRectX, kPropSavedRectY, kPropSavedRectWidth,
                             kPropSavedRectHeight};
    const int32_t rect[4] = {12, 34, 560, 420};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(object_api::NXPROPSETI(editor->id, rows[i], rect[i]), 0) << rows[i];
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(object_api::NXPROPGETI(editor->id, rows[i]), rect[i]) << rows[i];
        // The same values the window placement built-ins and the tiling keep.
        EXPECT_EQ(GetWindowSavedRect(editor, rows[i]), rect[i]) << rows[i];
    }
    SetWindowSavedRect(editor, kPropSavedRectWidth, 640);
    EXPECT_EQ(object_api::NXPROPGETI(editor->id, kPropSavedRectWidth), 640);
}

}  // namespace
