// Creating forms and controls from templates: the tree in tab order with the windows, classes,
// styles and frame decorations each kind gets, the combo box's parts, the hidden buffers of
// lists, windowless images, the create events after the windows, a refused window taking the
// whole creation back, the letters of built-in 292, and re-initialising a displayed form.
#include "desktop/objects/forms/object_creation.h"

#include <gtest/gtest.h>

#include "common/error_codes.h"
#include "common/property_numbers.h"
#include "desktop/objects/forms/object_destruction.h"
#include "desktop/objects/tests/creation_fixture.h"
#include "desktop/objects/windows/object_windows.h"
#include "engine/editing/buffer_record.h"
#include "engine/editing/position_record.h"
#include "engine/editing/testing/scripted_window_host.h"
#include "winsys/controls/frame.h"
#include "winsys/testing/frame_testing.h"

namespace desktop {

namespace {

constexpr int32_t kOnLoad = 65974;

// The three procedures differ only in how many arguments reach the built-in. Each returns its
// result, which is the id of the new object or an error code.
constexpr const char* kMacros = R"(
listing 1
global rc
proc create params 3
    push_var 0
    push_var 1
    push_var 2
    create_objects 3
    return
endproc
proc create_args params 5
    push_var 0
    push_var 1
    push_var 2
    push_var 3
    push_var 4
    create_objects 5
    return
endproc
proc create_one params 1
    push_var 0
    create_objects 1
    return
endproc
)";

class ObjectCreation : public CreationTest {
  protected:
    void SetUp() override {
        CreationTest::SetUp();
        ASSERT_TRUE(m.Load(kMacros));
    }

    // A form "Dlg" with three buttons at tab indexes 3, 1, 2, a check box, an image and a list.
    int32_t DialogTemplate() {
        // The buttons are made with tab indexes 3, 1, 2, so the order of making differs from the
        // tab order and the created tree has to be sorted.
        WindowRecord* form = Make(kTypeForm, "Dlg");
        SetPropertyField(form->property_words, kPropBorderStyle, 2);  // sizing border
        SetPropertyField(form->property_words, kPropSystemMenu, 1);
        SetPropertyField(form->property_words, kPropMaxButton, 1);
        Make(kTypeCommandButton, "three", form, 3);
        WindowRecord* one = Make(kTypeCommandButton, "one", form, 1);
        // Only this button is the default and a tab stop, which shows in the style of its window
        // later.
        SetPropertyField(one->property_words, kPropDefaultButton, 1);
        SetPropertyField(one->property_words, kPropTabStop, 1);
        Make(kTypeCommandButton, "two", form, 2);
        WindowRecord* check = Make(kTypeCheckBox, "check", form, 4);
        SetPropertyField(check->property_words, kPropEnabled, 0);  // disabled
        Make(kTypeImage, "image", form, 5);
        Make(kTypeList, "list", form, 6);
        // From here on the form exists only as a saved template, and the handle is all that a test
        // needs to create it again.
        return SaveAndDrop(form);
    }
};

TEST_F(ObjectCreation, AFormTemplateBecomesATreeInTabOrderWithItsWindows) {
    const int32_t handle = DialogTemplate();
    const int32_t id = CreateObjectFromTemplate(m.in, true, handle, 0, nullptr, 0, 0);
    ASSERT_GT(id, 0);
    WindowRecord* form = GetWindowRecord(id);
    EXPECT_EQ(CurrentWindow(), form);
    // The template index is the part of the handle above the low 16 bits: a handle of 0x30000
    // would give 3.
    EXPECT_EQ(form->template_index, handle >> 16);
    std::vector<std::string> names;
    for (WindowRecord* c : Children(form)) names.push_back(Name(c));
    // Sorted by tab index, 1 to 6, not by the order in which the template was built.
    EXPECT_EQ(names, (std::vector<std::string>{"one", "two", "three", "check", "image", "list"}));

    // The form: a frame with its decorations around a client of the form class.
    ASSERT_NE(form->frame_handle, 0u);
    // Two windows, where a child form uses a single one for both handles.
    EXPECT_NE(form->frame_handle, form->client_handle);
    EXPECT_EQ(winsys::QueryClassName(form->client_handle), "nx_form");
    // The mask also names the minimize button and the thin border, which are not expected: they
    // must be absent, since the template asks for a sizing border and a maximize button only.
    EXPECT_EQ(winsys::QueryFrameControls(form->frame_handle) &
                  (winsys::FCF_TITLEBAR | winsys::FCF_SYSMENU | winsys::FCF_SIZEBORDER |
                   winsys::FCF_MAXBUTTON | winsys::FCF_MINBUTTON | winsys::FCF_BORDER),
              winsys::FCF_TITLEBAR | winsys::FCF_SYSMENU | winsys::FCF_SIZEBORDER |
                  winsys::FCF_MAXBUTTON);
    EXPECT_TRUE(winsys::IsWindowVisible(form->frame_handle));

    const std::vector<WindowRecord*> c = Children(form);
    // Buttons: children of the form's client with their ids as window ids.
    EXPECT_EQ(winsys::QueryClassName(c[0]->client_handle), "nx_control");
    // The parent is the client window, not the frame, so the frame's decorations lie outside the
    // area of the controls.
    EXPECT_EQ(winsys::GetParent(c[0]->frame_handle), winsys::Hwnd(form->client_handle));
    // A window id has 16 bits, so the object's id is cut to that width for the comparison.
    EXPECT_EQ(winsys::GetWindowId(c[0]->frame_handle), uint16_t(c[0]->id));
    // The mask clears bits 12 to 15, which this check leaves open; all other bits must match
    // exactly.
    EXPECT_EQ(winsys::GetWindowStyle(c[0]->client_handle) & 0xFFFF0FFF,
              winsys::WS_VISIBLE | 0x20000 | 0x400);
    // Disabled in the template, so the window starts disabled. The low four bits are compared
    // along with that.
    EXPECT_EQ(winsys::GetWindowStyle(c[3]->client_handle) & (winsys::WS_DISABLED | 0xF),
              winsys::WS_DISABLED | 5u);
    // The image has no window; the list a control frame and a hidden buffer of its own.
    EXPECT_EQ(c[4]->frame_handle, 0u);
    EXPECT_EQ(c[4]->client_handle, 0u);
    EXPECT_EQ(winsys::QueryClassName(c[5]->frame_handle), "ctlframe");
    EXPECT_EQ(winsys::QueryClassName(c[5]->client_handle), "nx_list");
    ASSERT_NE(c[5]->current_view, nullptr);
    const BufferRecord* buffer = c[5]->current_view->buffer;
    // Both bits of 0x41 must be set; a plain test for nonzero would pass with just one.
    EXPECT_EQ(buffer->buffer_flags & 0x41, 0x41);
    EXPECT_EQ(c[5]->read_only_mode, kReadOnlyOn);
    // Kept because the list's view and buffer cannot be reached through the record once the tree
    // is discarded.
    const int32_t list_buffer = buffer->id;
    DiscardObjectTree(form);
    // The buffer belongs to the list, so discarding the form has to free it too.
    EXPECT_FALSE(IsBufferIdValid(list_buffer));
}

TEST_F(ObjectCreation, WindowClassAndStyleFollowTheKindOfObject) {
    struct Case {
        int32_t type;
        // Pairs of property number and value, set on the object before its class is chosen.
        std::vector<std::pair<int32_t, uint32_t>> props;
        const char* cls;
        ObjectFrameKind frame;
        uint32_t style;  // WS_VISIBLE and WS_DISABLED left out
    };
    // Types appear twice where a property changes the style: a text box with property 16 at 1 gets
    // 0x4, with 2 it gets none.
    const Case cases[] = {
        {kTypeTextBox, {{16, 1}}, "nx_input_field", ObjectFrameKind::kNone, 0x4},
        {kTypeTextBox, {{16, 2}}, "nx_input_field", ObjectFrameKind::kNone, 0},
        {kTypeRadioButton, {}, "nx_control", ObjectFrameKind::kNone, 3},
        {kTypeFrame, {{12, 1}}, "nx_frame", ObjectFrameKind::kNone, 0x2002},
        {kTypeLabel, {}, "nx_label", ObjectFrameKind::kNone, 0},
        {kTypeList, {{16, 3}, {18, 2}}, "nx_list", ObjectFrameKind::kControlFrame, 0x2004},
        {kTypeTree, {{16, 0}, {18, 3}}, "nx_tree", ObjectFrameKind::kControlFrame, 0x3000},
        {kTypeVScroll, {}, "nx_scroll", ObjectFrameKind::kNone, 1},
        {kTypeHelpViewer, {{16, 1}}, "nx_hthelp_hook", ObjectFrameKind::kControlFrame, 0x3004},
        {kTypePicture, {{16, 2}}, "nx_picture", ObjectFrameKind::kControlFrame, 0x2},
        {kTypeGauge, {}, "nx_guage", ObjectFrameKind::kNone, 0},
        {kTypeSpin, {}, "nx_spin", ObjectFrameKind::kControlFrame, 0x4},
        {kTypeTabPage, {}, "nx_sstab", ObjectFrameKind::kNone, 0},
    };
    for (const Case& k : cases) {
        WindowRecord* w = Make(k.type, "");
        for (const auto& [property, value] : k.props) {
            SetPropertyField(w->property_words, property, value);
        }
        // Fixed for each case, so the expected styles do not depend on what Make leaves in the
        // property.
        SetPropertyField(w->property_words, kPropTabStop, k.type == kTypeFrame ? 1 : 0);
        // The choice alone is tested; no window is created, so the records need neither a parent
        // nor a template.
        const ObjectWindowClass cls = ChooseObjectWindowClass(w, kWindowChild);
        EXPECT_STREQ(cls.class_name, k.cls) << k.type;
        EXPECT_EQ(cls.frame, k.frame) << k.type;
        // Visible and disabled are masked out, as the table leaves them open.
        EXPECT_EQ(cls.style & ~(winsys::WS_VISIBLE | winsys::WS_DISABLED), k.style) << k.type;
    }
}

TEST_F(ObjectCreation, FormDecorationsFollowBorderStyleAndDesignMode) {
    WindowRecord* form = Make(kTypeForm, "f");
    SetPropertyField(form->property_words, kPropSystemMenu, 1);
    SetPropertyField(form->property_words, kPropMinButton, 1);
    // Without a border the form has no decorations at all, although its system menu and minimize
    // button are on. The other styles share the title bar and differ in the border bit.
    const std::pair<uint32_t, uint32_t> by_border[] = {
        {0, 0},
        {1,
         winsys::FCF_TITLEBAR | winsys::FCF_BORDER | winsys::FCF_SYSMENU | winsys::FCF_MINBUTTON},
        {2, winsys::FCF_TITLEBAR | winsys::FCF_SIZEBORDER | winsys::FCF_SYSMENU |
                winsys::FCF_MINBUTTON},
        {3, winsys::FCF_TITLEBAR | winsys::FCF_SYSMENU | winsys::FCF_MINBUTTON},
    };
    for (const auto& [border, fcf] : by_border) {
        SetPropertyField(form->property_words, kPropBorderStyle, border);
        EXPECT_EQ(FormFrameControls(form), fcf) << border;
    }
    // The loop leaves border style 3, which adds no border bit to the frame controls; its border
    // is reported through this separate field.
    EXPECT_TRUE(ChooseObjectWindowClass(form, kWindowTopLevel).dialog_border);
    form->design_mode = 1;
    // In design mode the set is fixed, whatever the border style and button properties say.
    EXPECT_EQ(FormFrameControls(form), 0x1Bu);
    EXPECT_STREQ(ChooseObjectWindowClass(form, kWindowTopLevel).class_name, "nx_editform");
    // Hidden in design mode: no visible style whatever property 11 says.
    EXPECT_EQ(ChooseObjectWindowClass(form, kWindowTopLevel | kWindowHiddenInDesign).style &
                  winsys::WS_VISIBLE,
              0u);
    // Switched off again so that the checks below see only the effect of embedding.
    form->design_mode = 0;
    form->embedded_slot = 2;
    SetPropertyField(form->property_words, kPropMaxButton, 1);
    // The system menu, the minimize button and border style 3 are still set, but an embedded form
    // shows only its maximize button.
    EXPECT_EQ(FormFrameControls(form), winsys::FCF_MAXBUTTON);
    EXPECT_STREQ(ChooseObjectWindowClass(form, kWindowChild).class_name, "nx_picture");
}

TEST_F(ObjectCreation, AComboBoxGetsItsThreePartsAndTheArrowForTheScreen) {
    // Both arrow pictures are made available, so that the result shows which one was chosen for
    // the screen.
    AddPicture("_cboarrl.bmp");
    AddPicture("_cboarro.bmp");
    WindowRecord* form = Make(kTypeForm, "C");
    WindowRecord* combo = Make(kTypeCombo, "combo", form, 1);
    // Set on the combo itself; the check further down expects it in the text part.
    SetPropertyBytes(combo->property_words, kPropText, "abc", 3);
    const int32_t handle = SaveAndDrop(form);
    const int32_t id = CreateObjectFromTemplate(m.in, true, handle, 0, nullptr, 0, 0);
    ASSERT_GT(id, 0);
    WindowRecord* made = GetWindowRecord(id);
    ASSERT_EQ(Children(made).size(), 1u);
    WindowRecord* box = Children(made)[0];
    ASSERT_EQ(box->object_type, kTypeCombo);
    const std::vector<WindowRecord*> parts = Children(box);
    ASSERT_EQ(parts.size(), 3u);
    // The order in the combo is button, list, text. In each part, entry 0 leads back to the combo.
    WindowRecord* button = GetWindowRecord(box->combo_parts[0]);
    WindowRecord* list = GetWindowRecord(box->combo_parts[1]);
    WindowRecord* text = GetWindowRecord(box->combo_parts[2]);
    ASSERT_TRUE(button && list && text);
    EXPECT_EQ(button->object_type, kTypePicture);
    EXPECT_EQ(list->object_type, kTypeList);
    EXPECT_EQ(text->object_type, kTypeTextBox);
    for (WindowRecord* part : parts) EXPECT_EQ(part->combo_parts[0], box->id);
    const std::string wide = "_cboarro.bmp";  // the screen is 1024 pixels wide
    // The property holds an index into the name table, so the expected value is found by looking
    // the picture's name up there.
    EXPECT_EQ(int32_t(GetPropertyField(button->property_words, kPropPicture)),
              PlainNameIndex(FindNameBytes(m.in.names, wide.data(), int32_t(wide.size()),
                                           kNamePicture)));
    EXPECT_EQ(GetPropertyString(text, kPropText), "abc");
    // The list part has a window class of its own, different from the nx_list of a plain list.
    EXPECT_EQ(winsys::QueryClassName(list->client_handle), "nx_cblist");
    EXPECT_EQ(winsys::QueryClassName(box->client_handle), "nx_combo");
    // The button part has no control frame; the drop-down list is a top-level window.
    EXPECT_EQ(button->frame_handle, button->client_handle);
    EXPECT_NE(winsys::GetParent(list->frame_handle), winsys::Hwnd(box->client_handle));
    // The list starts hidden, since nothing has dropped it yet.
    EXPECT_EQ(GetPropertyField(list->property_words, kPropVisible), 0u);
    DiscardObjectTree(made);
}

TEST_F(ObjectCreation, ARefusedWindowTakesTheWholeCreationBack) {
    WindowRecord* form = Make(kTypeForm, "Bad");
    // Tab index 1 puts the list before the label, so its window and buffer already exist when the
    // label is refused and there is something to take back.
    Make(kTypeList, "list", form, 1);
    Make(kTypeLabel, "label", form, 2);
    const int32_t handle = SaveAndDrop(form);
    // From now on windows of this class cannot be created, which makes the creation fail partway.
    g_refused_classes.insert("nx_label");
    // Counted after the template is saved, so the differences measured below come from the failed
    // creations alone.
    const int32_t records = LiveRecords();
    const int32_t buffers = LiveBuffers();
    const int32_t windows = DesktopWindows();
    WindowRecord* current = CurrentWindow();
    EXPECT_EQ(m.Run("create", {handle, 0, std::string("")}), -3015);  // parent 0 is refused
    // The one-argument call gets past the check of the arguments and fails at the label's window.
    EXPECT_EQ(m.Run("create_one", {handle}), kErrNotEnoughMemory);
    EXPECT_EQ(LiveRecords(), records);
    EXPECT_EQ(LiveBuffers(), buffers);
    EXPECT_EQ(DesktopWindows(), windows);
    // A successful creation would have made the new form current; a failed one must leave the
    // earlier window.
    EXPECT_EQ(CurrentWindow(), current);
    // No event may reach a macro for a form that is then taken back, which is why events wait
    // until all windows exist.
    EXPECT_TRUE(g_raised_events.empty());
}

TEST_F(ObjectCreation, CreateEventsComeAfterEveryWindowExists) {
    WindowRecord* form = Make(kTypeForm, "Ev");
    Make(kTypeCommandButton, "ok", form, 1);
    const int32_t handle = SaveAndDrop(form);
    const int32_t id = m.Run("create_one", {handle});
    ASSERT_GT(id, 0);
    WindowRecord* made = GetWindowRecord(id);
    ASSERT_NE(made, nullptr);
    ASSERT_FALSE(g_raised_events.empty());
    bool saw_load = false;
    for (const RaisedEvent& e : g_raised_events) {
        // Noted at the moment of the event, so it shows an event raised before the object had its
        // window.
        EXPECT_TRUE(e.had_window) << e.id << " " << e.code;
        // Collected over the whole list, because other events may come before or after the load
        // event.
        saw_load |= e.code == kOnLoad && e.id == id;
    }
    EXPECT_TRUE(saw_load);
    EXPECT_EQ(g_raised_events.front().id, id);  // the form first, then its child
    DiscardObjectTree(made);
}

TEST_F(ObjectCreation, LettersAreCheckedAndChildFormsHaveNoFrame) {
    WindowRecord* host = Make(kTypeForm, "Host");
    const int32_t host_id = host->id;
    WindowRecord* inner = Make(kTypeForm, "Inner");
    Make(kTypeLabel, "l", inner, 1);
    const int32_t handle = SaveAndDrop(inner);
    // Counted here to show that the three refused calls below create nothing.
    const int32_t records = LiveRecords();
    // A letter outside the list; A and Y together; A without its one extra argument.
    EXPECT_EQ(m.Run("create", {handle, host_id, std::string("Q")}), -3015);
    // Five arguments are passed, so this call fails over the letters that exclude each other and
    // not over a missing argument.
    EXPECT_EQ(m.Run("create_args", {handle, host_id, std::string("AY"), 1, 2}), -3015);
    EXPECT_EQ(m.Run("create", {handle, host_id, std::string("A")}), -3015);
    EXPECT_EQ(LiveRecords(), records);

    // The child form needs a parent window, and the host is only a record until this window is
    // given to it.
    host->client_handle = host->frame_handle = winsys::CreateWindow(
        winsys::kDesktop, "nx_form", "", 0, 0, 0, 100, 100, 0, winsys::HWND_TOP, 1, nullptr);
    const int32_t id = m.Run("create", {handle, host_id, std::string("PNC")});
    ASSERT_GT(id, 0);
    WindowRecord* child = GetWindowRecord(id);
    EXPECT_EQ(child->parent, host);
    EXPECT_EQ(GetPropertyField(child->property_words, kPropLeft), 0u);
    EXPECT_EQ(GetPropertyField(child->property_words, kPropTop), 0u);
    EXPECT_EQ(child->frame_handle, child->client_handle);  // no frame of its own
    EXPECT_EQ(winsys::GetParent(child->frame_handle), winsys::Hwnd(host->client_handle));
    EXPECT_TRUE(g_raised_events.empty());  // C: no events
    // The same template without N; only the creation itself is checked here.
    const int32_t bordered = m.Run("create", {handle, host_id, std::string("PC")});
    ASSERT_GT(bordered, 0);
    DiscardObjectTree(GetWindowRecord(bordered));
    DiscardObjectTree(child);
    // This window was made by hand, so it is destroyed by hand, and the handles in the record are
    // cleared so that nothing uses them afterwards.
    winsys::DestroyWindow(host->frame_handle);
    host->frame_handle = host->client_handle = 0;
}

// At shut-down the windows of forms on the desktop go with their subtrees; the records stay.
TEST_F(ObjectCreation, ShutDownTakesDownTheWindowsOfTopLevelFormsOnly) {
    WindowRecord* host = Make(kTypeForm, "Host");
    WindowRecord* inner = Make(kTypeForm, "Inner");
    Make(kTypeLabel, "l", inner, 1);
    const int32_t handle = SaveAndDrop(inner);
    // Kept apart from the record, whose handles are zero after the shut-down call, so that the
    // window can still be destroyed at the end.
    const winsys::Hwnd host_window = winsys::CreateWindow(
        winsys::kDesktop, "nx_form", "", 0, 0, 0, 100, 100, 0, winsys::HWND_TOP, 1, nullptr);
    host->client_handle = host->frame_handle = host_window;
    const int32_t id = m.Run("create", {handle, host->id, std::string("PNC")});
    ASSERT_GT(id, 0);
    WindowRecord* child = GetWindowRecord(id);
    const winsys::Hwnd child_window = child->frame_handle;
    // A window that is no form's stays.
    const winsys::Hwnd other = winsys::CreateWindow(winsys::kDesktop, "nx_form", "", 0, 0, 0, 10,
                                                    10, 0, winsys::HWND_TOP, 2, nullptr);

    ScriptedWindowHost windows;  // takes the windows down as the front end's host would
    {
        // The scripted host is in place for this one call only; the clean-up below runs without
        // it.
        ScopedWindowHost scope(&windows);
        DestroyTopLevelFormWindows();
    }
    // Children first: the inner form's label, the inner form, the host.
    ASSERT_NE(child->first_child, nullptr);
    // The label's id is read from the tree after the call, which works because the records stay
    // linked.
    EXPECT_EQ(windows.log, (std::vector<std::string>{
                               "destroy " + std::to_string(child->first_child->id),
                               "destroy " + std::to_string(id),
                               "destroy " + std::to_string(host->id)}));
    // The handles are cleared in the records as well, so later code does not take the windows for
    // existing ones.
    EXPECT_EQ(host->frame_handle, 0u);
    EXPECT_EQ(child->frame_handle, 0u);
    EXPECT_EQ(GetWindowRecord(id), child);  // records kept
    EXPECT_EQ(child->parent, host);
    // The windows are destroyed through the handles saved earlier, and the records of the child's
    // tree are freed after them.
    for (winsys::Hwnd w : {host_window, child_window, other}) winsys::DestroyWindow(w);
    DiscardObjectTree(child);
}

TEST_F(ObjectCreation, ReinitialisingResetsObjectsFromTheirRecords) {
    WindowRecord* form = Make(kTypeForm, "Re");
    WindowRecord* check = Make(kTypeCheckBox, "check", form, 1);
    // The value saved in the template, to which re-initialising should return.
    SetPropertyField(check->property_words, kPropValue, 1);
    const int32_t handle = SaveAndDrop(form);
    const int32_t id = CreateObjectFromTemplate(m.in, true, handle, 0, nullptr, kCreateHidden, 0);
    ASSERT_GT(id, 0);
    WindowRecord* made = GetWindowRecord(id);
    EXPECT_EQ(GetPropertyField(made->property_words, kPropVisible), 0u);  // H
    WindowRecord* box = Children(made)[0];
    // The flags are set as if the events had been sent. Re-initialising has to clear them, or the
    // form would not get those events again.
    made->window_flags |= kWindowCreateEventsSent | kWindowResizeEventsSent;
    box->window_flags |= kWindowCreateEventsSent;
    // Moved away from the saved value, so that the 1 expected below can only come from the reset.
    SetPropertyField(box->property_words, kPropValue, 0);
    EXPECT_EQ(ReinitialiseForm(m.in, made, true), id);
    EXPECT_EQ(GetPropertyField(box->property_words, kPropValue), 1u);
    EXPECT_EQ(made->window_flags & (kWindowCreateEventsSent | kWindowResizeEventsSent), 0u);
    EXPECT_EQ(box->window_flags & kWindowCreateEventsSent, 0u);
    // A control the template no longer has is reset to 1.
    SetPropertyBytes(box->property_words, kPropName, "gone", 4);
    // Value and enabled both go to 0 first, so the 1 expected for each of them has to be written
    // by the call.
    SetPropertyField(box->property_words, kPropValue, 0);
    SetPropertyField(box->property_words, kPropEnabled, 0);
    EXPECT_EQ(ReinitialiseForm(m.in, made, true), id);
    EXPECT_EQ(GetPropertyField(box->property_words, kPropValue), 1u);
    EXPECT_EQ(GetPropertyField(box->property_words, kPropEnabled), 1u);
    // The control ends up visible as well, although the form was created hidden.
    EXPECT_EQ(GetPropertyField(box->property_words, kPropVisible), 1u);
    DiscardObjectTree(made);
}

}  // namespace

}  // namespace desktop
