// The focus of forms and controls over the headless window system: a form gives the focus back
// to the control that last had it (not to one that is gone), focus events go out as lost then
// got, and destroying a form hands the focus to its owner.
#include "desktop/objects/forms/form_focus.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "common/object_types.h"
#include "desktop/frontend/input/focus_events.h"
#include "desktop/frontend/testing/focus_events_testing.h"
#include "desktop/objects/forms/object_destruction.h"
#include "desktop/objects/object_defaults.h"
#include "desktop/objects/tests/object_records.h"
#include "engine/editing/record_tables.h"
#include "winsys/tests/winsys_fixture.h"

namespace desktop {

namespace {

std::vector<std::pair<int32_t, int32_t>> g_focus_events;

void NoteFocusEvent(int32_t id, int32_t code) {
    g_focus_events.emplace_back(id, code);
}

class FormFocus : public WinsysTest {
  protected:
    std::vector<int32_t> made_;
    FocusEventSink sink_before_ = nullptr;

    void SetUp() override {
        WinsysTest::SetUp();
        ResetFocusEvents();
        g_focus_events.clear();
        sink_before_ = SetFocusEventSink(&NoteFocusEvent);
    }
    void TearDown() override {
        SetCurrentWindow(nullptr);
        for (int32_t id : made_) {
            if (IsWindowIdValid(id)) FreeWindowRecord(WindowRecordByHandle(id));
        }
        SetFocusEventSink(sink_before_);
        ResetFocusEvents();
        WinsysTest::TearDown();
    }

    // An object with a window of its own inside its parent's (the desktop for a form).
    WindowRecord* Make(int32_t type, WindowRecord* parent = nullptr) {
        WindowRecord* w = AllocWindowRecord();
        made_.push_back(w->id);
        SetObjectType(w, w->property_words, type);
        AppendChildObject(w, parent);
        const winsys::Hwnd in =
            parent != nullptr ? winsys::Hwnd(parent->client_handle) : winsys::kDesktop;
        w->frame_handle = winsys::CreateWindow(in, "#1", "", winsys::WS_VISIBLE, 0, 0, 40, 40, 0,
                                               winsys::HWND_TOP, uint16_t(w->id), nullptr);
        w->client_handle = w->frame_handle;
        return w;
    }
};

TEST_F(FormFocus, TheFormGivesTheFocusBackToItsLastControlAndNotToOneThatIsGone) {
    WindowRecord* form = Make(kTypeForm);
    WindowRecord* box = Make(kTypeTextBox, form);
    WindowRecord* gauge = Make(kTypeGauge, form);
    WindowRecord* elsewhere = Make(kTypeForm);
    RememberFormFocus(box);
    RememberFormFocus(form);  // a form is never its own last-focus control
    EXPECT_EQ(form->last_focus_id, box->id);
    winsys::SetFocus(winsys::Hwnd(elsewhere->client_handle));
    RestoreFormFocus(gauge);  // a click on a control that takes no focus
    EXPECT_EQ(winsys::QueryFocus(), winsys::Hwnd(box->client_handle));

    const winsys::Hwnd form_client = winsys::Hwnd(form->client_handle);
    FreeWindowRecord(box);
    winsys::SetFocus(winsys::Hwnd(elsewhere->client_handle));
    RestoreFormFocus(form);
    EXPECT_EQ(winsys::QueryFocus(), form_client);
}

TEST_F(FormFocus, ControlsGainingTheFocusGiveLostThenGotAndAreRemembered) {
    WindowRecord* form = Make(kTypeForm);
    WindowRecord* a = Make(kTypeTextBox, form);
    WindowRecord* b = Make(kTypeCheckBox, form);
    ObjectWindowGainedFocus(a);
    FlushFocusEvents();
    ObjectWindowGainedFocus(b);
    FlushFocusEvents();
    const std::vector<std::pair<int32_t, int32_t>> want = {
        {a->id, kEventGotFocus}, {a->id, kEventLostFocus}, {b->id, kEventGotFocus}};
    EXPECT_EQ(g_focus_events, want);
    EXPECT_EQ(form->last_focus_id, b->id);
}

TEST_F(FormFocus, DestroyingAFormGivesTheFocusToItsOwner) {
    WindowRecord* owner = Make(kTypeForm);
    WindowRecord* form = Make(kTypeForm);
    WindowRecord* box = Make(kTypeTextBox, form);
    form->owner_id = owner->id;
    winsys::SetFocus(winsys::Hwnd(box->client_handle));
    const winsys::Hwnd box_window = winsys::Hwnd(box->client_handle);
    SetCurrentWindow(form);
    EXPECT_EQ(DestroyCurrentWindow(), 0);
    EXPECT_EQ(winsys::QueryFocus(), winsys::Hwnd(owner->client_handle));
    EXPECT_FALSE(IsWindowIdValid(form->id));
    EXPECT_NE(winsys::QueryFocus(), box_window);
    // No focus event waits for an object that went while windows were destroyed.
    EXPECT_EQ(FocusEvents().pending_id, 0);
    EXPECT_EQ(FocusEvents().state, kFocusEventsNormal);
}

TEST_F(FormFocus, TheFocusApiGivesTheTopModalFormItsFocusBack) {
    InstallFormFocus();
    WindowRecord* lower = Make(kTypeForm);
    WindowRecord* top = Make(kTypeForm);
    WindowRecord* box = Make(kTypeTextBox, top);
    lower->modal_level = 1;
    top->modal_level = 2;
    RememberFormFocus(box);
    winsys::SetFocus(winsys::Hwnd(lower->client_handle));
    EXPECT_EQ(NXSETFOCUSTOMODALDIALOG(), 0);
    EXPECT_EQ(winsys::QueryFocus(), winsys::Hwnd(box->client_handle));
    lower->modal_level = top->modal_level = 0;
    SetModalFormFocusHook(nullptr);
}

}  // namespace

}  // namespace desktop
