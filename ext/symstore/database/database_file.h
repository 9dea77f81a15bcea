// DatabaseFile: one open database, its header (the object itself, bound to block 0), its block
// cache and its file handle. It creates and opens files, writes cached blocks back, keeps the
// open-for-writing marker, flushes, closes and switches between read-only and read-write.
//
// States and the function that performs each transition:
//   closed (handle -1) --CreateDatabaseFile / OpenDatabaseFile--> open read-write or read-only
//   read-write <--SetDatabaseReadOnly--> read-only
//   open --CloseDatabaseFile--> closed
//
// The open-for-writing marker (header byte 47) tells a cleanly flushed file from one that was
// written and then abandoned. While read-write: marker clear on disk --first WriteBlock-->
// marker set on disk (and synced, before any block follows it) --flush or close--> blocks
// written, synced, and only then the marker cleared. Every write is checked: after a failed
// write the marker stays set, so the file opens with -3903 until it is repaired. A process
// killed between the first block write and the flush leaves the marker set as well.
//
// Locks: a read-write open holds an exclusive advisory lock on the file, a read-only one a
// shared lock; a conflicting open fails with -5 (database_handle.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ext/symstore/blocks/block_cache.h"
#include "ext/symstore/database/database_header.h"

namespace symstore {

// Cache sizes: the one used while creating, and the smallest an open accepts (in blocks).
inline constexpr int32_t kCreateCacheSize = 2 * 1024 * 1024;
inline constexpr int32_t kMinCacheBlocks = 4;

class DatabaseFile : public HeaderBlock, public BlockWriter {
public:
    explicit DatabaseFile(NodePool& pool = ProcessNodePool()) : cache_(pool) {}
    ~DatabaseFile() override;
    DatabaseFile(const DatabaseFile&) = delete;
    DatabaseFile& operator=(const DatabaseFile&) = delete;

    // A new file (created or replaced) with block size B (512..65535, else -3913), left open
    // read-write. -3944 when the process's cache holds blocks of another size; file errors and
    // -34 for a failed write pass through.
    int CreateDatabaseFile(const char* name, std::string_view application_type,
                           int32_t block_size, int parameter_a, int parameter_b);
    // An existing file: -3906 short header or wrong magic, -3905 newer version, -3903 marker
    // set, -3956 cache below four blocks, -3944 another cache block size, a header error, or
    // the open's error (-2 missing, -5 locked).
    int OpenDatabaseFile(const char* name, int32_t cache_size, bool read_only);
    int FlushDatabaseFile();
    int CloseDatabaseFile();
    int SetDatabaseReadOnly(bool read_only);
    // The cache's write-back: -3942 when read-only, -34 for a failed write. A run goes out in
    // one positional write.
    int WriteBlock(const uint8_t* block, int32_t position) override;
    int WriteBlockRun(const uint8_t* const* blocks, int32_t count, int32_t position,
                      int32_t block_size) override;

    void SetFileName(const char* name) { name_ = name ? name : ""; }
    const std::string& FileName() const { return name_; }
    bool IsReadOnly() const { return read_only_; }
    bool IsOpen() const { return handle_ >= 0; }
    DatabaseCache& Cache() { return cache_; }
    void* ApplicationData() const { return application_data_; }
    void SetApplicationData(void* data) { application_data_ = data; }

    // What the tables' indexes hold back in memory goes into the cache (index_access.h).
    int WriteIndexPendingPositions();

private:
    int MarkOpenForWriting();
    // Syncs the blocks written so far and then clears the marker on disk, from `image` (the
    // header's 512 bytes).
    int ClearMarkerOnDisk(uint8_t* image);
    int WriteHeaderBytes(const uint8_t* image);
    // Undoes a failed create or open: the cache without writing, then the file.
    int Abandon(int error);

    bool marker_written_ = false;
    bool write_failed_ = false;
    DatabaseCache cache_;
    std::string name_;
    bool read_only_ = false;
    int handle_ = -1;
    void* application_data_ = nullptr;
};

}  // namespace symstore
