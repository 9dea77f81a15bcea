// Forms embedded in an MDI editor window: built-in 534 attaches a form to a slot (replacing and
// destroying the slot's old form) and with template 0 detaches it, built-in 536 and property
// 160 read the slots, the host hears of each change, and closing an embedded form empties its
// slot.
#include "desktop/objects/forms/embedded_forms.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/error_codes.h"
#include "common/property_numbers.h"
#include "desktop/objects/property_access.h"
#include "desktop/objects/tests/creation_fixture.h"
#include "desktop/objects/windows/object_windows.h"
#include "engine/editing/windows/window_close.h"

namespace desktop {

namespace {

// Each proc pushes its arguments in order and ends with the argument count. `embed` names template
// and slot, while `embed_in_two` passes the template alone and so gets the default slot, 2.
constexpr const char* kMacros = R"(
listing 1
global rc
proc embed params 2
    push_var 0
    push_var 1
    embed_form 2
    return
endproc
proc embed_in_two params 1
    push_var 0
    embed_form 1
    return
endproc
proc slot params 1
    push_var 0
    embedded_form_id 1
    return
endproc
proc close params 1
    push_var 0
    close_window 1
    push_var rc
    return
endproc
)";

// Kept at namespace scope because NoteSlot is a plain function with no fixture to write to. SetUp
// empties it, so each test sees its own notices.
std::vector<std::pair<int32_t, char>> g_slot_notices;

void NoteSlot(WindowRecord*, int32_t slot, char code) {
    g_slot_notices.emplace_back(slot, code);
}

// Sets up an MDI frame object with one editor window below it and two saved form templates. The
// editor is made the current window, because the built-ins work on the slots of whichever window
// is current.
class EmbeddedForms : public CreationTest {
  protected:
    void SetUp() override {
        CreationTest::SetUp();
        ASSERT_TRUE(m.Load(kMacros));
        g_slot_notices.clear();
        SetEmbeddedFormHost({nullptr, &NoteSlot});
        frame_ = Make(kTypeMdiEditor, "");
        frame_->object_type = 1;
        // One window serves as both frame and client here. An embedded form must later have this
        // handle as its parent.
        frame_->client_handle = frame_->frame_handle =
            winsys::CreateWindow(winsys::kDesktop, "nx_form", "", winsys::WS_VISIBLE, 0, 0, 300,
                                 200, 0, winsys::HWND_TOP, 1, nullptr);
        SetMdiFrameObject(frame_);
        editor_ = Make(kTypeForm, "", frame_);
        editor_->object_type = kTypeForm;
        SetCurrentWindow(editor_);
        first_ = FormTemplate("First");
        second_ = FormTemplate("Second");
    }
    void TearDown() override {
        // Forms still attached are destroyed before the host and the frame object are taken away.
        // The slots hold ids, and the lookup result is tested so that empty slots are passed over.
        for (int32_t slot = 0; slot < kAttachedFormSlots; ++slot) {
            if (WindowRecord* form = GetWindowRecord(editor_->attached_forms[slot])) {
                DiscardObjectTree(form);
            }
        }
        SetEmbeddedFormHost({});
        SetMdiFrameObject(nullptr);
        CreationTest::TearDown();
    }

    // A form template with one button: its names index.
    int32_t FormTemplate(const std::string& name) {
        WindowRecord* form = Make(kTypeForm, name);
        Make(kTypeCommandButton, "ok", form, 1);
        // SaveAndDrop returns a combined value whose upper 16 bits are the names index, which is
        // what the macros take as the template.
        return SaveAndDrop(form) >> 16;
    }

    WindowRecord* frame_ = nullptr;
    WindowRecord* editor_ = nullptr;
    int32_t first_ = 0;
    int32_t second_ = 0;
};

TEST_F(EmbeddedForms, AFormIsAttachedShownAndReplacedInItsSlot) {
    EXPECT_EQ(m.Run("embed", {first_, 3}), 0);
    const int32_t first_id = editor_->attached_forms[3];
    WindowRecord* form = GetWindowRecord(first_id);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->embedded_slot, 3);
    EXPECT_EQ(form->object_type, kTypeForm);
    EXPECT_EQ(winsys::QueryClassName(form->client_handle), "nx_picture");
    EXPECT_EQ(winsys::GetParent(form->frame_handle), winsys::Hwnd(frame_->client_handle));
    EXPECT_EQ(GetPropertyField(form->property_words, kPropVisible), 1u);
    EXPECT_TRUE(winsys::IsWindowVisible(form->frame_handle));
    // The slot number is carried by the form's controls as well as by the form itself.
    EXPECT_EQ(Children(form)[0]->embedded_slot, 3);
    // Embedding may have changed the current window, so the editor is made current again before
    // its slots are read. Slots without a form answer 0.
    SetCurrentWindow(editor_);
    EXPECT_EQ(m.Run("slot", {3}), first_id);
    EXPECT_EQ(m.Run("slot", {5}), 0);
    EXPECT_EQ(m.Run("slot", {2}), 0);

    SetCurrentWindow(editor_);
    EXPECT_EQ(m.Run("embed", {second_, 3}), 0);
    const int32_t second_id = editor_->attached_forms[3];
    EXPECT_NE(second_id, first_id);
    // An id can be given out again, so a valid first_id alone proves nothing. Only a live record
    // under that id still named "First" would mean that the old form survived.
    EXPECT_FALSE(IsWindowIdValid(first_id) &&
                 GetPropertyString(GetWindowRecord(first_id), kPropName) == "First");
    EXPECT_EQ(GetPropertyString(GetWindowRecord(second_id), kPropName), "Second");
    // A replacement is announced as one more 'A', with no 'D' for the form that left. 'D' comes
    // only when the slot ends up empty, as below.
    EXPECT_EQ((g_slot_notices), (std::vector<std::pair<int32_t, char>>{{3, 'A'}, {3, 'A'}}));

    // Template 0 detaches and destroys the form.
    SetCurrentWindow(editor_);
    EXPECT_EQ(m.Run("embed", {0, 3}), 0);
    EXPECT_EQ(editor_->attached_forms[3], 0);
    EXPECT_EQ(g_slot_notices.back(), std::make_pair(3, 'D'));
}

TEST_F(EmbeddedForms, OnlyEditorWindowsEmbedAndAFailedCreationKeepsTheSlot) {
    EXPECT_EQ(m.Run("embed", {first_, 2}), 0);
    const int32_t id = editor_->attached_forms[2];
    ASSERT_GT(id, 0);
    // Property 160 is slot 2.
    g_property_access = PropertyAccess{};
    // The getter is called directly rather than from a macro, so the target object has to be set
    // by hand and the answer taken off the machine's stack.
    g_property_access.target_object = editor_;
    ASSERT_EQ(InstalledPropertyGetter(kPropEmbeddedForm)(m.in), 0);
    int32_t value = 0;
    ASSERT_EQ(PopInt(&m.memory.vm, &value), 0);
    EXPECT_EQ(value, id);

    // "nx_picture" is the class of a form's client window, so the new form cannot be created. The
    // slot must still hold the old id, which means that the old form may be given up only once the
    // new one exists.
    g_refused_classes.insert("nx_picture");
    SetCurrentWindow(editor_);
    EXPECT_EQ(m.Run("embed_in_two", {second_}), kErrNotEnoughMemory);
    EXPECT_EQ(editor_->attached_forms[2], id);
    // Cleared so that the next refusal comes from the kind of window and not from a failed
    // creation.
    g_refused_classes.clear();

    SetCurrentWindow(GetWindowRecord(id));  // a form is no editor window
    // The result is not looked at, because this error reaches the user as a message box, whose
    // text is checked instead.
    m.Run("embed", {second_, 2});
    ASSERT_FALSE(m.host.boxes.empty());
    EXPECT_NE(m.host.boxes.back().text.find("not allowed"), std::string::npos);
}

TEST_F(EmbeddedForms, ClosingAnEmbeddedFormEmptiesItsSlot) {
    EXPECT_EQ(m.Run("embed", {first_, 1}), 0);
    const int32_t id = editor_->attached_forms[1];
    ASSERT_GT(id, 0);
    // CloseFormOrWindow is given no name here and closes the current window, so the embedded form
    // has to be current first.
    SetCurrentWindow(GetWindowRecord(id));
    EXPECT_EQ(CloseFormOrWindow("", 0), 0);
    EXPECT_FALSE(IsWindowIdValid(id));
    // The slot must be emptied by the close itself, without a call to the embed built-in.
    // Otherwise the editor would keep the id of a form that no longer exists.
    EXPECT_EQ(editor_->attached_forms[1], 0);
}

}  // namespace

}  // namespace desktop
