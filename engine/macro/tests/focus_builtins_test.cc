// Built-ins 132, 133 and 134: the focus goes to the current object, or from the command line
// back to the window its host names, through the window system's focus-change events.
#include "engine/macro/builtins/system/focus_builtins.h"

#include <vector>

#include "engine/editing/record_tables.h"
#include "engine/macro/builtins/window_system_services.h"
#include "engine/macro/commands/command_line_control.h"
#include "engine/macro/core/opcode_table.h"
#include "engine/macro/testing/null_command_line_control.h"
#include "engine/macro/testing/null_window_system_services.h"
#include "value_fixture.h"

namespace engine {

namespace {

// Remembers which object was current each time the focus events went out.
class FocusRecorder final : public NullWindowSystemServices {
  public:
    void SendFocusChangeEvents() override {
        focused.push_back(CurrentWindow() ? CurrentWindow()->id : 0);
    }
    std::vector<int32_t> focused;
};

class HostNamesWindow final : public NullCommandLineControl {
  public:
    std::string Text() override { return {}; }
    void SetText(std::string_view, int32_t, int32_t) override {}
    int32_t HostWindow() override { return host_window; }
    int32_t host_window = 0;
};

class FocusBuiltins : public ValuesTest {};

TEST_F(FocusBuiltins, TheCellsRunThem) {
    EXPECT_EQ(kOpcodeTable[132].handler, OpToggleCommandLineFocus);
    EXPECT_EQ(kOpcodeTable[133].handler, OpActivateCurrentObject);
    EXPECT_EQ(kOpcodeTable[134].handler, OpReturnFocusFromCommandLine);
}

TEST_F(FocusBuiltins, FocusGoesToTheCurrentObjectOrBackToTheHostsWindow) {
    FocusRecorder recorder;
    WindowSystemServices* previous_services = InstallWindowSystemServices(&recorder);
    HostNamesWindow host;
    CommandLineControl* previous_control = InstallCommandLineControl(&host);
    WindowRecord* saved = CurrentWindow();

    WindowRecord* editor = AllocWindowRecord();
    editor->object_type = kTypeForm;  // a top-level form: no MDI frame object here
    WindowRecord* other = AllocWindowRecord();
    other->object_type = kTypeMdiEditor;
    SetCurrentWindow(editor);
    EXPECT_EQ(ActivateCurrentObject(&vm), 0);
    EXPECT_EQ(recorder.focused, std::vector<int32_t>{editor->id});

    // The host names the editor window: it becomes current and gets the focus.
    SetCurrentWindow(other);
    host.host_window = editor->id;
    EXPECT_EQ(ReturnFocusFromCommandLine(), 0);
    EXPECT_EQ(CurrentWindow(), editor);
    EXPECT_EQ(recorder.focused.back(), editor->id);
    // A host that names no window changes nothing.
    SetCurrentWindow(other);
    host.host_window = 0;
    const size_t sent = recorder.focused.size();
    EXPECT_EQ(ReturnFocusFromCommandLine(), 0);
    EXPECT_EQ(CurrentWindow(), other);
    EXPECT_EQ(recorder.focused.size(), sent);
    // A text box that is not the command line cannot take the focus this way.
    other->object_type = kTypeTextBox;
    EXPECT_EQ(ActivateCurrentObject(&vm), 1);
    EXPECT_EQ(halts, std::vector<int32_t>{-2073});
    EXPECT_EQ(recorder.focused.size(), sent);

    FreeWindowRecord(other);
    FreeWindowRecord(editor);
    SetCurrentWindow(saved);
    InstallCommandLineControl(previous_control);
    InstallWindowSystemServices(previous_services);
}

}  // namespace

}  // namespace engine
