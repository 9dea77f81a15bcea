// Built-ins 142, 143, 244 and 356: the text and selection of the current text field, through
// the command-line control the front end installs (a recording double here).
#include "engine/macro/builtins/system/command_line_text_builtins.h"

#include <string>
#include <vector>

#include "common/error_codes.h"
#include "engine/editing/record_tables.h"
#include "engine/macro/commands/command_line_control.h"
#include "engine/macro/core/opcode_table.h"
#include "engine/macro/testing/null_command_line_control.h"
#include "value_fixture.h"

namespace engine {

namespace {

// One field's text and selection; what reached the host.
class FieldDouble final : public NullCommandLineControl {
  public:
    std::string Text() override { return text; }
    // A start below 0 sets the text alone: the selection and its counter stay as they were.
    void SetText(std::string_view t, int32_t s, int32_t e) override {
        text.assign(t);
        if (s >= 0) SelectInField(nullptr, s, e);
    }
    void FieldSelection(const WindowRecord*, int32_t* s, int32_t* e) override {
        *s = start;
        *e = end;
    }
    void SelectInField(const WindowRecord*, int32_t s, int32_t e) override {
        start = s;
        end = e;
        ++selects;
    }
    std::string HostText(const WindowRecord*) override { return host_text; }
    int32_t SetHostText(const WindowRecord*, std::string_view t) override {
        handed.emplace_back(t);
        return 0;
    }
    std::string text, host_text;
    // The selection starts at 1, 1, so a call that selects nothing shows in these values as well
    // as in the count.
    int32_t start = 1, end = 1, selects = 0;
    std::vector<std::string> handed;
};

// Makes a text box the current window, a type the built-ins accept, and routes their field access
// to the double. TearDown puts the old window back before freeing the record, so the current
// window does not point to freed memory, and frees the variables before the base fixture is torn
// down.
class CommandLineTextBuiltins : public ValuesTest {
  protected:
    void SetUp() override {
        ValuesTest::SetUp();
        previous_ = InstallCommandLineControl(&field);
        window_ = AllocWindowRecord();
        window_->object_type = kTypeTextBox;
        saved_current_ = CurrentWindow();
        SetCurrentWindow(window_);
    }
    void TearDown() override {
        SetCurrentWindow(saved_current_);
        FreeWindowRecord(window_);
        InstallCommandLineControl(previous_);
        for (int32_t c : cells_) FreeCell(&vm, c);
        ValuesTest::TearDown();
    }
    // Pushes a reference to a fresh variable; its cell.
    int32_t PushVariable() {
        // Remembered because popping the reference does not end the variable's life: the tests
        // read it afterwards, and TearDown frees it.
        cells_.push_back(NewCell());
        EXPECT_EQ(PushReference(&vm, cells_.back()), 0);
        return cells_.back();
    }
    // The text is copied before the cell is popped.
    std::string PopResult() {
        const std::string top = Top();
        PopCell(&vm);
        return top;
    }
    FieldDouble field;
    WindowRecord* window_ = nullptr;

  private:
    CommandLineControl* previous_ = nullptr;
    WindowRecord* saved_current_ = nullptr;
    std::vector<int32_t> cells_;
};

TEST_F(CommandLineTextBuiltins, TheCellsRunTheseBuiltIns) {
    EXPECT_EQ(kOpcodeTable[142].handler, OpGetCommandLine);
    EXPECT_EQ(kOpcodeTable[143].handler, OpSetCommandLine);
    EXPECT_EQ(kOpcodeTable[244].handler, OpCommandLineSelection);
    EXPECT_EQ(kOpcodeTable[356].handler, OpSelectCommandLine);
}

// The number of arguments decides what each variable gets. The first takes the text, but the
// second takes the end column 8 when there are two and the start column 3 when there are three or
// more. The call replaces its arguments with one result, so once that is popped the stack is
// empty.
TEST_F(CommandLineTextBuiltins, GetFillsTheVariablesByTheirCount) {
    field.text = "e notes.txt";
    field.start = 3;
    field.end = 8;
    field.host_text = "Find:";
    struct Case {
        int32_t count;
        std::vector<std::string> values;
    };
    const Case cases[] = {
        {1, {"e notes.txt"}},
        {2, {"e notes.txt", "#8"}},  // two: the second gets the end (the cursor column)
        {3, {"e notes.txt", "#3", "#8"}},
        {4, {"e notes.txt", "#3", "#8", "Find:"}},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> vars;
        for (int32_t i = 0; i < c.count; ++i) vars.push_back(PushVariable());
        ASSERT_EQ(BuiltinGetCommandLine(&vm, c.count), 0);
        EXPECT_EQ(PopResult(), "#0");
        for (int32_t i = 0; i < c.count; ++i) EXPECT_EQ(Shown(vars[i]), c.values[i]) << c.count;
    }
    EXPECT_EQ(vm.stack.position, 0);
}

// A selection is made only when the start is above 0, and an end that is empty or below 0 falls
// back to the start: "#2" with "#-1" selects 2 to 2.
TEST_F(CommandLineTextBuiltins, SetTakesItsDefaultsAndHandsTheHostTextFirst) {
    struct Case {
        std::vector<std::string> args;
        int32_t start, end;  // the selection afterwards
        int32_t selects;     // how many selections were made
    };
    const Case cases[] = {
        {{"abc"}, 1, 1, 0},                 // no start: nothing selected
        {{"abc", "#2", "#3"}, 2, 3, 1},
        {{"abc", "#2", "#-1"}, 2, 2, 1},    // an end below 0 takes the start
        {{"abc", "#2", ""}, 2, 2, 1},       // so does an empty end (default -1)
        {{"abc", "#0", "#3"}, 1, 1, 0},     // start 0 selects nothing
        {{"abc", "", "", ""}, 1, 1, 0},
    };
    for (const Case& c : cases) {
        // Assigning over the double resets it but keeps its address, which the installed control
        // pointer still refers to.
        field = FieldDouble{};
        for (const std::string& a : c.args) Push(a);
        ASSERT_EQ(BuiltinSetCommandLine(&vm, int32_t(c.args.size())), 0);
        EXPECT_EQ(PopResult(), "#0");
        EXPECT_EQ(field.text, "abc");
        EXPECT_EQ(field.start, c.start) << c.args.size();
        EXPECT_EQ(field.end, c.end) << c.args.size();
        EXPECT_EQ(field.selects, c.selects) << c.args.size();
        EXPECT_TRUE(field.handed.empty());
    }
    // A fourth argument with text in it is handed to the host; the empty one in the last case
    // above was not.
    for (const char* a : {"x", "#1", "#1", "Command:"}) Push(a);
    ASSERT_EQ(BuiltinSetCommandLine(&vm, 4), 0);
    PopCell(&vm);
    EXPECT_EQ(field.handed, std::vector<std::string>{"Command:"});
    EXPECT_EQ(vm.stack.position, 0);
}

// A caret before the anchor is reported as it stands, start 4 and end 2, without being put in
// order. The end is also both the call's result and the value of rc.
TEST_F(CommandLineTextBuiltins, SelectionIsReadIntoVariablesAndRcAndSet) {
    field.start = 4;
    field.end = 2;  // the caret before the anchor
    const int32_t start = PushVariable();
    const int32_t end = PushVariable();
    ASSERT_EQ(BuiltinCommandLineSelection(&vm, 2), 0);
    EXPECT_EQ(PopResult(), "#2");
    EXPECT_EQ(Shown(start), "#4");
    EXPECT_EQ(Shown(end), "#2");
    EXPECT_EQ(Shown(kRcCell), "#2");

    Push("#5");
    ASSERT_EQ(BuiltinSelectCommandLine(&vm, 1), 0);  // the end defaults to the start
    PopCell(&vm);
    EXPECT_EQ(field.start, 5);
    EXPECT_EQ(field.end, 5);
    Push("#2");
    Push("#7");
    ASSERT_EQ(BuiltinSelectCommandLine(&vm, 2), 0);
    PopCell(&vm);
    EXPECT_EQ(field.start, 2);
    EXPECT_EQ(field.end, 7);

    // A text that is no number is reported and the selection of 2 to 7 stays, but there is still a
    // result to pop.
    Push("two");
    BuiltinSelectCommandLine(&vm, 1);
    PopCell(&vm);
    EXPECT_EQ(reports, std::vector<int32_t>{kErrInvalidNumberArgument});
    EXPECT_EQ(field.start, 2);  // nothing selected
    EXPECT_EQ(vm.stack.position, 0);
}

// Each of the four built-ins checks the type of the current window, so every refused type gives
// four halts and the field's text stays empty. Only the halts and the text are checked in the
// loop; the stack is left as the calls leave it.
TEST_F(CommandLineTextBuiltins, OtherObjectsHaltTheMacro) {
    for (int32_t type : {kTypeForm, kTypeMdiEditor, kTypeList}) {
        window_->object_type = type;
        halts.clear();
        PushVariable();
        BuiltinGetCommandLine(&vm, 1);
        Push("text");
        BuiltinSetCommandLine(&vm, 1);
        BuiltinCommandLineSelection(&vm, 0);
        Push("#1");
        BuiltinSelectCommandLine(&vm, 1);
        EXPECT_EQ(halts, std::vector<int32_t>(4, kErrNotAllowedOnObject)) << type;
        EXPECT_EQ(field.text, "") << type;
    }
    // A combo box's text part is a text field too.
    window_->object_type = kTypeCombo;
    Push("combo");
    ASSERT_EQ(BuiltinSetCommandLine(&vm, 1), 0);
    EXPECT_EQ(field.text, "combo");
}

}  // namespace

}  // namespace engine
