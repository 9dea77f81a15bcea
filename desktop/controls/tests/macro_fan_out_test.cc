// Messages handed to macros by name prefix: every procedure of the prefix is called in turn
// with the message number and the window and parameters as text, until one claims the message
// (value cell 2 set); its rc is the reply.
#include "desktop/controls/macro_fan_out.h"

#include <gtest/gtest.h>

#include "desktop/frontend/input/drop_files.h"
#include "engine/editing/macro_services.h"
#include "engine/macro/builtins/values/names_builtins.h"
#include "engine/macro/core/interpreter_services.h"
#include "engine/macro/exports/variable_api.h"
#include "tools/nxtw/tests/machine.h"
#include "winsys/base/drag.h"

namespace desktop {

namespace {

// "first" notes the message number and leaves the message; "second" claims it and replies with
// mp1 (which it receives as text) as its result, which lands in rc.
constexpr const char* kDropMacros = R"(
global rc
global handled
global seen
proc _os2drop_first params 4
body
    push_var 0
    store seen
    push_short 0
    return
endproc
proc _os2drop_second params 4
body
    push_short 1
    store handled
    push_var 2
    return
endproc
proc _other params 4
body
    push_short 1
    store handled
    return
endproc
)";

TEST(MacroFanOut, ProceduresOfThePrefixAreCalledUntilOneClaimsTheMessage) {
    Machine m;
    ASSERT_TRUE(m.Load(kDropMacros));
    const int32_t handled_index =
        FindNameBytes(&m.memory.names, "handled", 7, kNameGlobal);
    ASSERT_GT(handled_index, 0);
    if (GlobalVariableCell(&m.memory.vm, &m.memory.names, handled_index) != 2) {
        GTEST_SKIP() << "the listing's first global is not value cell 2 here";
    }
    int32_t reply = -1;
    EXPECT_EQ(CallMacrosByPrefix(m.in, kDropMacroPrefix, 7, 815, 42, 9, &reply), 1);
    EXPECT_EQ(m.Global("seen"), "815");  // the first one ran too
    EXPECT_EQ(reply, 42);                 // mp1 as text, returned through rc
    // Not claimed by anyone ("_other" does not match): 0 and the reply untouched.
    reply = -1;
    EXPECT_EQ(CallMacrosByPrefix(m.in, "_os2drop_first", 7, 814, 42, 9, &reply), 0);
    EXPECT_EQ(reply, -1);
    EXPECT_EQ(m.Global("seen"), "814");
    EXPECT_EQ(CallMacrosByPrefix(m.in, kDdeMacroPrefix, 7, 815, 42, 9, &reply), 0);
}

// The main frame's drag messages reach the "_os2drop_..." procedures of the interpreter the
// engine runs on before the drop layer: one that claims a message answers it; when none does,
// the drop layer answers (a drag it cannot read is refused).
TEST(MacroFanOut, TheMainFramesDragMessagesReachTheMacrosFirst) {
    constexpr const char* kOnlyLooking = R"(
global rc
global handled
global seen
proc _os2drop_look params 4
body
    push_var 0
    store seen
    push_short 0
    return
endproc
)";
    const DragMessageMacros before = SetDragMessageMacros(&DragMessageToMacros);
    for (const bool claimed : {true, false}) {
        SCOPED_TRACE(claimed ? "claimed" : "only looked at");
        Machine m;
        ASSERT_TRUE(m.Load(claimed ? kDropMacros : kOnlyLooking));
        const int32_t handled_index = FindNameBytes(&m.memory.names, "handled", 7, kNameGlobal);
        ASSERT_GT(handled_index, 0);
        if (GlobalVariableCell(&m.memory.vm, &m.memory.names, handled_index) != 2) {
            GTEST_SKIP() << "the listing's first global is not value cell 2 here";
        }
        InterpreterServices services(&m.in);
        MacroServices* const previous = InstallMacroServices(&services);
        const winsys::MResult answer = OfferDragMessage(7, winsys::DM_DRAGOVER, 42, 9);
        InstallMacroServices(previous);
        EXPECT_EQ(m.Global("seen"), std::to_string(winsys::DM_DRAGOVER));
        EXPECT_EQ(answer, claimed ? winsys::MResult(42) : winsys::MResult(winsys::DOR_NEVERDROP));
    }
    SetDragMessageMacros(before);
}

}  // namespace

}  // namespace desktop
