// What loading checks: calls against the procedures they reach (posted once, the module still
// loads), modules with defmain, and a module file's event tables merged into existing ones.
#include <gtest/gtest.h>

#include "common/error_codes.h"
#include "engine/macro/modules/event_table.h"
#include "machine.h"

using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

// Listings are loaded one after another into the same machine, and the tests look at what each
// load leaves behind: warnings in the scripted host, the module list and the names table. The
// order matters, since a later module is checked against, or merged into, what an earlier one
// defined. A call that does not fit its procedure only adds a warning and the load succeeds, while
// a module with defmain makes the load fail.
TEST(ModuleLinkChecks, ACallWithTooFewArgumentsIsPostedOncePerModule) {
    Machine m;
    ASSERT_TRUE(m.Load(R"(
listing 1
proc needs_two params 2
    return
endproc
proc needs_value params 1 copyin 1
    return
endproc
)",
                       "lib.ex"));
    // The caller procedure never makes the call. The argument count on the extern line, 1 against
    // the 2 parameters of needs_two, is enough for the warning.
    ASSERT_TRUE(m.Load(R"(
listing 1
extern needs_two 1
proc caller
    return
endproc
)",
                       "user.ex"));
    ASSERT_EQ(m.host.warnings.size(), 1u);
    EXPECT_NE(m.host.warnings[0].find("'user.ex' contains a call to 'needs_two'"),
              std::string::npos)
        << m.host.warnings[0];
    // One argument is enough in number here, so this warning is about the other rule: the
    // parameter is declared copyin and the extern line marks the argument.
    ASSERT_TRUE(m.Load("listing 1\nextern needs_value 1 1\n", "other.ex"));
    ASSERT_EQ(m.host.warnings.size(), 2u);
    EXPECT_NE(m.host.warnings[1].find("uninitialized variable"), std::string::npos);
    ASSERT_TRUE(m.Load("listing 1\nextern needs_two 2\n", "fine.ex"));
    // Two arguments satisfy needs_two, so the count stays where the previous load left it.
    EXPECT_EQ(m.host.warnings.size(), 2u);
}

TEST(ModuleLinkChecks, AModuleWithDefmainIsRefused) {
    Machine m;
    const char* listing = "listing 1\nentry defmain main\nproc main\n    return\nendproc\n";
    EXPECT_FALSE(m.Load(listing, "main.ex"));
    // The refused module must not stay in the module list either.
    EXPECT_EQ(FindModuleIndex(m.in, "main.ex"), kErrFileNotFound);
}

TEST(ModuleLinkChecks, EventTablesMergeIntoExistingOnes) {
    Machine m;
    ASSERT_TRUE(m.Load(R"(
listing 1
proc first command
    return
endproc
events "keys" 65 first 66 first 67 first
)",
                       "a.ex"));
    // Both indexes are taken before the second load and used after it, so the checks below also
    // show that the existing table was changed in place.
    const int32_t keys = FindNameBytes(&m.memory.names, "keys", 4, kNameEventTable);
    const int32_t first = FindNameBytes(&m.memory.names, "first", 5, kNameCommand);
    ASSERT_TRUE(m.Load(R"(
listing 1
events "keys" parent "default-keys" 66 unbind 68 "later_cmd" 69 "pfx:c-x"
)",
                       "b.ex"));
    EXPECT_EQ(NXEVENTTABINDEX(&m.memory.names, keys, keys, 65, false), first);  // left alone
    // The first module bound 66, and the unbind in the second one takes that binding away again.
    EXPECT_EQ(NXEVENTTABINDEX(&m.memory.names, keys, keys, 66, false), 0);      // unbound
    EXPECT_EQ(NXEVENTTABINDEX(&m.memory.names, keys, keys, 67, false), first);
    // Names the module file introduces: a command without definition, a prefix table and the
    // parent, both created empty.
    const int32_t later = FindNameBytes(&m.memory.names, "later_cmd", 9, kNameCommand);
    // Index 0 means not found, and a lookup of an unbound key also gives 0. Without this check the
    // comparison below could pass with both sides 0.
    ASSERT_GT(later, 0);
    EXPECT_EQ(NXEVENTTABINDEX(&m.memory.names, keys, keys, 68, false), later);
    const int32_t prefix = FindNameBytes(&m.memory.names, "pfx:c-x", 7, kNameEventTable);
    ASSERT_GT(prefix, 0);
    EXPECT_EQ(NXEVENTTABINDEX(&m.memory.names, keys, keys, 69, false), prefix);
    const int32_t parent = FindNameBytes(&m.memory.names, "default-keys", 12, kNameEventTable);
    ASSERT_GT(parent, 0);
    EXPECT_EQ(GetSetEventTableParent(&m.memory.names, keys, 0, false), parent);
    EXPECT_TRUE(m.memory.names.entries[keys].state & kEntryMemoryOnly);
}

}  // namespace
