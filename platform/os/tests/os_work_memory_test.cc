#include "platform/os/os_work_memory.h"

#include <cstdint>
#include <cstring>

#include "gtest/gtest.h"

namespace platform {

namespace {

// Every byte asked for is there, zero-filled and writable, across the sizes that take whole
// pages and those that take whole huge pages; those start on a huge page's boundary.
TEST(OsWorkMemory, GivesZeroFilledWritableMemoryOfEverySize) {
    const size_t huge = size_t(2) << 20;
    for (size_t bytes : {size_t(1), size_t(4095), size_t(4097), huge - 1, huge, huge + 1,
                         5 * huge + 12345}) {
        auto* memory = static_cast<uint8_t*>(OsMapWorkMemory(bytes));
        ASSERT_NE(memory, nullptr) << bytes;
        if (bytes >= huge) {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(memory) % huge, 0u) << bytes;
        }
        size_t nonzero = 0;
        for (size_t i = 0; i < bytes; ++i) nonzero += memory[i] != 0;
        EXPECT_EQ(nonzero, 0u) << bytes;
        std::memset(memory, 0xA5, bytes);
        EXPECT_EQ(memory[bytes - 1], 0xA5);
        OsUnmapWorkMemory(memory, bytes);
    }
    OsUnmapWorkMemory(nullptr, 100);
}

}  // namespace

}  // namespace platform
