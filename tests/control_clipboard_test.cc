// Copying and pasting form controls in the running program, through the built-ins a macro
// calls (378 copy, 379 paste, 404 default name, 405 free tab index): a frame with two buttons
// crosses into another form whole, a second paste renames and renumbers, positions land alike
// in a pixel form, and the refusals.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/error_codes.h"
#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/frontend/callback_registry.h"
#include "desktop/frontend/clipboard.h"
#include "desktop/objects/object_roles.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/string_properties.h"
#include "desktop/objects/windows/object_coordinates.h"
#include "desktop/objects/windows/object_windows.h"
#include "engine/display/refresh/refresh_cycle.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "engine/editing/windows/mdi_windows.h"
#include "engine/macro/commands/command_calls.h"
#include "engine/macro/core/value_cell.h"
#include "tests/control_program_fixture.h"
#include "winsys/testing/png_io.h"
#include "winsys/core/window.h"

using namespace ::desktop;
using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

constexpr char kStartListing[] = R"(listing 1
entry defmain main
global rc
proc main params 1
body
    push_short 0
    return
endproc
proc copy
    copy_controls 0
    push_var rc
    return
endproc
proc paste
    paste 0
    push_var rc
    return
endproc
proc name params 1
    push_var 0
    default_control_name 1
    push_short 0
    return
endproc
proc type_name
    default_control_name 0
    push_short 0
    return
endproc
proc tab
    free_tab_index 0
    push_short 0
    return
endproc
)";

constexpr int32_t kUnsetRc = 12345;

int32_t AnswerBox(const char*, const char*, int32_t) {
    return 1;
}

std::string Text(const WindowRecord* w, int32_t property) {
    return std::string(GetPropertyString(w, property));
}
int32_t Prop(const WindowRecord* w, int32_t property) {
    return int32_t(GetPropertyField(w->property_words, property));
}

std::vector<WindowRecord*> ChildrenOf(const WindowRecord* w) {
    std::vector<WindowRecord*> out;
    WindowRecord* first = w->first_child;
    if (first == nullptr) return out;
    WindowRecord* c = first;
    do {
        out.push_back(c);
        c = c->sibling_next;
    } while (c != first && out.size() < 100);
    return out;
}

class ControlClipboard : public ControlProgramTest {
  protected:
    WindowRecord* editor = nullptr;  // the engine's system window, current at start
    WindowRecord* source = nullptr;
    WindowRecord* frame = nullptr;

    void SetUp() override {
        // The clipboard formats' atoms belong to the window system the program starts on: an
        // earlier test of this process registered them in a window system that is gone.
        g_clipboard_formats = {};
        Launch(kStartListing);
        if (HasFatalFailure()) return;
        NXCALLBACKSET(0, kHookMessageBox, reinterpret_cast<void*>(&AnswerBox));
        editor = CurrentWindow();
        source = Form(20, 20);
        frame = Control(kTypeFrame, source, 30, 40, 200, 120, "frame1", "Box");
        Control(kTypeCommandButton, frame, 10, 20, 80, 24, "command1", "One");
        Control(kTypeCommandButton, frame, 100, 20, 80, 24, "command2", "Two");
        Control(kTypeLabel, source, 40, 170, 80, 20, "label1", "Alone");
        SetPropertyField(frame->property_words, kPropTabIndex, 1);
    }
    void TearDown() override {
        NXCALLBACKSET(0, kHookMessageBox, nullptr);
        ControlProgramTest::TearDown();
    }
    // A form in design mode with its window, in twips unless asked for pixels.
    WindowRecord* Form(int32_t x, int32_t y, bool pixels = false) {
        WindowRecord* form = NewObject(kTypeForm, nullptr, x, y, 320, 240);
        if (pixels) SetPropertyField(form->property_words, kPropScaleMode, kScaleModePixels);
        form->design_mode = 1;
        EXPECT_EQ(CreateObjectWindow(*in, form, nullptr, kWindowTopLevel), 0);
        return form;
    }
    WindowRecord* Control(int32_t type, WindowRecord* parent, int32_t x, int32_t y, int32_t w,
                          int32_t h, const char* name, const char* caption) {
        WindowRecord* c = NewObject(type, parent, x, y, w, h);
        c->design_mode = 1;
        EXPECT_EQ(SetPropertyStringZ(c, kPropName, name), 0);
        EXPECT_EQ(SetPropertyStringZ(c, kPropCaption, caption), 0);
        EXPECT_EQ(CreateObjectWindow(*in, c, parent, kWindowChild), 0);
        return c;
    }
    // Runs a procedure of the start module with `window` current, as the command of a key runs:
    // what the procedure makes current stays current (a call in a window would make the window
    // current before it again). rc afterwards (the error of a built-in that stopped the macro).
    int32_t Run(WindowRecord* window, const char* name, std::vector<CallArgument> args = {}) {
        SetCellInt(in->vm, kRcCell, kUnsetRc);
        SetCurrentWindow(window);
        const int32_t index = FindCommandToRun(*in, name, kNameCallable, false);
        EXPECT_GT(index, 0) << name;
        if (index <= 0) return kUnsetRc;
        CallIndexNested(*in, index, int32_t(args.size()), args.data(), false, false);
        int32_t rc = 0;
        ValueToInt(in->vm, kRcCell, &rc);
        return rc;
    }
    int32_t CopyFrame() {
        frame->design_selected = 1;
        const int32_t rc = Run(source, "copy");
        frame->design_selected = 0;
        return rc;
    }
};

TEST_F(ControlClipboard, AFrameWithTwoButtonsCrossesIntoAnotherFormWhole) {
    ASSERT_EQ(CopyFrame(), 0);
    WindowRecord* target = Form(360, 20);
    WindowRecord* other = Control(kTypeLabel, target, 5, 5, 40, 20, "label1", "x");
    other->design_selected = 1;
    ASSERT_EQ(Run(target, "paste"), 0);
    EXPECT_EQ(other->design_selected, 0) << "the paste clears the form's selection first";
    const std::vector<WindowRecord*> top = ChildrenOf(target);
    ASSERT_EQ(top.size(), 2u);
    WindowRecord* pasted = top[1];
    EXPECT_EQ(pasted->object_type, kTypeFrame);
    EXPECT_EQ(Text(pasted, kPropCaption), "Box");
    EXPECT_EQ(Text(pasted, kPropName), "frame1");
    EXPECT_EQ(CurrentWindow(), pasted);
    EXPECT_EQ(pasted->design_selected, 1);
    EXPECT_EQ(pasted->modified, 1);
    EXPECT_EQ(pasted->design_mode, 1);
    EXPECT_NE(pasted->client_handle, 0u);
    // The only selected control lands at the form's corner; sizes stay.
    EXPECT_EQ(Prop(pasted, kPropLeft), 0);
    EXPECT_EQ(Prop(pasted, kPropTop), 0);
    EXPECT_EQ(Prop(pasted, kPropWidth), Prop(frame, kPropWidth));
    EXPECT_EQ(Prop(pasted, kPropHeight), Prop(frame, kPropHeight));
    const std::vector<WindowRecord*> buttons = ChildrenOf(pasted);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->sibling_next->sibling_next, buttons[0]) << "a ring of two";
    EXPECT_EQ(Text(buttons[0], kPropCaption), "One");
    EXPECT_EQ(Text(buttons[1], kPropCaption), "Two");
    EXPECT_EQ(Text(buttons[1], kPropName), "command2");
    EXPECT_EQ(Prop(buttons[1], kPropLeft), Prop(ChildrenOf(frame)[1], kPropLeft));
    for (WindowRecord* b : buttons) {
        EXPECT_EQ(b->object_type, kTypeCommandButton);
        EXPECT_NE(b->client_handle, 0u);
        EXPECT_EQ(b->design_mode, 1);
    }
    RefreshScreen();
    DrainMessages();
    winsys::WritePng(::testing::TempDir() + "pasted_frame.png",
                     winsys::CaptureWindow(winsys::Hwnd(target->frame_handle)));
}

TEST_F(ControlClipboard, ASecondPasteRenamesAndGoesToTheEndOfTheTabOrder) {
    ASSERT_EQ(CopyFrame(), 0);
    WindowRecord* target = Form(360, 20);
    ASSERT_EQ(Run(target, "paste"), 0);
    ASSERT_EQ(Run(target, "paste"), 0);
    const std::vector<WindowRecord*> top = ChildrenOf(target);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(Text(top[0], kPropName), "frame1");
    EXPECT_EQ(Text(top[1], kPropName), "frame2");
    EXPECT_EQ(top[0]->design_selected, 0);
    EXPECT_EQ(top[1]->design_selected, 1);
    // The first copy kept tab index 1; the second found it taken.
    EXPECT_EQ(Prop(top[0], kPropTabIndex), 1);
    EXPECT_EQ(Prop(top[1], kPropTabIndex), 2);
    std::vector<std::string> names;
    for (WindowRecord* b : ChildrenOf(top[1])) names.push_back(Text(b, kPropName));
    EXPECT_EQ(names, (std::vector<std::string>{"command3", "command4"}));
}

TEST_F(ControlClipboard, PositionsAreRelativeAndLandAlikeInAPixelForm) {
    WindowRecord* label = ChildrenOf(source)[1];
    frame->design_selected = label->design_selected = 1;
    ASSERT_EQ(Run(source, "copy"), 0);
    WindowRecord* target = Form(360, 20, true);
    ASSERT_EQ(Run(target, "paste"), 0);
    std::vector<WindowRecord*> top = ChildrenOf(target);
    ASSERT_EQ(top.size(), 2u);
    // The label comes first in the tab order (its tab index 0 lies before the frame's 1).
    EXPECT_EQ(Text(top[0], kPropCaption), "Alone");
    std::swap(top[0], top[1]);
    // The source is in twips (30, 40) and (40, 170) pixels; the pixel form gets the offsets.
    EXPECT_EQ(Prop(top[0], kPropLeft), 0);
    EXPECT_EQ(Prop(top[0], kPropTop), 0);
    EXPECT_EQ(Prop(top[1], kPropLeft), 10);
    EXPECT_EQ(Prop(top[1], kPropTop), 130);
    EXPECT_EQ(Prop(top[1], kPropWidth), 80);
    EXPECT_EQ(Text(top[1], kPropCaption), "Alone");
}

TEST_F(ControlClipboard, TheFormsOwnSelectionCarriesItsControlsAndNamesAreGiven) {
    // A selected control whose form is selected is not copied apart from it.
    source->design_selected = 1;
    frame->design_selected = 1;
    ASSERT_EQ(Run(source, "copy"), 0);
    source->design_selected = frame->design_selected = 0;
    ASSERT_EQ(Run(frame, "paste"), 0);
    WindowRecord* pasted_form = CurrentWindow();
    ASSERT_NE(pasted_form, source);
    EXPECT_EQ(pasted_form->object_type, kTypeForm);
    EXPECT_EQ(pasted_form->parent, nullptr);
    EXPECT_EQ(pasted_form->template_index, 0);
    EXPECT_EQ(Text(pasted_form, kPropName).rfind("form", 0), 0u);
    const std::vector<WindowRecord*> top = ChildrenOf(pasted_form);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(Text(top[0], kPropName), "frame1") << "a pasted form's controls keep their names";
    EXPECT_EQ(ChildrenOf(top[0]).size(), 2u);
    DiscardObjectTree(pasted_form);

    // 404: a unique name stays; a taken one gets the prefix and the next number.
    WindowRecord* b1 = ChildrenOf(frame)[0];
    Run(b1, "type_name");
    EXPECT_EQ(Text(b1, kPropName), "command1");
    ASSERT_EQ(SetPropertyStringZ(b1, kPropName, "COMMAND2"), 0);
    Run(b1, "type_name");
    EXPECT_EQ(Text(b1, kPropName), "command3");
    ASSERT_EQ(SetPropertyStringZ(b1, kPropName, "frame1"), 0);
    Run(b1, "name", {{kArgZText, 0, "btn"}});
    EXPECT_EQ(Text(b1, kPropName), "btn1");
    // 405: a free tab index stays, a taken or zero one goes to the end.
    WindowRecord* b2 = ChildrenOf(frame)[1];
    SetPropertyField(b1->property_words, kPropTabIndex, 4);
    SetPropertyField(b2->property_words, kPropTabIndex, 4);
    Run(b2, "tab");
    EXPECT_EQ(Prop(b2, kPropTabIndex), 5);
    Run(b2, "tab");
    EXPECT_EQ(Prop(b2, kPropTabIndex), 5);
    SetPropertyField(b1->property_words, kPropTabIndex, 0);
    Run(b1, "tab");
    EXPECT_EQ(Prop(b1, kPropTabIndex), 6);
}

TEST_F(ControlClipboard, RefusalsAndNothingSelected) {
    EXPECT_EQ(Run(source, "copy"), kErrNothingSelected);
    frame->design_selected = 1;
    // An editor window of the main frame (its record is enough to be refused).
    WindowRecord* system_window = editor;
    ASSERT_EQ(CreateMdiEditWindowRecord(), 0);
    editor = CurrentWindow();
    ASSERT_TRUE(IsEditorWindowObject(editor));
    EXPECT_EQ(Run(editor, "copy"), kErrNotAllowedOnObject) << "an MDI editor window";
    EXPECT_EQ(Run(GetWindowRecord(kCommandLineObjectId), "copy"), kErrNotAllowedOnObject);
    // Copied controls do not paste into an editor window.
    ASSERT_EQ(Run(source, "copy"), 0);
    EXPECT_EQ(Run(editor, "paste"), kErrNotAllowedOnObject);
    // The engine's own system window is a form without controls: nothing selected there.
    EXPECT_EQ(Run(system_window, "copy"), kErrNothingSelected);
}

}  // namespace
