// A database for tests: block 0 of a new file written to a private directory, the file opened
// read-write, a cache on a node pool of the test's own (so each test may pick its block size),
// and the header loaded from block 0 and kept. Blocks are written back through this object,
// which can be told to fail from a given write on.
#pragma once

#include <string>
#include <vector>

#include "common/file_io.h"
#include "common/tests/temp_dir.h"
#include "ext/symstore/blocks/block_cache.h"
#include "ext/symstore/blocks/database_handle.h"
#include "ext/symstore/database/database_header.h"

namespace symstore {
using namespace ::common;
using namespace ::platform;

class TestDatabase : public BlockWriter {
public:
    explicit TestDatabase(int32_t block_size = 8192, int32_t cache_size = 4 << 20)
        : block_size_(block_size), cache_(pool_) {
        path_ = dir_.File("test.db");
        std::vector<uint8_t> block(static_cast<size_t>(block_size));
        FormatNewDatabase(block.data(), "TEST_DATABASE", block_size, 0, 0);
        handle_ = CreateDatabaseHandle(path_.c_str());
        if (handle_ >= 0) WriteAll(handle_, block.data(), block_size);
        init_result_ = cache_.InitCache(this, handle_, block_size, cache_size);
        if (init_result_ == 0) init_result_ = header_.LoadRawBlockObject(cache_, 0);
        KeepBlock(header_.Block());
    }

    ~TestDatabase() {
        header_.ClearTables();
        header_.AttachImage(nullptr, 0);  // every object lets go before the nodes go
        cache_.CloseCache(false);
        if (handle_ >= 0) NXFILECLOSE(handle_);
    }

    int WriteBlock(const uint8_t* block, int32_t position) override {
        ++writes_;
        if (fail_from_write_ > 0 && writes_ >= fail_from_write_) return -34;
        if (NXFILESEEK(handle_, position, 0) != position) return -33;
        return WriteAll(handle_, block, block_size_);
    }

    std::vector<uint8_t> FileBytes() const {
        std::vector<uint8_t> bytes(static_cast<size_t>(NXFILESEEK(handle_, 0, 2)));
        NXFILESEEK(handle_, 0, 0);
        NXFILEREAD(handle_, bytes.data(), static_cast<int32_t>(bytes.size()));
        return bytes;
    }

    void CloseHandle() {
        cache_.CloseFileView();  // as a database lets go of it before its handle closes
        if (handle_ >= 0) NXFILECLOSE(handle_);
        handle_ = -1;
    }

    int InitResult() const { return init_result_; }
    HeaderBlock& Header() { return header_; }
    DatabaseCache& Cache() { return cache_; }
    NodePool& Pool() { return pool_; }
    int32_t BlockSize() const { return block_size_; }
    const std::string& Path() const { return path_; }
    int Handle() const { return handle_; }
    int Writes() const { return writes_; }
    void FailFromWrite(int n) { fail_from_write_ = writes_ + n; }

private:
    TempDir dir_;
    std::string path_;
    int32_t block_size_;
    NodePool pool_;
    DatabaseCache cache_;
    HeaderBlock header_;
    int handle_ = -1;
    int init_result_ = -1;
    int writes_ = 0;
    int fail_from_write_ = 0;
};

}  // namespace symstore
