// The engine's block heap made afresh takes the modal state with it: a result handle kept
// from the old heap would name the first block of the new one.
#include "engine/editing/records/engine_block_heap.h"

#include <gtest/gtest.h>

#include <string>

#include "common/block_heap.h"
#include "engine/editing/records/modal_state.h"

namespace engine {

namespace {

TEST(EngineBlockHeap, AModalResultFromTheOldHeapNeverReachesANewBlock) {
    ASSERT_EQ(InitEngineBlockHeap(20, 2), 0);
    ASSERT_EQ(SetModalResult("from the old heap"), 0);
    SetCurrentModalFormId(7);
    ASSERT_EQ(InitEngineBlockHeap(20, 2), 0);
    EXPECT_EQ(CurrentModalFormId(), 0);
    EXPECT_EQ(ModalResult(), "");
    // The new heap's first handle is the one the old result had.
    const int32_t other = AllocBlock("kept", 4, 0, 0);
    ASSERT_NE(other, 0);
    EXPECT_EQ(ModalResult(), "");
    EXPECT_EQ(SetModalResult("new"), 0);
    EXPECT_EQ(ModalResult(), "new");
    EXPECT_EQ(std::string(GetBlockData(other), 4), "kept");
    ResetModalState();
    FreeBlockHandle(other);
}

}  // namespace

}  // namespace engine
