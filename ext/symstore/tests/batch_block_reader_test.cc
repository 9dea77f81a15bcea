// Reading blocks at scattered positions in one batch: every read lands in its own buffer with
// the file's bytes, a read past the file's end is reported as not done, and batches of any
// size up to the limit (one included) agree with positional reads.
#include "ext/symstore/blocks/batch_block_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "common/file_io.h"
#include "common/tests/temp_dir.h"
#include "ext/symstore/blocks/database_handle.h"

namespace symstore {
namespace {

constexpr int32_t kBlock = 512;
constexpr int32_t kFileBlocks = 64;

// Every byte of the file says where it lies.
uint8_t FileByte(int64_t offset) { return static_cast<uint8_t>(offset * 7 + offset / kBlock); }

TEST(BatchBlockReader, ScatteredBatchesReadWhatPositionalReadsRead) {
    TempDir dir;
    const std::string path = dir.File("blocks.db");
    const int handle = CreateDatabaseHandle(path.c_str());
    ASSERT_GE(handle, 0);
    std::vector<uint8_t> bytes(size_t(kFileBlocks) * kBlock);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = FileByte(int64_t(i));
    ASSERT_EQ(WriteAll(handle, bytes.data(), int32_t(bytes.size())), 0);

    BatchBlockReader reader;
    std::mt19937 random(5);
    std::vector<uint8_t> buffers(size_t(BatchBlockReader::kMaxBatch) * kBlock);
    for (int round = 0; round < 200; ++round) {
        const auto n = int32_t(1 + random() % BatchBlockReader::kMaxBatch);
        BatchBlockReader::Request requests[BatchBlockReader::kMaxBatch];
        std::fill(buffers.begin(), buffers.end(), uint8_t(0xEE));
        for (int32_t i = 0; i < n; ++i) {
            // Now and then a block past the file's end, or one that runs over it.
            const int64_t block = random() % (kFileBlocks + 2);
            const int64_t shift = random() % 8 == 0 ? kBlock / 2 : 0;
            requests[i] = {buffers.data() + size_t(i) * kBlock, block * kBlock + shift, kBlock,
                           true};
        }
        reader.ReadBlocks(handle, requests, n);
        for (int32_t i = 0; i < n; ++i) {
            const int64_t offset = requests[i].offset;
            const bool whole = offset + kBlock <= int64_t(bytes.size());
            ASSERT_EQ(requests[i].done, whole) << "round " << round << " offset " << offset;
            if (!whole) continue;
            ASSERT_EQ(std::memcmp(requests[i].into, bytes.data() + offset, kBlock), 0)
                << "round " << round << " offset " << offset;
        }
    }
    NXFILECLOSE(handle);
}

}  // namespace
}  // namespace symstore
