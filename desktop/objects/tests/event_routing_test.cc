// Event routing over window records set up by hand: a form with a text box, a button and an
// editor control, and an editor window under the MDI frame object; event tables from a listing.
#include "desktop/objects/forms/event_routing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/objects/object_defaults.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/tests/object_records.h"
#include "engine/editing/buffer_record.h"
#include "engine/editing/position_record.h"
#include "engine/editing/record_tables.h"
#include "engine/macro/commands/command_calls.h"
#include "engine/macro/modules/event_table.h"
#include "tools/nxtw/tests/machine.h"

namespace desktop {

namespace {

constexpr int32_t kOnGotFocus = 65938;
constexpr int32_t kOnChange = 65940;
constexpr int32_t kOnResize = 65941;
constexpr int32_t kOnCreate2 = 65968;
constexpr int32_t kMouseMove = 65898;
constexpr int32_t kCtrlB = 2, kCtrlC = 3, kCtrlD = 4, kCtrlE = 5;

std::string Slot(int32_t code) {
    return std::to_string(EventCodeToSlot(code));
}

std::string Commands() {
    std::string text = "listing 1\n";
    for (const char* name : {"c_form", "c_box", "c_dlg", "c_edit", "c_create2", "c_plain",
                             "c_flagged", "c_resize", "c_x", "c_y", "key_not_defined"}) {
        text +=
            std::string("proc ") + name + " command\nbody\n    push_short 0\n    return\nendproc\n";
    }
    return text;
}

std::string Tables() {
    std::string t;
    t += "events \"form-t\" 65 c_form " + Slot(kOnGotFocus) + " c_form " + Slot(kOnChange) +
         " c_form\n";
    t += "events \"box-t\" 65 c_box " + Slot(kOnGotFocus) + " c_box " + Slot(kOnResize) +
         " c_box " + Slot(kMouseMove) + " c_box\n";
    t += "events \"-ainh-dlg-manager\" 66 c_dlg " + Slot(kOnChange) + " c_dlg " + Slot(kOnResize) +
         " c_dlg\n";
    t += "events \"-ainh-dlg-edit\" 65 c_edit\n";
    t += "events \"create-t\" " + Slot(kOnCreate2) + " c_create2\n";
    t += "events \"mode-t\" 2 c_plain 5 c_flagged " + Slot(kOnResize) + " c_resize\n";
    t += "events \"default-keys\" 3 c_plain 122 c_plain\n";
    // c1 inherits from c2, ... c24 from c25; c20 binds 'D', c25 binds 'C'.
    for (int i = 1; i <= 25; ++i) {
        t += "events \"c" + std::to_string(i) + "\"";
        if (i < 25) t += " parent \"c" + std::to_string(i + 1) + "\"";
        if (i == 20) t += " 68 c_y";
        if (i == 25) t += " 67 c_x";
        t += "\n";
    }
    return t;
}

class EventRouting : public ::testing::Test {
  protected:
    Machine m;
    LastIndexState registers;
    WindowRecord* frame = nullptr;
    WindowRecord* editor = nullptr;  // an editor window under the MDI frame object
    WindowRecord* form = nullptr;
    WindowRecord* box = nullptr;
    WindowRecord* button = nullptr;
    WindowRecord* control = nullptr;  // an editor control of the form
    std::vector<BufferRecord*> buffers;
    std::vector<WindowRecord*> fixed;  // ids 1 to 4 stand for the engine's fixed records

    void SetUp() override {
        while (fixed.size() < 4) fixed.push_back(AllocWindowRecord());
        m.in.last_index = &registers;
        ASSERT_TRUE(m.Load(Commands() + Tables()));
        m.in.default_keys = Table("default-keys");
        m.in.key_not_defined = Command("key_not_defined");
        ASSERT_EQ(SetNameInfo(&m.memory.names, Command("c_flagged"), "flagged,8192", 12), 0);

        frame = NewObject(kTypeMdiEditor, nullptr);
        SetMdiFrameObject(frame);
        editor = NewObject(kTypeForm, frame);
        ShowEditorView(editor);
        form = NewObject(kTypeForm, nullptr);
        SetPropertyField(form->property_words, kPropOwnEventTable, uint32_t(Table("form-t")));
        box = NewObject(kTypeTextBox, form);
        SetPropertyField(box->property_words, kPropOwnEventTable, uint32_t(Table("box-t")));
        button = NewObject(kTypeCommandButton, form);
        control = NewObject(kTypeEditorControl, form);
        control->editor_control = 1;
        ShowEditorView(control);
    }
    void TearDown() override {
        for (WindowRecord* w : {control, button, box, form, editor, frame}) {
            if (w->current_view != nullptr) FreePositionRecord(w->current_view);
            w->current_view = nullptr;
            FreeWindowRecord(w);
        }
        for (BufferRecord* b : buffers) FreeBufferRecord(b);
        for (WindowRecord* w : fixed) FreeWindowRecord(w);
        SetMdiFrameObject(nullptr);
        SetCurrentWindow(nullptr);
    }

    int32_t Table(const char* name) {
        return FindNameBytes(&m.memory.names, name, int32_t(strlen(name)), kNameEventTable);
    }
    int32_t Command(const char* name) { return FindCommandToRun(m.in, name, kNameCommand, false); }

    WindowRecord* NewObject(int32_t type, WindowRecord* parent) {
        WindowRecord* w = AllocWindowRecord();
        SetObjectType(w, w->property_words, type);
        AppendChildObject(w, parent);
        return w;
    }
    // A view of a buffer of its own whose mode table is "mode-t", in the editor text style.
    void ShowEditorView(WindowRecord* w) {
        BufferRecord* buffer = CreateBufferRecord();
        buffer->mode_event_table = Table("mode-t");
        buffers.push_back(buffer);
        w->current_view = AllocPositionRecord();
        w->current_view->buffer = buffer;
        SetPropertyField(w->property_words, kPropListStyle, 3);
    }

    struct Found {
        int32_t status;
        int32_t command;
        WindowRecord* target;
    };
    Found Find(WindowRecord* object, int32_t code, ObjectEventQuery query = {}) {
        query.code = code;
        Found found{0, 0, nullptr};
        found.status = FindEventHandler(m.in, object, query, &found.command, &found.target);
        return found;
    }
    // The names index found for the event, 0 when nothing runs.
    int32_t Bound(WindowRecord* object, int32_t code, ObjectEventQuery query = {}) {
        const Found found = Find(object, code, query);
        return found.status == 0 ? found.command : -found.status;
    }
};

TEST_F(EventRouting, AFormSeesTheKeysOfItsControlsFirst) {
    const Found key = Find(box, 'A');
    EXPECT_EQ(key.command, Command("c_form"));
    EXPECT_EQ(key.target, box);  // the form's command runs for the control
    // On-events are the control's own first.
    EXPECT_EQ(Bound(box, kOnGotFocus), Command("c_box"));
}

TEST_F(EventRouting, OnEventsOnlyTheObjectHandlesStayWithIt) {
    // ON-CHANGE: not passed on to the form or the dialog manager.
    EXPECT_EQ(Bound(box, kOnChange), -1);
    EXPECT_EQ(Bound(form, kOnChange), Command("c_form"));
    // ON-RESIZE of a control: its own tables only.
    EXPECT_EQ(Bound(box, kOnResize), Command("c_box"));
    EXPECT_EQ(Bound(button, kOnResize), -1);
    // ON-RESIZE of an editor window goes on to the editor keys (the buffer's mode table).
    const Found resize = Find(editor, kOnResize);
    EXPECT_EQ(resize.command, Command("c_resize"));
    EXPECT_EQ(resize.target, editor);
}

TEST_F(EventRouting, TheDialogManagerGetsWhatNothingElseBinds) {
    EXPECT_EQ(Bound(button, 'B'), Command("c_dlg"));
    ObjectEventQuery skip;
    skip.skip_dialog_manager = true;
    EXPECT_EQ(Bound(button, 'B', skip), -1);
    // An editor window has no form: no dialog manager.
    EXPECT_EQ(Bound(editor, 'B'), 0);  // a character: typed
    EXPECT_EQ(Bound(editor, kCtrlD), -1);
}

TEST_F(EventRouting, InheritedTablesAreSearchedThroughTwenty) {
    SetPropertyField(button->property_words, kPropOwnEventTable, uint32_t(Table("c1")));
    EXPECT_EQ(Bound(button, 'D'), Command("c_y"));  // the 20th table
    EXPECT_EQ(Bound(button, 'C'), -1);              // the 25th
    // With the own table skipped, or at a deeper level, the chain is not searched.
    ObjectEventQuery skip;
    skip.skip_own_table = true;
    EXPECT_EQ(Bound(button, 'D', skip), -1);
    ObjectEventQuery deeper;
    deeper.level = 2;
    EXPECT_EQ(Bound(button, 'D', deeper), -1);
    // The second chain is searched too.
    SetPropertyField(button->property_words, kPropOwnEventTable, 0);
    SetPropertyField(button->property_words, kPropSecondEventTable, uint32_t(Table("c1")));
    EXPECT_EQ(Bound(button, 'D'), Command("c_y"));
}

TEST_F(EventRouting, DesignModeGoesToTheFormEditor) {
    box->design_mode = 1;
    EXPECT_EQ(Bound(box, 'A'), Command("c_edit"));
    EXPECT_EQ(Bound(box, kOnGotFocus), -1);
    EXPECT_EQ(Bound(box, kOnCreate2), -1);
    SetPropertyField(box->property_words, kPropSecondEventTable, uint32_t(Table("create-t")));
    EXPECT_EQ(Bound(box, kOnCreate2), Command("c_create2"));
}

TEST_F(EventRouting, EditorControlsRunOnlyCommandsMadeForThem) {
    EXPECT_EQ(Bound(control, kCtrlE), Command("c_flagged"));  // flag 0x2000
    EXPECT_EQ(Bound(control, kCtrlB), -1);  // no flag: left to the form, which binds nothing
    // An editor window runs every command.
    EXPECT_EQ(Bound(editor, kCtrlB), Command("c_plain"));
    // An unbound control key stages "key-not-defined" and is left unhandled.
    EXPECT_EQ(Bound(control, kCtrlD), -1);
    EXPECT_EQ(registers.live.key_command, Command("key_not_defined"));
    // An unbound printable key is typed and stages no command.
    EXPECT_EQ(Find(control, 'x').status, 0);
    EXPECT_EQ(Find(control, 'x').command, 0);
    EXPECT_EQ(registers.live.key_command, 0);
    EXPECT_EQ(registers.live.table, Table("default-keys"));
}

TEST_F(EventRouting, TextBoxesRunOnlyCommandsThatMayRunThere) {
    // 'z' is bound in "default-keys" to a command without flag 0x800: typed instead.
    const Found typed = Find(box, 'z');
    EXPECT_EQ(typed.status, 0);
    EXPECT_EQ(typed.command, 0);
    // Ctrl+C has no character: not handled in the text box (nor by the form).
    EXPECT_EQ(Bound(box, kCtrlC), -1);
    ASSERT_EQ(SetNameInfo(&m.memory.names, Command("c_plain"), "x,2048", 6), 0);
    EXPECT_EQ(Bound(box, kCtrlC), Command("c_plain"));
}

TEST_F(EventRouting, MouseMovesLeaveTheLastCommandAlone) {
    registers.live.key_command = 4242;
    EXPECT_EQ(Bound(box, kMouseMove), Command("c_box"));
    EXPECT_EQ(registers.live.key_command, 4242);
    EXPECT_EQ(Bound(box, kOnGotFocus), Command("c_box"));
    EXPECT_EQ(registers.live.key_command, Command("c_box"));
    EXPECT_EQ(registers.live.previous_key_command, 4242);
}

TEST_F(EventRouting, TheMdiFrameObjectOnlyPassesItsMenuEvent) {
    EXPECT_EQ(Bound(frame, 'A'), -1);
    // Without an editor window open, editor keys are not handled.
    frame->first_child = nullptr;
    EXPECT_EQ(Bound(control, kCtrlE), -1);
    frame->first_child = editor;
}

TEST_F(EventRouting, TheCommandLineUsesTheActiveEditorWindowsKeys) {
    WindowRecord* command_line = nullptr;
    for (WindowRecord* w : fixed) {
        if (w->id == 4) command_line = w;
    }
    ASSERT_NE(command_line, nullptr);
    SetObjectType(command_line, command_line->property_words, kTypeTextBox);
    const Found found = Find(command_line, kCtrlB);  // bound in the editor's mode table
    EXPECT_EQ(found.command, Command("c_plain"));
    EXPECT_EQ(found.target, command_line);
    EXPECT_EQ(Bound(command_line, 65939), -1);  // ON-LOST-FOCUS is not an editor key here
    EXPECT_EQ(Bound(command_line, kCtrlD), -1);
    EXPECT_EQ(registers.live.key_command, Command("key_not_defined"));
    EXPECT_EQ(Bound(command_line, 'q'), 0);  // typed into the command line
}

TEST_F(EventRouting, TheInstalledLookupIsReachedFromBelow) {
    const ObjectEventLookup before = InstalledObjectEventLookup();
    InstallEventRouting();
    ObjectEventQuery query;
    query.code = 'A';
    int32_t command = 0;
    WindowRecord* target = nullptr;
    EXPECT_EQ(LookUpObjectEvent(m.in, box, query, &command, &target), 0);
    EXPECT_EQ(command, Command("c_form"));
    InstallObjectEventLookup(before);
}

}  // namespace

}  // namespace desktop
