// A call cell keeps the target it found for its site until the names table says that targets
// may have moved: each change below comes between two calls through the same site, and the
// second call must reach the procedure as it is now (never the old code, and never an image
// that has been freed: the sanitizer build reports any read of one).
#include <gtest/gtest.h>

#include "common/error_codes.h"
#include "engine/macro/modules/dll_registry.h"
#include "engine/macro/modules/module_cache.h"
#include "engine/macro/testing/module_cache_testing.h"
#include "machine.h"

using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

int SevenFromALibrary() {
    return 7;
}

class CallSiteTargets : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(m_.Load(R"(
extern leaf
proc call_leaf
    call 0 leaf
    return
endproc
proc twice
    call 0 local
    drop
    call 0 local
    return
endproc
proc local static
    push_short 5
    return
endproc
)",
                            "driver"));
        driver_ = m_.module;
        call_leaf_ = m_.assembly.procedures.at("call_leaf");
        twice_ = m_.assembly.procedures.at("twice");
    }

    // Runs a procedure of the driver from outside p-code; rc as an integer.
    int32_t RunDriver(int32_t offset) {
        ModuleImage* image = m_.in.ModuleData(driver_);
        if (image == nullptr) return -99999;
        if (m_.in.EnterProcedure(0, offset, image, 1) == 0) m_.in.RunMacroLoop(false);
        return m_.Rc();
    }
    int32_t CallLeaf() { return RunDriver(call_leaf_); }

    // Loads a module whose procedure leaf returns `value`; its names index.
    int32_t LoadLeaf(int32_t value, const char* name) {
        const std::string listing =
            "proc leaf\n push_short " + std::to_string(value) + "\n return\nendproc\n";
        EXPECT_TRUE(m_.Load(listing, name));
        return m_.module;
    }

    Machine m_;
    int32_t driver_ = 0;
    int32_t call_leaf_ = 0;
    int32_t twice_ = 0;
};

TEST_F(CallSiteTargets, AProcedureDefinedAtRunTimeIsCalledOnceItExists) {
    EXPECT_EQ(CallLeaf(), kErrProcedureNotFound);
    LoadLeaf(1, "a");
    EXPECT_EQ(CallLeaf(), 1);
}

TEST_F(CallSiteTargets, AProcedureTakenOverByAnotherModuleRunsItsNewCode) {
    LoadLeaf(1, "a");
    EXPECT_EQ(CallLeaf(), 1);
    LoadLeaf(2, "b");
    EXPECT_EQ(CallLeaf(), 2);
}

TEST_F(CallSiteTargets, AnUnloadedProcedureIsNotFoundAndALoadedOneAgainIs) {
    const int32_t a = LoadLeaf(1, "a");
    EXPECT_EQ(CallLeaf(), 1);
    ASSERT_EQ(UnloadModule(m_.in, a), 0);
    EXPECT_EQ(CallLeaf(), kErrProcedureNotFound);
    // A new image may well take the freed one's place.
    LoadLeaf(3, "c");
    EXPECT_EQ(CallLeaf(), 3);
}

TEST_F(CallSiteTargets, AModuleWhoseImageWasDroppedIsNotCalledThere) {
    const int32_t a = LoadLeaf(1, "a");
    EXPECT_EQ(CallLeaf(), 1);
    // No state file to page it in from again: the call fails instead of running freed code.
    EvictEntry(m_.in, a);
    EXPECT_NE(CallLeaf(), 1);
}

TEST_F(CallSiteTargets, AProcedureBoundToALibraryFunctionCallsTheFunction) {
    LoadLeaf(1, "a");
    EXPECT_EQ(CallLeaf(), 1);
    ASSERT_EQ(
        NXLIBEXPORT(m_.in, "int leaf()", nullptr, 0, reinterpret_cast<void*>(&SevenFromALibrary)),
        0);
    EXPECT_EQ(CallLeaf(), 7);
}

TEST_F(CallSiteTargets, ModuleLocalCallsKeepTheirTargetAcrossRuns) {
    EXPECT_EQ(RunDriver(twice_), 5);
    EXPECT_EQ(RunDriver(twice_), 5);
}

}  // namespace
