// Finding forms and controls and measuring text in the running program, called from a start
// module as macros call them: a control by name (built-in 425 and the p-code's control
// references), the name table following a renamed and a destroyed control, a form by its
// template number (422), text width, line height and the widest line in a window's font (427,
// 428, 430), the default options by letter and number (432), and the event tables a module
// names bound to the open forms and controls when it loads.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/error_codes.h"
#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/frontend/callback_registry.h"
#include "desktop/objects/builtins/column_stop_builtins.h"
#include "desktop/objects/forms/object_destruction.h"
#include "desktop/objects/object_name_hash.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/string_properties.h"
#include "desktop/objects/windows/object_coordinates.h"
#include "desktop/objects/windows/object_windows.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/settings/default_options.h"
#include "engine/editing/window_record.h"
#include "engine/macro/commands/command_calls.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/names_table.h"
#include "engine/macro/core/value_cell.h"
#include "engine/macro/modules/module_loader.h"
#include "tests/control_program_fixture.h"
#include "tools/nxtw/assembler.h"

using namespace ::desktop;
using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

// Runs small p-code procedures against a fixed set of forms and compares what they leave in the
// global rc with the records the test made. Run is the way in: it marks rc, makes the chosen
// window current, calls a procedure of the start module by name and puts the former window back.
// RcInt and RcText then read rc, so they must come before the next Run. This mark is a value no
// test expects, so a procedure that never set rc cannot pass for one that answered 0.
constexpr int32_t kUnsetRc = 12345;

// The error boxes of stopped macros, answered at once and counted.
int g_boxes = 0;
// SetUp hooks this in and TearDown takes it out. The hook is a plain function pointer with no
// context of its own, so the count is kept in a global.
int32_t AnswerBox(const char*, const char*, int32_t) {
    ++g_boxes;
    return 1;
}

// A control reference of the p-code: the name, then its bucket in the form's name table.
std::string ControlConstant(const std::string& name) {
    // The bucket goes in as escape text, not as a raw byte: bucket 10 gives the four characters
    // \x0a, which with the closing zero fit the eight bytes.
    char bucket[8];
    std::snprintf(bucket, sizeof bucket, "\\x%02x", HashObjectName(name));
    return "\"" + name + bucket + "\"";
}

// Each procedure returns what it found, which the call leaves in rc (a built-in that stops the
// macro leaves its error there).
std::string StartListing() {
    // The listing is put together at run time because its two push_control lines need a bucket
    // computed by HashObjectName; the rest is fixed text. The procedures that take no window
    // argument, such as get_name or height, work on the window Run made current.
    return R"(listing 1
entry defmain main
global rc
proc main params 1
body
    push_short 0
    return
endproc
proc by_name params 1
body
    push_var 0
    find_object_by_name 1
    return
endproc
proc ok_control
body
    push_control )" + ControlConstant("ok-button") + R"(
    return
endproc
proc missing_control
body
    push_control )" + ControlConstant("no-such-control") + R"(
    return
endproc
proc rename params 1
body
    push_var 0
    set_property 28
    push_short 0
    return
endproc
proc get_name
body
    get_property 28
    return
endproc
proc by_number params 1
body
    push_var 0
    window_by_number 1
    return
endproc
proc by_number_option params 2
body
    push_var 0
    push_var 1
    window_by_number 2
    return
endproc
proc width_of params 1
body
    push_var 0
    text_width 1
    return
endproc
proc height
body
    line_height 0
    return
endproc
proc widest
body
    widest_line 0
    return
endproc
proc option params 1
body
    push_var 0
    default_option 1
    return
endproc
proc set_option params 2
body
    push_var 0
    push_var 1
    default_option 2
    return
endproc
)";
}

// A module that names the event table of the form "dlg" (kind 37) and binds a procedure into
// the table of the control "dlg.ok-button" (kind 44).
constexpr char kBindingListing[] = R"(listing 1
symbol dlg_keys 37 const:dlg 0 0
proc on_ok static
body
    push_short 0
    return
endproc
symbol bind_ok 44 name:dlg.ok-button 13 4
)";

// Two forms share a control name on purpose: "dlg" holds ok, field, a frame with inner inside it,
// a nameless label and a child form with a control of its own, while "other" holds a second
// "ok-button". That lets a test tell a search of the right form from one that looks too far or not
// far enough.
class FormLookupProgram : public ControlProgramTest {
  protected:
    void SetUp() override {
        listing_ = StartListing();
        Launch(listing_.c_str());
        // A fatal failure inside Launch only returns from Launch, so without this check the set-up
        // would go on with a program that did not start.
        if (HasFatalFailure()) return;
        NXCALLBACKSET(0, kHookMessageBox, reinterpret_cast<void*>(&AnswerBox));
        // The count outlives a single test, so it starts from zero here.
        g_boxes = 0;
        // Taken before any form is made, while the window current after the launch is still the
        // editor's.
        editor = CurrentWindow();
        ASSERT_NE(editor, nullptr);
        form = NewForm("dlg");
        ok = NewNamed(kTypeCommandButton, form, "ok-button");
        field = NewNamed(kTypeTextBox, form, "name-field");
        frame = NewNamed(kTypeFrame, form, "box");
        inner = NewNamed(kTypeCheckBox, frame, "inner");
        NewObject(kTypeLabel, form, 10, 150, 50, 20);  // without a name
        WindowRecord* child_form = NewNamed(kTypeForm, form, "child");
        NewNamed(kTypeCheckBox, child_form, "in-child");
        other = NewForm("other");
        // No pointer is kept to this one; the tests reach it as other->first_child, which holds as
        // long as it is the form's only child.
        NewNamed(kTypeCommandButton, other, "ok-button");
    }

    void TearDown() override {
        NXCALLBACKSET(0, kHookMessageBox, nullptr);
        ControlProgramTest::TearDown();
    }

    WindowRecord* NewForm(const char* name) {
        WindowRecord* made = NewObject(kTypeForm, nullptr, 40, 40, 300, 220);
        EXPECT_EQ(SetPropertyStringZ(made, kPropName, name), 0);
        return made;
    }
    WindowRecord* NewNamed(int32_t type, WindowRecord* parent, const char* name) {
        WindowRecord* made = NewObject(type, parent, 10, 10, 60, 20);
        EXPECT_EQ(SetPropertyStringZ(made, kPropName, name), 0);
        return made;
    }

    // Runs a procedure of the start module with the window current, as a macro of that window
    // runs; rc is set to a mark first, so a stop leaves its error there.
    int32_t Run(WindowRecord* window, const char* name, std::vector<CallArgument> args = {}) {
        // The mark goes in before the call, because afterwards it would wipe out the result.
        SetCellInt(in->vm, kRcCell, kUnsetRc);
        WindowRecord* previous = CurrentWindow();
        SetCurrentWindow(window);
        // The status returned tells how the call went; what the procedure found is in rc and has
        // to be read separately.
        const int32_t status =
            CallNameInWindow(*in, window->id, name, false, int32_t(args.size()), args.data());
        // The id is checked again because a procedure may close windows, and a window that is gone
        // must not be made current.
        if (previous != nullptr && IsWindowIdValid(previous->id)) SetCurrentWindow(previous);
        return status;
    }
    int32_t RcInt() {
        int32_t rc = 0;
        ValueToInt(in->vm, kRcCell, &rc);
        return rc;
    }
    std::string RcText() {
        LstrBuf<16> buffer;
        const lstr* text = nullptr;
        if (ValueToText(in->vm, kRcCell, &text, &buffer) != 0) return "<none>";
        // The copy lets the text outlive the local buffer and later changes of rc.
        return std::string(text->view());
    }
    // Gives the control's id, or 0 when the name is not found. An error code or the mark would
    // come back here too, so comparing with 0 also catches a stopped macro.
    int32_t ByName(WindowRecord* window, const char* name) {
        Run(window, "by_name", {{kArgZText, 0, name}});
        return RcInt();
    }
    int32_t Width(WindowRecord* window, const char* text) {
        Run(window, "width_of", {{kArgZText, 0, text}});
        return RcInt();
    }
    int32_t Widest(WindowRecord* window) {
        Run(window, "widest");
        return RcInt();
    }

    std::string listing_;
    WindowRecord* editor = nullptr;
    WindowRecord* form = nullptr;
    WindowRecord* ok = nullptr;
    WindowRecord* field = nullptr;
    WindowRecord* frame = nullptr;
    WindowRecord* inner = nullptr;
    WindowRecord* other = nullptr;
};

TEST_F(FormLookupProgram, ANameFindsTheControlOfTheCurrentForm) {
    struct Case {
        const char* name;
        WindowRecord* found;
    };
    const Case cases[] = {
        {"ok-button", ok},     {"ok_button", ok},  // '_' and '-' alike
        {"OK-BUTTON", nullptr},                    // letter case is exact
        {"name_field", field}, {"box", frame},
        {"inner", inner},                          // inside a frame
        {"in-child", nullptr},                     // a child form's own controls
        {"dlg", nullptr},                          // the form itself
        {"", nullptr},         {"nothing", nullptr},
    };
    for (const Case& c : cases) {
        // The current window is the text box, not the form, so each lookup must first get from a
        // control to the form that holds it.
        EXPECT_EQ(ByName(field, c.name), c.found != nullptr ? c.found->id : 0) << c.name;
    }
    // Each form answers with its own control of that name.
    EXPECT_EQ(ByName(other, "ok-button"), other->first_child->id);
    EXPECT_EQ(ByName(editor, "ok-button"), 0) << "an editor window has no controls";
}

TEST_F(FormLookupProgram, AControlReferenceOfTheCodeFindsItsControlOrHalts) {
    // Run from inside the frame, so the reference has to resolve in the form above it and not just
    // among the frame's own children.
    EXPECT_EQ(Run(inner, "ok_control"), 0);
    EXPECT_EQ(RcInt(), ok->id);
    Run(inner, "missing_control");
    EXPECT_EQ(RcInt(), kErrControlDoesNotExist);
    EXPECT_EQ(g_boxes, 1) << "the halt is shown";
    // The same constant now gives the other form's button: the reference carries a name and a
    // bucket, and the form comes from the current window.
    Run(other, "ok_control");
    EXPECT_EQ(RcInt(), other->first_child->id);
}

TEST_F(FormLookupProgram, TheNameTableFollowsRenamedAndDestroyedControls) {
    // This lookup has to come before the rename. With the table already built, an entry left under
    // the old name would show up in the checks below.
    ASSERT_EQ(ByName(form, "ok-button"), ok->id);  // the table is built now
    ASSERT_NE(form->name_table, 0);

    Run(ok, "rename", {{kArgZText, 0, "Accept_Button"}});
    EXPECT_EQ(GetPropertyString(ok, kPropName), "Accept-Button") << "stored with '-'";
    Run(ok, "get_name");
    EXPECT_EQ(RcText(), "Accept_Button") << "read back with '_'";
    EXPECT_EQ(ByName(form, "ok-button"), 0);
    EXPECT_EQ(ByName(form, "Accept_Button"), ok->id);

    // The id is saved first because the record must not be read once DestroyObjectTree has run.
    const int32_t inner_id = inner->id;
    ASSERT_EQ(ByName(form, "inner"), inner_id);
    DestroyObjectTree(inner);
    EXPECT_EQ(ByName(form, "inner"), 0);
    // The frame was the destroyed control's parent and must still be found.
    EXPECT_EQ(ByName(form, "box"), frame->id);
}

TEST_F(FormLookupProgram, ATemplateNumberFindsTheFormMadeFromIt) {
    form->template_index = 7;
    // The template index sits in the high 16 bits: 7 << 16 is 458752. Adding 0x1234 gives 463412,
    // which shifted down by 16 is 7 again, while a plain 7 shifts down to 0.
    const int32_t number = 7 << 16;
    Run(editor, "by_number", {{kArgInt, number}});
    EXPECT_EQ(RcInt(), form->id);
    Run(editor, "by_number", {{kArgInt, number | 0x1234}});
    EXPECT_EQ(RcInt(), form->id) << "only the high 16 bits count";
    Run(editor, "by_number", {{kArgInt, 7}});
    EXPECT_EQ(RcInt(), 0) << "below 65536 names no template";
    Run(editor, "by_number", {{kArgInt, 8 << 16}});
    EXPECT_EQ(RcInt(), 0);
    // With two arguments the option letter comes first and the number second. "E" narrows the
    // search so that the form no longer counts and the answer is 0, whereas an unknown letter is
    // an error.
    Run(editor, "by_number_option", {{kArgZText, 0, "n"}, {kArgInt, number}});
    EXPECT_EQ(RcInt(), form->id);
    Run(editor, "by_number_option", {{kArgZText, 0, "E"}, {kArgInt, number}});
    EXPECT_EQ(RcInt(), 0) << "the form is no editor control";
    Run(editor, "by_number_option", {{kArgZText, 0, "Q"}, {kArgInt, number}});
    EXPECT_EQ(RcInt(), kErrInvalidArgument);
}

TEST_F(FormLookupProgram, TextIsMeasuredInTheWindowsFontAndUnit) {
    WindowRecord* list = NewObject(kTypeList, form, 20, 20, 240, 150);
    ASSERT_EQ(SetPropertyStringZ(list, kPropFontFace, "System Proportional"), 0);
    SetPropertyField(list->property_words, kPropFontSize, 10);
    ASSERT_EQ(CreateObjectWindow(*in, list, form, kWindowChild), 0);
    // The checks for whole pixels below mean something only if the list measures in twips.
    ASSERT_EQ(GetObjectScaleMode(list, 'S'), kScaleModeTwips);

    const int32_t narrow = Width(list, "iiii");
    const int32_t wide = Width(list, "WWWW");
    EXPECT_GT(narrow, 0);
    EXPECT_GT(wide, narrow) << "a proportional font";
    // At 15 twips to the pixel, for example, a text 40 pixels wide measures 600, so a remainder
    // would mean the width was not converted from whole pixels.
    EXPECT_EQ(wide % TwipsPerPixelX(), 0) << "twips of whole pixels";
    EXPECT_EQ(Width(list, ""), 0);

    Run(list, "height");
    const int32_t height = RcInt();
    EXPECT_GT(height, 0);
    EXPECT_EQ(height % TwipsPerPixelY(), 0);
    Run(editor, "height");
    EXPECT_GT(RcInt(), 0);
    EXPECT_LT(RcInt(), height) << "an editor window measures in pixels";
}

TEST_F(FormLookupProgram, TheWidestLineIsMeasuredWithoutItsFlagCharacter) {
    WindowRecord* list = NewObject(kTypeList, form, 20, 20, 240, 150);
    ASSERT_EQ(SetPropertyStringZ(list, kPropFontFace, "System Proportional"), 0);
    SetPropertyField(list->property_words, kPropFontSize, 10);
    ASSERT_EQ(CreateObjectWindow(*in, list, form, kWindowChild), 0);

    InsertLines(list, {" a", ">Wide line here", "", " x"});
    EXPECT_EQ(Widest(list), Width(list, "Wide line here"));
    // Guards the other side: cutting two characters instead of one would give just this smaller
    // width.
    EXPECT_GT(Widest(list), Width(list, "ide line here")) << "the flag character only is left out";

    WindowRecord* ones = NewObject(kTypeList, form, 20, 20, 240, 150);
    ASSERT_EQ(CreateObjectWindow(*in, ones, form, kWindowChild), 0);
    EXPECT_EQ(Widest(ones), 0) << "an empty list";
    // The single character of each line is its flag, so no text is left to measure.
    InsertLines(ones, {"a", "b"});
    EXPECT_EQ(Widest(ones), 0) << "a line of one character shows nothing";

    // With column stops, the last column's text starts where the columns before it end.
    WindowRecord* columns = NewObject(kTypeList, form, 20, 20, 240, 150);
    ASSERT_EQ(CreateObjectWindow(*in, columns, form, kWindowChild), 0);
    InsertLines(columns, {" a\tshort", " b\tc\tlonger text"});
    // Stops are set in the list's own unit, so 40 pixels are converted first; at 15 twips to the
    // pixel that makes 600.
    const int32_t stop = PixelsToTwipsX(kScaleModeTwips, 40);
    ASSERT_EQ(NXCOLWIDTHSET(columns->id, 0, stop), 0);
    ASSERT_EQ(NXCOLWIDTHSET(columns->id, 1, stop), 0);
    // The second line has two tabs, so its last text starts after both columns: with stops of 600
    // the result is 1200 plus the text's width. The first line ends after one stop and a shorter
    // text, so it does not win.
    EXPECT_EQ(Widest(columns), Width(columns, "longer text") + 2 * stop);

    Run(form, "widest");
    EXPECT_EQ(RcInt(), kErrNotAllowedOnObject) << "a form shows no view";
}

TEST_F(FormLookupProgram, DefaultOptionsAreReadAndSetByLetterAndNumber) {
    Run(editor, "set_option", {{kArgZText, 0, "r"}, {kArgZText, 0, "12"}});
    EXPECT_EQ(RcInt(), 12);
    // Read past the macro as well, which shows that the letter "r" and the number 3 reach the same
    // stored option.
    EXPECT_EQ(QueryDefaultOption(3), 12);
    Run(editor, "option", {{kArgZText, 0, "3"}});
    EXPECT_EQ(RcInt(), 12);
    Run(editor, "set_option", {{kArgZText, 0, "3"}, {kArgZText, 0, "0"}});
    EXPECT_EQ(RcInt(), 0);

    Run(editor, "set_option", {{kArgZText, 0, "N"}, {kArgZText, 0, "~"}});
    EXPECT_EQ(RcText(), "~");
    Run(editor, "set_option", {{kArgZText, 0, "1000"}, {kArgZText, 0, ""}});
    EXPECT_EQ(RcText(), "") << "the fill character is off again";

    // Kept so that the end of the test can show that the refused calls left the option alone; it
    // is 0 here, from the call above.
    const int32_t guide = QueryDefaultOption(3);
    Run(editor, "set_option", {{kArgZText, 0, "R"}, {kArgZText, 0, "wide"}});
    // The letter is known and only the value is no number, which gives a different error from the
    // unknown letters that follow.
    EXPECT_EQ(RcInt(), kErrInvalidNumberArgument);
    Run(editor, "set_option", {{kArgZText, 0, "Q"}, {kArgZText, 0, "abc"}});
    EXPECT_EQ(RcInt(), kErrInvalidArgument);
    Run(editor, "option", {{kArgZText, 0, "J"}});
    EXPECT_EQ(RcInt(), kErrInvalidArgument);
    EXPECT_EQ(QueryDefaultOption(3), guide) << "nothing changed";
}

TEST_F(FormLookupProgram, EventTablesANewModuleNamesAreBoundToTheOpenForms) {
    Assembly module;
    AssemblyError error;
    ASSERT_TRUE(AssembleListing(kBindingListing, &module, &error)) << error.message;
    int32_t index = 0;
    // The forms were opened in SetUp, so the binding has to happen during this load and not when a
    // form is made. The module comes from memory, and "binds.ex" is just the name it is loaded
    // under.
    ASSERT_EQ(LoadModuleBytes(*in, module.file.data(), module.file.size(), "binds.ex", &index),
              0);
    // The lengths are the byte counts of the names, 3 and 13, and must change with them.
    const int32_t dlg_keys = FindNameBytes(in->names, "dlg", 3, kNameEventTable);
    const int32_t ok_keys = FindNameBytes(in->names, "dlg.ok-button", 13, kNameEventTable);
    ASSERT_GT(dlg_keys, 0);
    ASSERT_GT(ok_keys, 0);
    // The property holds the index of the table's entry among the names, which is why it can be
    // compared directly with what FindNameBytes returned.
    EXPECT_EQ(int32_t(GetPropertyField(form->property_words, kPropOwnEventTable)), dlg_keys);
    EXPECT_EQ(int32_t(GetPropertyField(ok->property_words, kPropOwnEventTable)), ok_keys);
    EXPECT_EQ(GetPropertyField(other->property_words, kPropOwnEventTable), 0u)
        << "another form's control of the same name";
    // A control of the same form that the module does not name stays without a table.
    EXPECT_EQ(GetPropertyField(field->property_words, kPropOwnEventTable), 0u);
}

}  // namespace
