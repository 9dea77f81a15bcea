// Where a database's dirty blocks go back to: the open database file (or a test's stand-in).
#pragma once

#include <cstdint>

namespace symstore {

class BlockWriter {
public:
    // Writes the `block_size` bytes at `block` to the file at `position`: 0 or an error code.
    virtual int WriteBlock(const uint8_t* block, int32_t position) = 0;
    // Writes `count` blocks that follow each other in the file, the first at `position`: 0 when
    // all of them were written, else an error code (some may have been written). One block at
    // a time unless the writer can do better.
    virtual int WriteBlockRun(const uint8_t* const* blocks, int32_t count, int32_t position,
                              int32_t block_size) {
        for (int32_t i = 0; i < count; ++i)
            if (int rc = WriteBlock(blocks[i], position + i * block_size); rc < 0) return rc;
        return 0;
    }

protected:
    ~BlockWriter() = default;
};

}  // namespace symstore
