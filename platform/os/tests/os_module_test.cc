/*
 * Loads a system library, looks up entries by name and checks which addresses belong to it, then
 * checks that unusable paths give null. Each successful load is paired with an unload, and entries
 * are used only between the two.
 */
#include "platform/os/os_module.h"

#include <gtest/gtest.h>

namespace platform {

namespace {

int FunctionOfThisProgram() { return 7; }

// The maths library is part of every C library installation, so it stands for any module.
constexpr const char* kSystemModule = "libm.so.6";

TEST(OsModule, EntriesOfALoadedModuleLieInItAndNowhereElse) {
    for (const bool global : {false, true}) {
        void* module = OsLoadModule(kSystemModule, global);
        ASSERT_NE(module, nullptr) << "global " << global;
        void* entry = OsModuleEntry(module, "cos");
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(reinterpret_cast<double (*)(double)>(entry)(0.0), 1.0);
        EXPECT_TRUE(OsModuleHoldsAddress(module, entry));
        // This function is linked into the test program, so its address must fall outside the
        // library.
        EXPECT_FALSE(OsModuleHoldsAddress(module, reinterpret_cast<void*>(&FunctionOfThisProgram)));
        EXPECT_EQ(OsModuleEntry(module, "COS"), nullptr) << "entry names are case-sensitive";
        EXPECT_EQ(OsModuleEntry(module, "no_such_entry_anywhere"), nullptr);
        OsUnloadModule(module);
    }
    EXPECT_EQ(FunctionOfThisProgram(), 7);
}

TEST(OsModule, AMissingOrForeignFileLoadsNothing) {
    EXPECT_EQ(OsLoadModule("/nonexistent/libnothing.so", false), nullptr);
    // This path exists but is no shared library, unlike the missing one above.
    EXPECT_EQ(OsLoadModule("/dev/null", true), nullptr);
}

}  // namespace

}  // namespace platform
