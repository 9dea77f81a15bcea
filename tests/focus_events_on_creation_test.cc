// Focus events while object windows are made, in the running editor: a new window that takes
// the focus on the way raises nothing then (its object is half made, its create events have not
// run); it becomes the pending got-focus object, and the refresh after the command delivers its
// event. A control that the program focuses afterwards takes its place, so the form gets no
// got-focus and lost-focus pair of its own.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "common/object_types.h"
#include "desktop/frontend/input/focus_events.h"
#include "desktop/objects/windows/object_windows.h"
#include "engine/display/refresh/refresh_cycle.h"
#include "tests/control_program_fixture.h"
#include "winsys/core/input.h"

namespace {

class FocusEventsOnCreation : public ControlProgramTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Launch(kIdleStartListing));
        NoteEvents();
    }
    // A run-mode form with one command button, their windows made.
    void MakeForm() {
        form = NewObject(kTypeForm, nullptr, 20, 20, 320, 240);
        button = NewObject(kTypeCommandButton, form, 10, 10, 80, 24);
        ASSERT_EQ(CreateObjectWindow(*in, form, nullptr, kWindowTopLevel), 0);
        ASSERT_EQ(CreateObjectWindow(*in, button, form, kWindowChild), 0);
    }
    // The focus events raised on the form and the button, in order.
    std::vector<std::pair<int32_t, int32_t>> FocusEventsOfForm() const {
        std::vector<std::pair<int32_t, int32_t>> seen;
        for (const auto& [id, code] : env.events) {
            const bool focus = code == kEventGotFocus || code == kEventLostFocus;
            if (focus && (id == form->id || id == button->id)) seen.emplace_back(id, code);
        }
        return seen;
    }

    WindowRecord* form = nullptr;
    WindowRecord* button = nullptr;
};

TEST_F(FocusEventsOnCreation, ANewFormThatTakesTheFocusGetsItsEventAtTheRefresh) {
    ASSERT_NO_FATAL_FAILURE(MakeForm());
    ASSERT_TRUE(winsys::QueryFocus() == winsys::Hwnd(form->client_handle));
    EXPECT_TRUE(FocusEventsOfForm().empty());
    EXPECT_EQ(FocusEvents().pending_id, form->id);

    RefreshScreen();
    using Events = std::vector<std::pair<int32_t, int32_t>>;
    EXPECT_EQ(FocusEventsOfForm(), (Events{{form->id, kEventGotFocus}}));
    EXPECT_EQ(FocusEvents().pending_id, 0);
    EXPECT_EQ(FocusEvents().last_got_id, form->id);
}

TEST_F(FocusEventsOnCreation, TheControlFocusedAfterCreationIsTheOnlyOneToGetTheFocus) {
    ASSERT_NO_FATAL_FAILURE(MakeForm());
    winsys::SetFocus(button->client_handle);
    EXPECT_TRUE(FocusEventsOfForm().empty());

    RefreshScreen();
    using Events = std::vector<std::pair<int32_t, int32_t>>;
    EXPECT_EQ(FocusEventsOfForm(), (Events{{button->id, kEventGotFocus}}));
    EXPECT_EQ(FocusEvents().last_got_id, button->id);
}

}  // namespace
