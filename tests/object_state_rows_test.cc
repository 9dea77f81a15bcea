// Object rows on running windows: the scroll bars of a list change at once, an editor control's
// read-only row is its buffer's, the client size is the client window's, the user values keep
// what a macro gave them, and a tab control lays its tabs out again for a new size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/frontend/windows/frame_subclass.h"
#include "desktop/objects/properties/property_api.h"
#include "desktop/objects/properties/property_dispatch.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/windows/object_refresh.h"
#include "desktop/objects/windows/object_windows.h"
#include "engine/editing/buffer_record.h"
#include "engine/editing/position_record.h"
#include "engine/editing/window_record.h"
#include "tests/control_program_fixture.h"
#include "winsys/base/constants.h"
#include "winsys/core/window.h"

namespace {

// Puts a form of 400 by 300 on a launched program and adds child controls to it. The tests change
// a row through the property dispatch, drain the messages, and then compare what the property API
// answers with the window, view or buffer behind it.
class ObjectStateRows : public ControlProgramTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Launch(kIdleStartListing));
        form = NewObject(kTypeForm, nullptr, 40, 40, 400, 300);
        ASSERT_EQ(CreateObjectWindow(*in, form, nullptr, kWindowTopLevel), 0);
        DrainMessages();
    }
    WindowRecord* Control(int32_t type, int32_t x, int32_t y, int32_t w, int32_t h) {
        WindowRecord* control = NewObject(type, form, x, y, w, h);
        // Not a fatal check, because the method returns a value; a failure here is recorded and
        // the test runs on with the control.
        EXPECT_EQ(CreateObjectWindow(*in, control, form, kWindowChild), 0);
        DrainMessages();
        return control;
    }
    int32_t Set(WindowRecord* object, int32_t property, int32_t value) {
        // The null text pointer marks the last argument as a number. Messages are drained before
        // returning, so bars and sizes have settled when a test looks at them.
        const int32_t rc = SetPropertyByHandle(*in, object->id, property, nullptr, value);
        DrainMessages();
        return rc;
    }
    static std::string GetText(const WindowRecord* object, int32_t property) {
        char text[64] = {};
        object_api::NXPROPGETZ(object->id, property, text, sizeof text, nullptr);
        return text;
    }
    // Whether the bar of the frame (FID_VERTSCROLL or FID_HORZSCROLL) is shown.
    static bool BarShown(const WindowRecord* object, uint16_t id) {
        const winsys::Hwnd bar = winsys::WindowFromId(winsys::Hwnd(object->frame_handle), id);
        // A bar that the frame does not have counts as hidden, the same as one that exists but is
        // not visible.
        return bar != 0 && winsys::IsWindowVisible(bar);
    }

    WindowRecord* form = nullptr;
};

// The value works as two bits: 1 is the horizontal bar and 2 the vertical one, so 3 shows both and
// 0 none. The order of the rows makes bars come and go: from 0 to 3 both appear, from 3 to 1 the
// vertical one goes, and from 1 to 2 they change places.
TEST_F(ObjectStateRows, AListShowsTheScrollBarsItIsGivenAtOnce) {
    WindowRecord* list = Control(kTypeList, 10, 10, 200, 120);
    ASSERT_NE(list->current_view, nullptr) << "a list shows its rows through a view";
    struct Case {
        int32_t value;
        bool horizontal, vertical;
    } cases[] = {{0, false, false}, {3, true, true}, {1, true, false}, {2, false, true}};
    for (const Case& c : cases) {
        ASSERT_EQ(Set(list, kPropScrollBars, c.value), 0);
        EXPECT_EQ(object_api::NXPROPGETI(list->id, kPropScrollBars), c.value);
        EXPECT_EQ(BarShown(list, winsys::FID_HORZSCROLL), c.horizontal) << c.value;
        EXPECT_EQ(BarShown(list, winsys::FID_VERTSCROLL), c.vertical) << c.value;
    }
}

TEST_F(ObjectStateRows, AnEditorControlsReadOnlyRowIsItsBuffers) {
    WindowRecord* editor = Control(kTypeEditorControl, 10, 10, 300, 150);
    ASSERT_NE(editor->current_view, nullptr);
    // The buffer is looked up once, so both settings are checked on the same record and not on
    // whatever the view might show later.
    const BufferRecord* buffer = editor->current_view->buffer;
    ASSERT_EQ(Set(editor, kPropReadOnly, 1), 0);
    // Only the one bit is tested, since the flags may hold others.
    EXPECT_NE(buffer->read_only_flags & kBufferReadOnly, 0);
    EXPECT_EQ(object_api::NXPROPGETI(editor->id, kPropReadOnly), 1);
    ASSERT_EQ(Set(editor, kPropReadOnly, 0), 0);
    EXPECT_EQ(buffer->read_only_flags & kBufferReadOnly, 0);
    EXPECT_EQ(object_api::NXPROPGETI(editor->id, kPropReadOnly), 0);

    // The flag the buffer has, not the stored bit, is the answer.
    SetPropertyField(editor->property_words, kPropReadOnly, 1);
    // The stored word now says 1 while the buffer's flag is still clear from the set before, so
    // the answer 0 can only come from the buffer.
    EXPECT_EQ(object_api::NXPROPGETI(editor->id, kPropReadOnly), 0);
}

TEST_F(ObjectStateRows, TheClientSizeAndHandlesAreTheWindows) {
    winsys::Rect client{};
    ASSERT_TRUE(winsys::QueryWindowRect(winsys::Hwnd(form->client_handle), &client));
    // Without this, a client window of no width would let the width comparison pass as 0 against
    // 0.
    ASSERT_GT(client.Width(), 0);
    // The client size is answered in pixels and compared with the window as it is, with no
    // conversion from twips.
    EXPECT_EQ(object_api::NXPROPGETI(form->id, kPropClientWidth), client.Width());
    EXPECT_EQ(object_api::NXPROPGETI(form->id, kPropClientHeight), client.Height());
    // Handles are read as text, in decimal, which is the form std::to_string gives.
    EXPECT_EQ(GetText(form, kPropClientHandle), std::to_string(form->client_handle));
    EXPECT_EQ(GetText(form, kPropFrameHandle), std::to_string(form->frame_handle));
}

TEST_F(ObjectStateRows, UserValuesKeepWhatAMacroGave) {
    // A user value that nobody has set reads as empty text.
    EXPECT_EQ(GetText(form, kPropUserValue1), "");
    const std::string text = "kept for later";
    ASSERT_EQ(SetPropertyByHandle(*in, form->id, kPropUserValue1, text.data(),
                                  int32_t(text.size())),
              0);
    ASSERT_EQ(SetPropertyByHandle(*in, form->id, kPropUserValue2, nullptr, 77), 0);
    // Read only after the second value was set, so it also shows that the two values do not
    // overwrite each other.
    EXPECT_EQ(GetText(form, kPropUserValue1), text);
    EXPECT_EQ(object_api::NXPROPGETI(form->id, kPropUserValue2), 77);
}

// The tab controls whose tabs were laid out again, in order, each laid out as the controls do.
std::vector<int32_t> g_relaid_tab_controls;
// The hooks as they were before the test put its own in. NoteTabRelayout calls through this copy,
// so it must be filled before that function is installed.
ObjectRefreshHooks g_controls_hooks;

// Notes the control's id and then passes the call on, so the tabs are really laid out while the
// test counts. The hook is a plain function pointer, which is why the list and the saved hooks are
// globals.
void NoteTabRelayout(WindowRecord* control) {
    g_relaid_tab_controls.push_back(control->id);
    g_controls_hooks.relayout_tab_control(control);
}

TEST_F(ObjectStateRows, ATabControlLaysOutItsTabsForANewSize) {
    WindowRecord* tabs = Control(kTypeTabControl, 10, 10, 300, 150);
    g_controls_hooks = InstalledObjectRefreshHooks();
    ASSERT_NE(g_controls_hooks.relayout_tab_control, nullptr);
    // Starts as a full copy, so that only the tab layout hook is replaced and the others go on
    // working.
    ObjectRefreshHooks noting = g_controls_hooks;
    noting.relayout_tab_control = &NoteTabRelayout;
    SetObjectRefreshHooks(noting);
    // Cleared after the hook is in, so layouts from creating the control are not counted.
    g_relaid_tab_controls.clear();
    EXPECT_EQ(Set(tabs, kPropLeft, 1200), 0);
    EXPECT_EQ(Set(tabs, kPropTop, 1200), 0);
    EXPECT_TRUE(g_relaid_tab_controls.empty()) << "a move keeps the layout";
    EXPECT_EQ(Set(tabs, kPropWidth, 3000), 0);
    EXPECT_EQ(Set(tabs, kPropHeight, 2000), 0);
    // Put back before the last comparison. The checks since the hook was installed are not fatal,
    // so a failed one still reaches this line.
    SetObjectRefreshHooks(g_controls_hooks);
    // The id appears twice, once for the new width and once for the new height: each set lays the
    // tabs out by itself.
    EXPECT_EQ(g_relaid_tab_controls, (std::vector<int32_t>{tabs->id, tabs->id}));
}

}  // namespace
