// The names table asks the loaded modules what they define and use: purging unused names and
// deleting names keep what a module links to.
#include <gtest/gtest.h>

#include "machine.h"

namespace {

constexpr const char* kUser = R"(
global kept
extern elsewhere
proc purge
    push_short 0
    purge_names 1
    push_short 1
    return
endproc
proc calls_elsewhere
    call 0 elsewhere
    return
endproc
)";

TEST(ModuleNames, PurgeAndDeleteKeepWhatLoadedModulesUse) {
    Machine m;
    NamesTable* names = &m.memory.names;
    auto find = [&](std::string_view name, uint32_t kind) {
        return FindNameBytes(names, name.data(), int32_t(name.size()), kind);
    };
    // Made outside any module: a global and a procedure that no module defines or uses.
    const int32_t stray = CreateGlobalVariable(m.in, "stray");
    ASSERT_GT(stray, 0);
    const int32_t stray_slot = int32_t(GetNameEntry(names, stray)->data);
    NameEntry orphan;
    orphan.kind = kNameProcedure;
    ASSERT_GT(AddNameEntryBytes(names, "orphan", 6, orphan, nullptr, -1), 0);
    ASSERT_TRUE(m.Load(kUser));

    const int32_t kept = find("kept", kNameGlobal);
    const int32_t elsewhere = find("elsewhere", kNameProcedure);
    ASSERT_GT(kept, 0);
    ASSERT_GT(elsewhere, 0);
    // Without force, what a module links to stays: the global and the procedure it calls.
    EXPECT_EQ(DeleteNameEntry(names, kept, false), 0);
    EXPECT_EQ(DeleteNameEntry(names, elsewhere, false), 0);

    EXPECT_EQ(m.Run("purge"), 1);
    EXPECT_EQ(find("stray", kNameGlobal), 0);
    EXPECT_EQ(find("orphan", kNameProcedure), 0);
    // The stray global's slot went back to the global-cell table's free list.
    EXPECT_EQ(m.memory.vm.globals.free_head, stray_slot);
    EXPECT_EQ(find("kept", kNameGlobal), kept);
    EXPECT_EQ(find("elsewhere", kNameProcedure), elsewhere);
    EXPECT_GT(find("purge", kNameProcedure), 0);
    EXPECT_GT(find("calls-elsewhere", kNameProcedure), 0);
    EXPECT_GT(find("rc", kNameGlobal), 0);
}

}  // namespace
