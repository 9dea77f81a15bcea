// The default button of a running form: setting property 1 on a command button takes it, and
// the highlight that shows it, from the form's other command buttons.
#include <gtest/gtest.h>

#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/objects/properties/property_dispatch.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/windows/object_windows.h"
#include "engine/editing/window_record.h"
#include "tests/control_program_fixture.h"
#include "winsys/core/input.h"

namespace {

// Two command buttons at different depths of one form, and a text box that can hold the focus so
// that neither button has it.
class DefaultButtonProperty : public ControlProgramTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Launch(kIdleStartListing));
        form = NewObject(kTypeForm, nullptr, 40, 40, 320, 200);
        ASSERT_EQ(CreateObjectWindow(*in, form, nullptr, kWindowTopLevel), 0);
        frame = NewObject(kTypeFrame, form, 10, 10, 300, 100);
        ASSERT_EQ(CreateObjectWindow(*in, frame, form, kWindowChild), 0);
        // The frame covers y 10 to 110 of the form, so this button at y 130 lies below it, and its
        // right edge at x 90 stays clear of the text box at 120.
        first = Button(form, 10, 130);
        second = Button(frame, 10, 20);  // in a frame: still a button of the form
        box = NewObject(kTypeTextBox, form, 120, 130, 100, 24);
        ASSERT_EQ(CreateObjectWindow(*in, box, form, kWindowChild), 0);
        DrainMessages();
    }
    WindowRecord* Button(WindowRecord* parent, int32_t x, int32_t y) {
        WindowRecord* button = NewObject(kTypeCommandButton, parent, x, y, 80, 24);
        EXPECT_EQ(CreateObjectWindow(*in, button, parent, kWindowChild), 0);
        return button;
    }
    // Goes through the property dispatch by object id: SetPropertyField gets one object's words
    // and could not reach the other buttons. A failed ASSERT here ends this helper, not the test
    // that called it.
    void Set(WindowRecord* object, int32_t property, int32_t value) {
        ASSERT_EQ(SetPropertyByHandle(*in, object->id, property, nullptr, value), 0);
        DrainMessages();
    }
    static uint32_t IsDefault(const WindowRecord* button) {
        return GetPropertyField(button->property_words, kPropDefaultButton);
    }

    WindowRecord* form = nullptr;
    WindowRecord* frame = nullptr;
    WindowRecord* first = nullptr;
    WindowRecord* second = nullptr;
    WindowRecord* box = nullptr;
};

TEST_F(DefaultButtonProperty, AFormHasOneDefaultButtonAndItsHighlightFollows) {
    // The focus has to settle on the text box before the first set, since the highlight checks
    // below count on no button having it.
    winsys::SetFocus(winsys::Hwnd(box->client_handle));
    DrainMessages();
    Set(first, kPropDefaultButton, 1);
    EXPECT_EQ(IsDefault(first), 1u);
    EXPECT_EQ(first->default_highlight, 1) << "the focus is on a text box: the default shows";

    // The value 5 reads back as 1, so the property is kept as a flag. This button is a child of
    // the frame, not a sibling of the first, so the exchange has to cross levels.
    Set(second, kPropDefaultButton, 5);
    EXPECT_EQ(IsDefault(second), 1u);
    EXPECT_EQ(IsDefault(first), 0u) << "the form's other button gives it up";
    EXPECT_EQ(first->default_highlight, 0);
    EXPECT_EQ(second->default_highlight, 1);

    // Afterwards the form has no default button at all.
    Set(second, kPropDefaultButton, 0);
    EXPECT_EQ(IsDefault(second), 0u);
    EXPECT_EQ(IsDefault(first), 0u) << "clearing takes nothing back";
    EXPECT_EQ(second->default_highlight, 0);
}

}  // namespace
