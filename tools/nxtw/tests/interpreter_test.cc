// The p-code core run through assembled listings: calls with default arguments, returns,
// recursion limits, trap levels, the break key, function pointers and module entry points.
#include <gtest/gtest.h>

#include <cstdio>

#include "common/error_codes.h"
#include "common/tests/temp_dir.h"
#include "machine.h"

using namespace ::common;
using namespace ::platform;

namespace {

constexpr const char* kDefaults = R"(
global seen
; three parameters, the last optional: it defaults to 30
proc third params 3 optional 1
default 3
    push_short 30
body
    push_var 2
    return
endproc
; two optional parameters: 20 and 30
proc second params 3 optional 2
default 2
    push_short 20
default 3
    push_short 30
body
    push_var 1
    return
endproc
proc from_pcode
    push_short 1
    push_short 2
    call 2 third
    return
endproc
proc too_few
    push_short 1
    call 1 third
after:
    push_short 99
    return
endproc
)";

TEST(Interpreter, DefaultArgumentsFillWhatIsMissing) {
    Machine m;
    ASSERT_TRUE(m.Load(kDefaults));
    EXPECT_EQ(m.Run("third", {1, 2}), 30);
    EXPECT_EQ(m.Run("third", {1, 2, 3}), 3);
    EXPECT_EQ(m.Run("second", {1}), 20);
    EXPECT_EQ(m.Run("second", {1, 7}), 7);
    EXPECT_EQ(m.Run("from_pcode"), 30);
    // More arguments than parameters are accepted.
    EXPECT_EQ(m.Run("third", {1, 2, 3, 4, 5}), 3);
    EXPECT_TRUE(m.host.boxes.empty());
    EXPECT_EQ(m.in.frames.depth, 0);
    EXPECT_EQ(m.in.StackTop(), 0);
}

TEST(Interpreter, TooFewArgumentsHaltInTheCaller) {
    Machine m;
    ASSERT_TRUE(m.Load(kDefaults));
    EXPECT_EQ(m.Run("too_few"), kErrNeedsMoreArguments);
    ASSERT_EQ(m.host.boxes.size(), 1u);
    EXPECT_EQ(m.host.boxes[0].title, "Reze-R Error");
    // The caller's frame was current again when the error was located.
    const std::string where = "\n\nfile=m offset=" + std::to_string(m.Label("too_few.after"));
    EXPECT_NE(m.host.boxes[0].text.find("Procedure needs more arguments" + where),
              std::string::npos)
        << m.host.boxes[0].text;
    EXPECT_EQ(m.in.errors.offset, m.Label("too_few.after"));
    EXPECT_EQ(m.in.frames.depth, 0);
    // Built-in 63 gives the position back.
    const int32_t offset = m.in.errors.offset;
    ASSERT_TRUE(m.Load("proc pos\n error_position 0\n return\nendproc", "p"));
    m.Run("pos");
    EXPECT_EQ(m.Text(kRcCell), std::to_string(offset) + " m");
}

TEST(Interpreter, RecursionStopsAtDepth1400) {
    Machine m;
    ASSERT_TRUE(m.Load(R"(
proc outer
    call 0 inner
    return
endproc
proc inner
    call 0 innermost
failed:
    return
endproc
proc innermost
    push_short 1
    return
endproc
)"));
    // Pretend 1397 frames are already running below this level.
    m.in.frames.depth = 0;
    while (m.in.frames.capacity() < 1400) ASSERT_EQ(m.in.frames.Grow(), 0);
    m.in.frames.depth = 1397;
    m.in.base_depth = 1397;
    m.in.FollowFrameDepth();  // the stack grew and the depth moved under the running frame
    // outer runs at depth 1398, inner at 1399; innermost would be 1400.
    EXPECT_EQ(m.Run("outer"), kErrRecursionTooDeep);
    EXPECT_EQ(m.in.errors.offset, m.Label("inner.failed"));
    EXPECT_EQ(m.in.frames.depth, 1397);
    EXPECT_EQ(m.in.frames.capacity(), 1398);  // shrunk after the resource error

    // One frame less and it works.
    m.in.frames.depth = 0;
    while (m.in.frames.capacity() < 1400) ASSERT_EQ(m.in.frames.Grow(), 0);
    m.in.frames.depth = 1396;
    m.in.base_depth = 1396;
    m.in.FollowFrameDepth();
    EXPECT_EQ(m.Run("outer"), 1);
}

TEST(Interpreter, RunawayRecursionExhaustsTheStackAndUnwinds) {
    Machine m;
    ASSERT_TRUE(m.Load("proc r locals 2\n call 0 r\n return\nendproc"));
    EXPECT_EQ(m.Run("r"), kErrExpressionStackOverflow);
    EXPECT_EQ(m.in.frames.depth, 0);
    EXPECT_EQ(m.in.StackTop(), 0);
    ASSERT_EQ(m.host.boxes.size(), 1u);
    EXPECT_FALSE(m.host.debug_lines.empty());  // resource errors echo their trace
}

TEST(Interpreter, TrapLevelResumesAfterItsOpeningWithRcSet) {
    Machine m;
    ASSERT_TRUE(m.Load(R"(
global rc
global seen
proc main locals 1
    push_short 0
    store 16
    trap_open
    push_var 16
    jump_true caught
    push_short 1
    store 16
    illegal_73
    push_short 99
    return
caught:
    push_var rc
    store seen
    push_short 7
    return
endproc
proc closed locals 1
    push_short 0
    store 16
    trap_open
    push_var 16
    jump_true done
    push_short 1
    store 16
    push_short 5
    store rc
    trap_close
    push_short 99
    return
done:
    push_var rc
    return
endproc
)"));
    EXPECT_EQ(m.Run("main"), 7);
    EXPECT_EQ(m.Global("seen"), std::to_string(kErrIllegalOpcode));
    EXPECT_TRUE(m.host.boxes.empty());
    EXPECT_EQ(m.in.level_count, 0);
    // Closing the trap normally resumes after its opening too, with rc kept.
    EXPECT_EQ(m.Run("closed"), 5);
    EXPECT_EQ(m.in.level_count, 0);
}

TEST(Interpreter, ResourceErrorsPassTrapLevels) {
    Machine m;
    ASSERT_TRUE(m.Load(R"(
proc main
    trap_open
    call 0 r
    push_short 1
    return
endproc
proc r locals 4
    call 0 r
    return
endproc
)"));
    EXPECT_EQ(m.Run("main"), kErrExpressionStackOverflow);
    EXPECT_EQ(m.in.level_count, 0);
    EXPECT_EQ(m.in.frames.depth, 0);
}

TEST(Interpreter, LevelsNestUpTo99) {
    Machine m;
    for (int i = 1; i <= 99; ++i) ASSERT_EQ(m.in.PushInterpreterLevel(), 0) << i;
    EXPECT_EQ(m.in.PushInterpreterLevel(), kErrRecursionTooDeep);
    for (int i = 1; i <= 99; ++i) m.in.PopInterpreterLevel();
    EXPECT_EQ(m.in.level_count, 0);
    m.in.PopInterpreterLevel();  // no effect at level 0
    EXPECT_EQ(m.in.GetLevelTag(), -1);
}

TEST(Interpreter, BreakKeyHaltsLoopsUnlessTheLevelIgnoresIt) {
    Machine m;
    ASSERT_TRUE(m.Load(R"(
proc spin
top:
    jump top
endproc
proc ignoring
    push_str "b"
    push_short -1
    break_marker 2
    drop
    jump next
next:
    push_short 5
    return
endproc
)"));
    m.host.break_down = true;
    m.Run("spin");
    EXPECT_EQ(m.Rc(), kErrBreakKeyPressed);
    EXPECT_GE(m.host.break_samples, 1);
    EXPECT_LE(m.host.break_samples, 2);
    m.host.break_down = false;

    // A pending break request is seen at the next poll; with the marker at -1 it changes nothing.
    // The chord is sampled every 400 polls: the entry poll is the 399th, the jump the 400th.
    m.in.SetMacroRc(0);
    ASSERT_EQ(m.in.PushInterpreterLevel(), 0);
    m.host.break_down = true;
    m.in.break_polls = 398;
    const size_t boxes = m.host.boxes.size();
    EXPECT_EQ(m.Run("ignoring"), 5);
    EXPECT_EQ(m.host.boxes.size(), boxes);
    EXPECT_EQ(m.in.break_polls, 0);  // the chord was sampled, and ignored
    m.in.PopInterpreterLevel();

    // A break requested by the front end is seen at the very next poll.
    m.host.break_down = false;
    m.in.RequestBreak();
    EXPECT_EQ(m.Run("ignoring"), kErrBreakKeyPressed);
}

TEST(Interpreter, FunctionPointersCallProceduresAndDieWithTheirModule) {
    Machine m;
    ASSERT_TRUE(m.Load(R"(
global fp
proc helper static
    push_short 11
    return
endproc
proc named
    push_short 12
    return
endproc
proc take
    push_funcptr helper
    store fp
    push_short 0
    return
endproc
proc call_it
    call_funcptr 0 fp
    return
endproc
proc by_index
    push_funcptr named
    call_index 1
    return
endproc
proc check
    push_var fp
    is_bad_funcptr
    return
endproc
)"));
    m.Run("take");
    EXPECT_EQ(m.Run("call_it"), 11);
    EXPECT_EQ(m.Run("check"), 0);
    EXPECT_EQ(m.Run("by_index"), 12);

    // The pointer outlives its module: once the module is gone, calling it halts with -3084.
    const int32_t first = m.module;
    ASSERT_TRUE(m.Load(R"(
global fp
proc call_it
    call_funcptr 0 fp
    return
endproc
)",
                       "b"));
    EXPECT_EQ(m.Run("call_it"), 11);
    ASSERT_EQ(UnloadModule(m.in, first), 0);
    EXPECT_EQ(m.Run("call_it"), kErrInvalidFunctionPointer);
}

TEST(Interpreter, EntryProceduresRunDefinitBeforeDefload) {
    Machine m;
    ASSERT_TRUE(m.Load(R"(
global init_arg
global load_saw
entry definit init
entry defload load
proc init params 1
    push_var 0
    store init_arg
    push_short 0
    return
endproc
proc load
    push_var init_arg
    store load_saw
    push_short 0
    return
endproc
)"));
    m.in.RunMacroLoop(false);
    EXPECT_EQ(m.Global("init_arg"), "L");
    EXPECT_EQ(m.Global("load_saw"), "L");
}

TEST(Interpreter, HaltAndIllegalEscapes) {
    Machine m;
    ASSERT_TRUE(m.Load(R"(
proc quiet
    push_short 3
    store rc
    halt
    push_short 4
    return
endproc
proc bad_escape
    .byte 42 80
    push_short 4
    return
endproc
proc case_test locals 1
    push_str "abc"
    store 16
    case_equals "abc" 16 yes
    push_short 0
    return
yes:
    case_differs "abc" 16 no
    push_short 1
    return
no:
    push_short 2
    return
endproc
global rc
)"));
    EXPECT_EQ(m.Run("quiet"), 3);  // a silent halt leaves rc alone and shows nothing
    EXPECT_TRUE(m.host.boxes.empty());
    EXPECT_EQ(m.Run("bad_escape"), kErrIllegalOpcode);
    EXPECT_EQ(m.Run("case_test"), 1);
}

TEST(Interpreter, ModuleFilesRoundTripFromDisk) {
    TempDir dir("nxtw-modules-");
    ASSERT_FALSE(dir.path().empty());
    const std::string path = dir.File("round.ex");
    Assembly a;
    AssemblyError e;
    ASSERT_TRUE(
        AssembleListing("listing 1\nproc answer\n push_short 42\n return\nendproc\n", &a, &e));
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(a.file.data(), 1, a.file.size(), f), a.file.size());
    std::fclose(f);

    Machine m;
    ASSERT_EQ(LoadModuleFile(m.in, path.c_str(), &m.module), 0);
    m.assembly = a;
    EXPECT_EQ(m.Run("answer"), 42);
    EXPECT_EQ(m.in.NameOf(m.module), "round.ex");
    EXPECT_EQ(FindModuleIndex(m.in, "/elsewhere/ROUND.EX"), m.module);  // any directory, any case
    int32_t again = 0;
    EXPECT_EQ(LoadModuleFile(m.in, dir.File("missing.ex").c_str(), &again), kErrFileNotFound);
}

TEST(Interpreter, ArgumentsByReferenceAndCopyIn) {
    Machine m;
    ASSERT_TRUE(m.Load(R"(
global g
proc writes params 1
    push_short 7
    store 0
    arg 0
    return
endproc
proc copies params 1 copyin 0x1
    push_short 8
    store 0
    push_short 1
    arg 1
    return
endproc
proc by_ref
    push_short 1
    store g
    push_ref g
    call 1 writes
    drop
    push_ref g
    call 1 copies
    drop
    push_var g
    return
endproc
)"));
    // The reference lets the callee write the global; with the copy-in bit it writes a copy.
    EXPECT_EQ(m.Run("by_ref"), 7);
    EXPECT_EQ(m.Run("writes", {5}), 1);  // built-in 70 with no argument: the count
    EXPECT_EQ(m.Run("copies", {5}), 8);  // built-in 70 with 1: a reference to argument 1
}

TEST(Interpreter, ReturnedReferencesBecomeCopies) {
    Machine m;
    ASSERT_TRUE(m.Load(R"(
global g
proc give
    push_ref g
    return
endproc
proc main locals 1
    push_short 1
    store g
    call 0 give
    store 16
    push_short 2
    store g
    push_var 16
    return
endproc
)"));
    EXPECT_EQ(m.Run("main"), 1);
}

// Damaged code that names slots, symbols or constants a module does not have is refused
// (-3014), never read; a trap that a procedure forgets to close cannot return into a stale
// frame.
TEST(Interpreter, DamagedOperandsAreRefused) {
    Machine m;
    ASSERT_TRUE(m.Load(R"(
proc far_slot
    push_var 1000
    return
endproc
proc far_symbol
    call 0 9
    return
endproc
proc far_constant
    push_str 60000
    return
endproc
proc far_local
    push_local_ref 250
    return
endproc
proc open_trap
    trap_open
    push_short 3
    return
endproc
)"));
    for (const char* proc : {"far_slot", "far_symbol", "far_constant", "far_local"}) {
        EXPECT_EQ(m.Run(proc), kErrIllegalOpcode) << proc;
        EXPECT_EQ(m.in.frames.depth, 0) << proc;
    }
    // The return leaves the trap level open; closing it resumes the procedure after the trap.
    m.Run("open_trap");
    EXPECT_EQ(m.in.level_count, 1);
    m.in.PopInterpreterLevel();
    m.in.UnwindToLevelBase();
    EXPECT_EQ(m.in.frames.depth, 0);
}

TEST(Interpreter, InitialValuesOfGlobalsAndStatics) {
    Machine m;
    ASSERT_TRUE(m.Load("global kept = \"first\"\nglobal forced = \"first\"\n", "one"));
    ASSERT_TRUE(m.Load(R"(
global kept = "second"
global forced = force "second"
global text = "hello"
global number = 42
global nothing = empty
global list = array ( 10 "x" at 5 "five" )
global table = hash ( "k" "v" "n" array ( 1 2 ) )
global alias = ref text
global pointer = ref helper
static counter = 7
proc helper static
    push_short 11
    return
endproc
proc read_counter
    push_var counter
    return
endproc
proc call_pointer
    call_funcptr 0 pointer
    return
endproc
proc list_length
    push_var list
    length
    return
endproc
proc nested
    push_str "n"
    hash_ref table
    push_short 1
    element_ref
    return
endproc
)"));
    EXPECT_EQ(m.Global("kept"), "first");     // an existing global keeps its value
    EXPECT_EQ(m.Global("forced"), "second");  // unless the value is forced
    EXPECT_EQ(m.Global("text"), "hello");
    EXPECT_EQ(m.Global("number"), "42");
    EXPECT_EQ(m.Global("alias"), "hello");  // a reference to text's cell
    m.Run("read_counter");
    EXPECT_EQ(m.Text(kRcCell), "7");  // initial values are texts
    EXPECT_EQ(m.Run("call_pointer"), 11);
    EXPECT_EQ(m.Run("list_length"), 6);
    m.Run("nested");
    EXPECT_EQ(m.Text(kRcCell), "2");
}

}  // namespace
