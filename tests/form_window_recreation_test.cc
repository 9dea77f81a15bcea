// Properties that a window only takes when it is made, changed on a running form: the object's
// windows are made again from the objects, and what the user put in them stays (the rows of a
// combo box's list, the text typed into a text box, the focus).
#include <gtest/gtest.h>

#include <string>

#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/frontend/windows/input_field.h"
#include "desktop/frontend/windows/input_field_text.h"
#include "desktop/objects/properties/property_dispatch.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/windows/object_windows.h"
#include "desktop/objects/string_properties.h"
#include "engine/editing/buffer_record.h"
#include "engine/editing/window_record.h"
#include "engine/editing/position_record.h"
#include "engine/macro/core/names_table.h"
#include "tests/control_program_fixture.h"
#include "winsys/core/input.h"
#include "winsys/testing/input_testing.h"
#include "winsys/testing/png_io.h"
#include "winsys/core/window.h"

namespace {

// Changes properties of controls on a live form and checks that their windows are replaced while
// text, list rows and focus carry over. The fixture launches an idle program with one top-level
// form, and the tests put their controls on it. Each test notes a handle or a buffer pointer,
// writes the property by object id, and compares afterwards. The object records stay the same
// throughout, so the current windows are read from their handle fields again after each change.
class FormWindowRecreation : public ControlProgramTest {
  protected:
    void SetUp() override {
        // A fatal failure inside Launch leaves only Launch. The wrapper makes SetUp stop too, so
        // no form is made in a program that did not start.
        ASSERT_NO_FATAL_FAILURE(Launch(kIdleStartListing));
        form = NewObject(kTypeForm, nullptr, 40, 40, 320, 240);
        ASSERT_EQ(CreateObjectWindow(*in, form, nullptr, kWindowTopLevel), 0);
        DrainMessages();
    }
    void Set(WindowRecord* object, int32_t property, int32_t value) {
        // A failed assertion here returns from this helper only; the calling test goes on with its
        // own checks.
        ASSERT_EQ(SetPropertyByHandle(*in, object->id, property, nullptr, value), 0);
        DrainMessages();
    }
    // Types the text into the window the way the user does: focus and characters.
    void Type(winsys::Hwnd field, const std::string& text) {
        winsys::SetFocus(field);
        DrainMessages();
        // The characters name no window, so the focus has to be in the field before they are
        // injected.
        for (char c : text) winsys::InjectChar(c);
        DrainMessages();
    }
    static std::string FieldText(const WindowRecord* text_box) {
        // The field is looked up from the record's present client handle, so after a change this
        // reads the new window. With no field there, the marker text makes the comparison fail
        // instead of a null pointer being read.
        const InputFieldText* field = InputFieldOf(winsys::Hwnd(text_box->client_handle));
        return field != nullptr ? field->text() : std::string("<no input field>");
    }
    static bool ShownInside(const WindowRecord* object, const WindowRecord* parent) {
        const winsys::Hwnd frame = winsys::Hwnd(object->frame_handle);
        // A child stands in its parent's client window, not in its frame. Visibility alone would
        // also accept a drop-down list, whose parent is the desktop.
        return winsys::IsWindowVisible(frame) &&
               winsys::GetParent(frame) == winsys::Hwnd(parent->client_handle);
    }

    WindowRecord* form = nullptr;
};

TEST_F(FormWindowRecreation, AComboBoxTurnedIntoAFixedListShowsItsListAndKeepsItsRowsAndText) {
    NameEntry arrow;
    arrow.kind = kNamePicture;
    // 12 is the length of "_cbarrow.bmp" without its terminating zero.
    ASSERT_GT(AddNameEntryBytes(in->names, "_cbarrow.bmp", 12, arrow, nullptr, -1), 0);
    WindowRecord* combo = NewObject(kTypeCombo, form, 20, 20, 200, 120);
    ASSERT_EQ(CreateObjectWindow(*in, combo, form, kWindowChild), 0);
    // The parts are ordered button, list, text field. These three records are used to the end of
    // the test, across both style changes.
    WindowRecord* button = GetWindowRecord(combo->combo_parts[0]);
    WindowRecord* list = GetWindowRecord(combo->combo_parts[1]);
    WindowRecord* text = GetWindowRecord(combo->combo_parts[2]);
    ASSERT_TRUE(button != nullptr && list != nullptr && text != nullptr);
    InsertLines(list, {" red", " green", " blue"});
    Type(winsys::Hwnd(text->client_handle), "teal");
    ASSERT_EQ(FieldText(text), "teal");
    ASSERT_TRUE(ShownInside(button, combo)) << "a drop-down combo box shows its button";
    ASSERT_FALSE(winsys::IsWindowVisible(winsys::Hwnd(list->frame_handle)));
    // Kept as a pointer so that the later check can tell the same buffer from a copy with equal
    // rows.
    const BufferRecord* rows = list->current_view->buffer;
    // As a person sees it, before and after: a text field with its button, then the text field
    // above its list of rows.
    winsys::WritePng(::testing::TempDir() + "combo_style_0.png", winsys::CaptureDesktop());

    Set(combo, kPropStyle, 1);
    winsys::WritePng(::testing::TempDir() + "combo_style_1.png", winsys::CaptureDesktop());
    EXPECT_TRUE(ShownInside(list, combo)) << "the fixed list stands inside the combo box";
    // The part's own visible property is checked beside the real window, since the two must agree:
    // list 1 and shown, button 0 and hidden.
    EXPECT_EQ(GetPropertyField(list->property_words, kPropVisible), 1u);
    EXPECT_FALSE(winsys::IsWindowVisible(winsys::Hwnd(button->frame_handle)));
    EXPECT_EQ(GetPropertyField(button->property_words, kPropVisible), 0u);
    // Stops the test before the next line reads through the view.
    ASSERT_NE(list->current_view, nullptr);
    EXPECT_EQ(list->current_view->buffer, rows) << "the rows stay in the list's own buffer";
    // The text is checked twice, in the new input field and as the combo box's property.
    EXPECT_EQ(FieldText(text), "teal");
    EXPECT_EQ(GetPropertyString(combo, kPropText), "teal");

    Set(combo, kPropStyle, 0);
    EXPECT_TRUE(ShownInside(button, combo)) << "back to a drop-down: the button again";
    EXPECT_FALSE(winsys::IsWindowVisible(winsys::Hwnd(list->frame_handle)));
    EXPECT_EQ(winsys::GetParent(winsys::Hwnd(list->frame_handle)), winsys::kDesktop)
        << "the drop-down list is a window of its own";
    EXPECT_EQ(FieldText(text), "teal");
}

TEST_F(FormWindowRecreation, ATextBoxWhoseBorderStyleChangesGetsANewWindowWithItsTypedTextAndTheFocus) {
    WindowRecord* box = NewObject(kTypeTextBox, form, 30, 50, 160, 24);
    ASSERT_EQ(CreateObjectWindow(*in, box, form, kWindowChild), 0);
    const winsys::Hwnd before = winsys::Hwnd(box->client_handle);
    Type(before, "typed here");
    ASSERT_EQ(FieldText(box), "typed here");

    // The box starts with border style 1, so writing 0 below is a real change and must replace the
    // window.
    ASSERT_EQ(GetPropertyField(box->property_words, kPropBorderStyle), 1u);
    Set(box, kPropBorderStyle, 0);
    EXPECT_FALSE(winsys::IsWindow(before)) << "the old window is gone";
    ASSERT_TRUE(winsys::IsWindow(winsys::Hwnd(box->client_handle)));
    EXPECT_TRUE(ShownInside(box, form));
    EXPECT_EQ(FieldText(box), "typed here");
    EXPECT_EQ(GetPropertyString(box, kPropText), "typed here");
    EXPECT_EQ(GetPropertyField(box->property_words, kPropBorderStyle), 0u);
    // Type put the focus into the old window, which no longer exists, so the focus must have moved
    // to the new handle.
    EXPECT_EQ(winsys::QueryFocus(), winsys::Hwnd(box->client_handle))
        << "the focus stays with the text box";

    const winsys::Hwnd second = winsys::Hwnd(box->client_handle);
    // The style is already 0 here; equal handles before and after show that nothing was made
    // again.
    Set(box, kPropBorderStyle, 0);
    EXPECT_EQ(winsys::Hwnd(box->client_handle), second) << "an unchanged value keeps the window";
}

TEST_F(FormWindowRecreation, AlignmentAndTheMacroFlagOfAControlMakeItsWindowAgain) {
    struct Case {
        int32_t type;
        int32_t property;
        int32_t value;
    };
    // Each case gets a fresh control on the same form, and the controls of earlier cases stay
    // there.
    for (const Case& c : {Case{kTypeCheckBox, kPropAlignment, 1}, Case{kTypeLabel, kPropAlignment, 2},
                          Case{kTypePicture, kPropMacroFlag, 1}}) {
        // Names the case in failure messages, including those raised inside Set.
        SCOPED_TRACE(testing::Message() << "type " << c.type << " property " << c.property);
        WindowRecord* control = NewObject(c.type, form, 10, 10, 120, 30);
        ASSERT_EQ(CreateObjectWindow(*in, control, form, kWindowChild), 0);
        DrainMessages();
        const winsys::Hwnd before = winsys::Hwnd(control->frame_handle);
        Set(control, c.property, c.value);
        EXPECT_FALSE(winsys::IsWindow(before));
        EXPECT_TRUE(ShownInside(control, form));
        EXPECT_EQ(GetPropertyField(control->property_words, c.property), uint32_t(c.value));
    }
}

}  // namespace
