// Every built-in of the opcode table reaches the running editor: the program is started as nx
// starts it (the object model and the controls installed, the front end's own hosts), and each
// built-in cell is run once from a macro. A cell whose body nobody installed, or whose row still
// holds the illegal handler, answers -3014 "Illegal opcode"; only the cells listed below may.
//
// The interpreter's own operations (calls, returns, branches, levels, traps and the operators)
// are not built-ins and are left out, as are the cells that have no meaning at all.
//
// Each cell runs in a child process forked from the started program, so that what one built-in
// does (closing the window, leaving the editor, waiting for a key, a modal box) never reaches the
// next one. The child answers by its exit code; one that is still busy after a while has got
// past the dispatch into its body, which is all this test asks of it.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/error_codes.h"
#include "desktop/frontend/callback_registry.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "engine/macro/commands/command_calls.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/opcode_table.h"
#include "tests/control_program_fixture.h"

using namespace ::desktop;
using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

// The built-ins that answer -3014 by design: cells the language reserves without a meaning on
// this system (the process cells 492 and 493, the print cell 480, the object cells 195, 196 and
// 252, and the editing cells 433, 452, 496 and 509), and cell 182, which no built-in fills.
const std::set<int32_t> kIllegalByDesign = {182, 195, 196, 252, 433, 452, 480, 492, 493, 496, 509};

// Built-ins being built on other branches while this test was written. The list is emptied as
// they are merged; a number on it that no longer answers -3014 fails the test too, so that the
// list never outlives its reason.
const std::set<int32_t> kBeingBuiltOnOtherBranches = {};

enum class Outcome { kRan, kIllegalOpcode, kBusy, kCrashed };

const char* OutcomeName(Outcome o) {
    switch (o) {
        case Outcome::kRan: return "ran";
        case Outcome::kIllegalOpcode: return "-3014";
        case Outcome::kBusy: return "busy";
        case Outcome::kCrashed: return "crashed";
    }
    return "?";
}

constexpr int kExitRan = 0;
constexpr int kExitIllegalOpcode = 14;
constexpr int kExitNoCall = 15;
// A child still running after this long is waiting inside the built-in's body (a modal loop, a
// key, the clock): the dispatch, a matter of milliseconds, is long behind it. Not longer: the test
// window system's clock does not sleep, so a child that waits runs through its timers on a full
// core until the alarm.
constexpr unsigned kBusySeconds = 5;
constexpr size_t kChildrenAtOnce = 6;

bool IsBuiltin(const OpcodeCell& cell) {
    switch (cell.owner) {
        case CellOwner::kCore:
        case CellOwner::kOperators:
        case CellOwner::kIllegal: return false;
        default: return true;
    }
}

// One line of the probe procedure for the cell: the cell with operands of its layout (a count
// of 0, local 0, a branch to the next line, the start procedure, a constant). A cell without a
// fixed layout reads a count byte first.
std::string ProbeInstruction(const OpcodeCell& cell) {
    std::string line = std::to_string(cell.number);
    const std::string layout = cell.operands;
    if (layout == "*") return line + " b:0";
    for (char kind : layout) {
        switch (kind) {
            case 'j': line += " next"; break;
            case 's': line += " main"; break;
            case 'c': line += " \"x\""; break;
            default: line += " 0"; break;
        }
    }
    return line;
}

std::string ProbeListing() {
    std::string listing = std::string(kIdleStartListing);
    for (const OpcodeCell& cell : kOpcodeTable) {
        if (!IsBuiltin(cell)) continue;
        listing += "proc probe_" + std::to_string(cell.number) + " locals 4\nbody\n    " +
                   ProbeInstruction(cell) + "\nnext:\n    push_short 0\n    return\nendproc\n";
    }
    return listing;
}

// Each child answers every box at once and notes whether the error box told "Illegal opcode".
bool g_illegal_opcode_shown = false;
int32_t AnswerEveryBox(const char* text, const char*, int32_t) {
    if (text != nullptr && std::strstr(text, "Illegal opcode") != nullptr)
        g_illegal_opcode_shown = true;
    return 1;
}

class BuiltinsReachProgram : public ControlProgramTest {
  protected:
    void SetUp() override {
        listing_ = ProbeListing();
        Launch(listing_.c_str());
        if (HasFatalFailure()) return;
        NXCALLBACKSET(0, kHookMessageBox, reinterpret_cast<void*>(&AnswerEveryBox));
        editor_ = CurrentWindow();
        ASSERT_NE(editor_, nullptr);
    }
    void TearDown() override {
        NXCALLBACKSET(0, kHookMessageBox, nullptr);
        ControlProgramTest::TearDown();
    }

    // In the child: runs the cell's probe in the editor window and leaves with its answer.
    [[noreturn]] void RunProbeAndExit(int32_t number) {
        alarm(kBusySeconds);
        // What a built-in writes (files, the stack trace) lands in the test's directory.
        setenv("TMPDIR", dir.path().c_str(), 1);
        if (chdir(dir.path().c_str()) != 0) _exit(kExitNoCall);
        g_illegal_opcode_shown = false;
        const std::string name = "probe_" + std::to_string(number);
        const int32_t status = CallNameInWindow(*in, editor_->id, name, false, 0, nullptr);
        if (status == kErrIllegalOpcode || g_illegal_opcode_shown) _exit(kExitIllegalOpcode);
        if (status == 1) _exit(kExitNoCall);  // the procedure was not found
        _exit(kExitRan);
    }

    static Outcome OutcomeOf(int wait_status) {
        if (WIFSIGNALED(wait_status)) {
            return WTERMSIG(wait_status) == SIGALRM ? Outcome::kBusy : Outcome::kCrashed;
        }
        if (!WIFEXITED(wait_status)) return Outcome::kCrashed;
        switch (WEXITSTATUS(wait_status)) {
            case kExitRan: return Outcome::kRan;
            case kExitIllegalOpcode: return Outcome::kIllegalOpcode;
            default:
                ADD_FAILURE() << "a probe could not be called (exit " << WEXITSTATUS(wait_status)
                              << ")";
                return Outcome::kCrashed;
        }
    }

    // Every built-in's outcome, a few children at a time.
    std::map<int32_t, Outcome> RunEveryBuiltin() {
        std::vector<int32_t> numbers;
        for (const OpcodeCell& cell : kOpcodeTable) {
            if (IsBuiltin(cell)) numbers.push_back(cell.number);
        }
        std::map<int32_t, Outcome> outcomes;
        std::map<pid_t, int32_t> running;
        size_t next = 0;
        while (next < numbers.size() || !running.empty()) {
            while (next < numbers.size() && running.size() < kChildrenAtOnce) {
                const int32_t number = numbers[next++];
                const pid_t child = fork();
                if (child == 0) RunProbeAndExit(number);
                if (child < 0) {
                    ADD_FAILURE() << "fork failed for built-in " << number;
                    continue;
                }
                running[child] = number;
            }
            if (running.empty()) continue;
            int wait_status = 0;
            const pid_t done = waitpid(-1, &wait_status, 0);
            if (done < 0) break;
            const auto it = running.find(done);
            if (it == running.end()) continue;
            outcomes[it->second] = OutcomeOf(wait_status);
            running.erase(it);
        }
        return outcomes;
    }

    std::string listing_;
    WindowRecord* editor_ = nullptr;
};

TEST_F(BuiltinsReachProgram, NoBuiltinAnswersIllegalOpcodeInTheRunningEditor) {
    const std::map<int32_t, Outcome> outcomes = RunEveryBuiltin();
    size_t builtins = 0;
    for (const OpcodeCell& cell : kOpcodeTable) builtins += IsBuiltin(cell) ? 1 : 0;
    ASSERT_EQ(outcomes.size(), builtins);

    std::string crashed;
    for (const auto& [number, outcome] : outcomes) {
        const bool illegal = outcome == Outcome::kIllegalOpcode;
        const bool expected = kIllegalByDesign.count(number) != 0;
        const bool elsewhere = kBeingBuiltOnOtherBranches.count(number) != 0;
        if (expected) {
            EXPECT_TRUE(illegal) << "built-in " << number << " (" << kOpcodeTable[number].name
                                 << ") answers -3014 by design but " << OutcomeName(outcome);
        } else if (elsewhere) {
            EXPECT_TRUE(illegal) << "built-in " << number << " (" << kOpcodeTable[number].name
                                 << ") is built now: take it off kBeingBuiltOnOtherBranches";
        } else {
            EXPECT_FALSE(illegal) << "built-in " << number << " (" << kOpcodeTable[number].name
                                  << ") answers -3014 \"Illegal opcode\" in the running editor";
        }
        if (outcome == Outcome::kCrashed) crashed += " " + std::to_string(number);
    }
    // A cell that takes fixed arguments from the stack runs here on an empty one, which a
    // compiled macro never gives it; one that ended abnormally is shown, not judged.
    if (!crashed.empty()) std::printf("built-ins that ended their probe abnormally:%s\n", crashed.c_str());
}

}  // namespace
