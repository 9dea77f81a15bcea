/*
 * Runs the printer setup and print cancel built-ins on a test virtual machine, with a scripted
 * queue dialog in place of a real one. The fixture puts that dialog into the shared print state as
 * its host; Setup pushes the arguments, runs the built-in and reads back the result variable. What
 * one call leaves in the print state is seen by the next call of the same test.
 */
#include "engine/display/printing/print_builtins.h"

#include <string>
#include <vector>

#include "common/error_codes.h"
#include "engine/display/printing/print_state.h"
#include "engine/display/testing/null_printer_host.h"
#include "engine/macro/tests/view_values_fixture.h"

namespace engine {

namespace {

// A queue dialog that answers with a scripted choice ("" stands for Cancel).
struct ScriptedQueues : NullPrinterHost {
    void QueueChanged() override { ++changes; }
    // The queue passed in is noted before the answer replaces it, so shown_on tells which queue
    // the dialog opened on.
    void ChooseQueue(std::string* queue) override {
        shown_on.push_back(*queue);
        if (!answer.empty()) *queue = answer;
    }
    int StartDocument(const std::string&, const std::string&, PrintDevice**) override {
        return kErrUnableToStartPrinter;
    }
    int EndDocument() override { return 0; }
    void SetPrintModal(bool) override {}
    int changes = 0;
    std::string answer;
    std::vector<std::string> shown_on;
};

class PrinterSetup : public ViewBuiltins {
  protected:
    void SetUp() override {
        ViewBuiltins::SetUp();
        // The print state outlives a test, so it is emptied before the host is set and again in
        // TearDown, which also drops the pointer to this fixture's queues.
        Printing() = PrintState{};
        Printing().host = &queues;
        ASSERT_EQ(AllocStringCell(&vm, 0, &result), 0);
    }
    void TearDown() override {
        Printing() = PrintState{};
        ViewBuiltins::TearDown();
    }
    // Runs 439 with (spec, option, result variable) and gives back the variable.
    std::string Setup(const std::string& spec, const std::string& option) {
        Push(spec);
        Push(option);
        EXPECT_EQ(PushReference(&vm, result), 0);
        EXPECT_EQ(PrinterSetupBuiltin(&vm, 3), 0);
        EXPECT_EQ(Pop(), "0");
        return std::string(CellString(&vm, result)->view());
    }

    ScriptedQueues queues;
    int32_t result = 0;
};

TEST_F(PrinterSetup, ReadSpecTakesTheQueueUpToTheComma) {
    EXPECT_EQ(Setup("myq,x", "R"), "myq,");
    EXPECT_EQ(Printing().queue, "myq");
    EXPECT_EQ(queues.changes, 1);
    // Queue names are kept whole, and leading blanks skipped.
    EXPECT_EQ(Setup("  a-rather-long-queue-name,HP", "R"), "a-rather-long-queue-name,");
    EXPECT_TRUE(queues.shown_on.empty());
}

TEST_F(PrinterSetup, InitialSpecOnlyOnTheFirstCall) {
    EXPECT_EQ(Setup("first", "I"), "first,");
    EXPECT_EQ(Setup("second", "I"), "first,");
    // An empty spec with P gives an empty variable but leaves the stored queue alone.
    EXPECT_EQ(Setup("", "P"), "");
    EXPECT_EQ(Printing().queue, "first");
}

TEST_F(PrinterSetup, ShowDialogOnTheChosenQueueAndCancelKeepsIt) {
    EXPECT_EQ(Setup("office", "R"), "office,");
    EXPECT_EQ(Setup("", "S"), "office,");
    EXPECT_EQ(queues.shown_on, std::vector<std::string>{"office"});
    queues.answer = "lab";
    EXPECT_EQ(Setup("", "s"), "lab,");
    // Two notifications for three calls: reading office and choosing lab. The cancelled dialog
    // left the queue as it was.
    EXPECT_EQ(queues.changes, 2);
}

TEST_F(PrinterSetup, ABadOptionHalts) {
    Push("q");
    Push("X");
    // Two arguments, so no result variable; the rejected option must also keep q out of the print
    // state.
    EXPECT_EQ(PrinterSetupBuiltin(&vm, 2), kErrInvalidArgument);
    EXPECT_EQ(halts, std::vector<int32_t>{kErrInvalidArgument});
    EXPECT_TRUE(Printing().queue.empty());
}

TEST_F(PrinterSetup, CancelSetsTheFlag) {
    EXPECT_FALSE(Printing().cancel);
    EXPECT_EQ(CancelPrintBuiltin(&vm), 0);
    EXPECT_TRUE(Printing().cancel);
}

}  // namespace

}  // namespace engine
