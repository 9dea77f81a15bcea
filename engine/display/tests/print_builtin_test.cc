// Built-in 435 on a buffer shown in a window, printing to a recording device.
#include <string>
#include <vector>

#include "common/error_codes.h"
#include "engine/display/printing/print_builtins.h"
#include "engine/display/printing/print_state.h"
#include "engine/display/testing/null_printer_host.h"
#include "engine/display/tests/recording_print_device.h"
#include "engine/editing/records/engine_block_heap.h"
#include "engine/editing/settings/buffer_word_chars.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/names_table.h"
#include "engine/macro/testing/null_macro_host.h"
#include "engine/macro/tests/view_values_fixture.h"

namespace engine {

namespace {

// Logs the calls in order, so a test can check that the modal state is entered before the document
// starts and left after it ends.
struct RecordingPrinter : NullPrinterHost {
    void QueueChanged() override {}
    void ChooseQueue(std::string*) override {}
    int StartDocument(const std::string& queue, const std::string& job,
                      PrintDevice** out) override {
        // Logged before the failure check, so a refused start shows in the list too.
        calls.push_back("start " + queue + " " + job);
        if (start_fails) return kErrUnableToStartPrinter;
        *out = &device;
        return 0;
    }
    int EndDocument() override {
        calls.push_back("end");
        return 0;
    }
    void SetPrintModal(bool modal) override { calls.push_back(modal ? "modal" : "modeless"); }
    void TranslatePrintFont(std::string* face, int32_t* size) override {
        calls.push_back("translate " + *face + " " + std::to_string(*size));
        // The comma joins both assignments into one statement, so the size changes only together
        // with the face.
        if (*face == "Courier") *face = "mono", *size = 12;
    }

    RecordingPrintDevice device;
    bool start_fails = false;
    std::vector<std::string> calls;
};

class PrintBuiltinTest : public ViewBuiltins {
  protected:
    // Printing() is state shared by the whole process, so each test starts it afresh with its own
    // printer and queue. The hooks that the base fixture installed are saved and put back around
    // the creation of the interpreter, so that errors still reach the `reports` and `halts` lists.
    void SetUp() override {
        ViewBuiltins::SetUp();
        const MacroHooks recording = vm.hooks;
        interpreter = std::make_unique<Interpreter>(&host, &vm, &names);
        vm.hooks = recording;
        Printing() = PrintState{};
        Printing().host = &printer;
        Printing().queue = "office";
    }
    // The shared state goes first because it points at `printer`, a member of this fixture. The
    // interpreter was built on &vm, so it is destroyed before the base class tears down.
    void TearDown() override {
        Printing() = PrintState{};
        interpreter.reset();
        ViewBuiltins::TearDown();
    }
    // Runs 435 with the arguments in order; the rc it left.
    int32_t Print(const std::vector<std::string>& args) {
        // The builtin itself must return 0 here even when printing fails; such an error is found
        // only in rc.
        for (const std::string& a : args) Push(a);
        EXPECT_EQ(PrintBuiltin(*interpreter, int32_t(args.size())), 0);
        return Rc();
    }

    NullMacroHost host;
    NamesTable names{};
    std::unique_ptr<Interpreter> interpreter;
    RecordingPrinter printer;
};

TEST_F(PrintBuiltinTest, PrintsTheBufferWithHeaderAndFooter) {
    Load("alpha\nbeta\n");
    // The last three arguments are the header, the footer and the margins. The footer "%P/%N"
    // prints as "1/1", the page and the page count, so the count has to be known before the first
    // page is finished.
    const int32_t rc = Print({"my job", "", "0", "", "Head", "%P/%N", "0,0,0,0"});
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(printer.calls,
              (std::vector<std::string>{"modal", "start office my job", "end", "modeless"}));
    EXPECT_EQ(printer.device.OnPage(1),
              (std::vector<std::string>{"Head", "alpha", "beta", "1/1"}));
    EXPECT_FALSE(Printing().printing);
}

TEST_F(PrintBuiltinTest, ErrorsGoToRc) {
    Load("alpha\n");
    printer.start_fails = true;
    EXPECT_EQ(Print({}), kErrUnableToStartPrinter);
    // The modal state must be left even when the document never started, or it would stay on after
    // a failed print.
    EXPECT_EQ(printer.calls.back(), "modeless");
    printer.start_fails = false;
    Printing().host = nullptr;
    EXPECT_EQ(Print({"job"}), kErrUnableToStartPrinter);
}

// Unlike a printer failure, these errors come back as the builtin's own result, so the Print
// helper, which expects 0, cannot be used. A bad margin list is reported, a print inside a print
// halts, and both are refused before the printer gets a single call.
TEST_F(PrintBuiltinTest, BadOptionsAndNestedPrintsAreRefused) {
    Load("alpha\n");
    for (const char* a : {"", "", "0", "", "", "", "1,x"}) Push(a);
    EXPECT_EQ(PrintBuiltin(*interpreter, 7), kErrInvalidNumberArgument);
    EXPECT_EQ(reports, std::vector<int32_t>{kErrInvalidNumberArgument});
    Printing().printing = true;
    Push("job");
    EXPECT_EQ(PrintBuiltin(*interpreter, 1), kErrInvalidOption);
    EXPECT_EQ(halts, std::vector<int32_t>{kErrInvalidOption});
    EXPECT_TRUE(printer.calls.empty());
}

// A long line wraps where the buffer's own word characters end: with "." among them,
// "a.b.c" stays whole; without, the line may break after a ".".
TEST_F(PrintBuiltinTest, WrappingKeepsTheBuffersWordCharactersTogether) {
    // The column is 600 - 2 x 200 = 200 pixels: 20 characters.
    const std::string line = "xxxxxxxxxxxxxxx abc.def.ghi";
    Load(line + "\n");
    ASSERT_EQ(InitEngineBlockHeap(20, 2), 0);
    ASSERT_EQ(SetBufferWordChars(buffer_, "a-z."), 0);
    // The line has 27 characters and must break. "abc.def.ghi" is one word here, so the break
    // falls at the blank before it, and the blank is not printed.
    EXPECT_EQ(Print({"", "", "0", "", "", "", "200,0,200,0"}), 0);
    EXPECT_EQ(printer.device.OnPage(1), (std::vector<std::string>{"xxxxxxxxxxxxxxx", "abc.def.ghi"}));
    // Emptied so that page 1 of the earlier print is not read again as part of the next one.
    printer.device.texts.clear();
    ASSERT_EQ(SetBufferWordChars(buffer_, "a-z"), 0);
    // With "." outside the word characters the first row can run up to "abc.", which is 15 + 1 + 4
    // = 20 characters and fills the column exactly.
    EXPECT_EQ(Print({"", "", "0", "", "", "", "200,0,200,0"}), 0);
    EXPECT_EQ(printer.device.OnPage(1), (std::vector<std::string>{"xxxxxxxxxxxxxxx abc.", "def.ghi"}));
    // A setting that is no character class gives the letters, "_" and "$".
    printer.device.texts.clear();
    ASSERT_EQ(SetBufferWordChars(buffer_, "z-a"), 0);
    EXPECT_EQ(Print({"", "", "0", "", "", "", "200,0,200,0"}), 0);
    EXPECT_EQ(printer.device.OnPage(1), (std::vector<std::string>{"xxxxxxxxxxxxxxx abc.", "def.ghi"}));
}

// The printer translations apply to a font the macro names, never to the default.
TEST_F(PrintBuiltinTest, ANamedFontGoesThroughThePrinterTranslations) {
    Load("alpha\n");
    EXPECT_EQ(Print({"job", "", "0"}), 0);
    EXPECT_EQ(printer.calls, (std::vector<std::string>{"modal", "start office job", "end", "modeless"}));
    printer.calls.clear();
    EXPECT_EQ(Print({"job", "", "0", "Courier,10,1"}), 0);
    // The font is translated before the printer is made modal, and the log shows the face and size
    // as the macro gave them, since the call is logged before the values are replaced.
    EXPECT_EQ(printer.calls.front(), "translate Courier 10");
}

}  // namespace

}  // namespace engine
