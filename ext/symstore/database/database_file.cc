/*
 * Takes a database file from create or open, through the write-back of cached blocks, to flush and
 * close, with the header object bound to block 0 in the cache. The cache writes through
 * WriteBlockRun, and the first such write puts the marker on disk. Flush and close run in a fixed
 * order: index positions into the cache, cache to the file, sync, marker cleared. write_failed_
 * ties these paths together: once set, block writes are refused and the marker is not cleared,
 * until the next create or open resets it.
 */
#include "ext/symstore/database/database_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/error_codes.h"
#include "common/file_io.h"
#include "ext/symstore/blocks/block_kind.h"
#include "ext/symstore/blocks/database_handle.h"
#include "ext/symstore/database/index_access.h"

using namespace ::common;
using namespace ::platform;

namespace symstore {

DatabaseFile::~DatabaseFile() {
    // Callers close first; a file left open is given up without writing.
    if (handle_ >= 0) Abandon(kOk);
}

// Returns `error` unchanged, so a failing step can end with "return Abandon(rc)". The table
// objects and the header drop their images before the cache that backs them is closed.
int DatabaseFile::Abandon(int error) {
    ClearTables();
    AttachImage(nullptr, 0);
    cache_.CloseCache(false);
    if (handle_ >= 0) NXFILECLOSE(handle_);
    handle_ = -1;
    return error;
}

// Goes straight to offset 0 of the file, around the cache. A short write counts as a failure.
int DatabaseFile::WriteHeaderBytes(const uint8_t* image) {
    return WriteFileAt(handle_, image, header::kSize, 0) == header::kSize ? kOk : kErrWritingFile;
}

int DatabaseFile::CreateDatabaseFile(const char* name, std::string_view application_type,
                                     int32_t block_size, int parameter_a, int parameter_b) {
    read_only_ = false;
    if (block_size < kMinBlockSize || block_size > kMaxBlockSize) return kErrDbBlockSize;
    // Checked before the file is touched: a refused create must not replace anything.
    int32_t pool_size = cache_.Pool().BlockSize();
    // A pool size of 0 passes with any block size; otherwise both must be equal.
    if (pool_size != 0 && pool_size != block_size) return kErrDbOpenBlockSize;
    SetFileName(name);
    std::vector<uint8_t> block(static_cast<size_t>(block_size));
    FormatNewDatabase(block.data(), application_type, block_size, parameter_a, parameter_b);
    int handle = CreateDatabaseHandle(name);
    if (handle < 0) return handle;
    handle_ = handle;
    int rc = cache_.InitCache(this, handle_, block_size, kCreateCacheSize);
    if (rc < 0) return Abandon(rc);
    marker_written_ = false;
    write_failed_ = false;
    // The whole of block 0, so that the file is as long as its file end says.
    if (WriteAll(handle_, block.data(), block_size) != 0) return Abandon(kErrWritingFile);
    rc = LoadRawBlockObject(cache_, 0);
    if (rc < 0) return Abandon(rc);
    KeepBlock(Block());
    return kOk;
}

int DatabaseFile::OpenDatabaseFile(const char* name, int32_t cache_size, bool read_only) {
    int handle = OpenDatabaseHandle(name, read_only);
    if (handle < 0) return handle;
    handle_ = handle;
    read_only_ = read_only;
    SetFileName(name);
    uint8_t work[header::kSize];
    // The cache cannot be set up before the block size is known, so the header is first read into
    // a local buffer and probed there.
    if (NXFILEREAD(handle_, work, header::kSize) != header::kSize) return Abandon(kErrDbMagic);
    HeaderBlock probe(work);
    if (!probe.HasMagic()) return Abandon(kErrDbMagic);
    if (probe.Version() > header::kFormatVersion) return Abandon(kErrDbVersion);
    if (probe.Marker() != 0) return Abandon(kErrDbCorrupt);
    if (probe.BlockSize() < kMinBlockSize) return Abandon(kErrDbHeaderInvalid);
    // With 8192-byte blocks the cache must be at least 4 * 8192 = 32768 bytes.
    if (cache_size < kMinCacheBlocks * probe.BlockSize()) return Abandon(kErrDbCacheTooSmall);
    int rc = cache_.InitCache(this, handle_, probe.BlockSize(), cache_size);
    if (rc < 0) return Abandon(rc);
    rc = LoadRawBlockObject(cache_, 0);
    if (rc < 0) return Abandon(rc);
    marker_written_ = false;
    write_failed_ = false;
    KeepBlock(Block());
    return kOk;
}

// marker_written_ limits this to one header write and sync per flush cycle: ClearMarkerOnDisk
// resets it, and the next block write sets the marker again.
int DatabaseFile::MarkOpenForWriting() {
    if (marker_written_) return kOk;
    SetMarker(1);
    // The marker must be on the device before any block it warns about.
    if (WriteHeaderBytes(ConstData()) < 0 || SyncFileData(handle_) < 0) {
        write_failed_ = true;
        return kErrWritingFile;
    }
    marker_written_ = true;
    return kOk;
}

int DatabaseFile::WriteBlock(const uint8_t* block, int32_t position) {
    return WriteBlockRun(&block, 1, position, BlockSize());
}

int DatabaseFile::WriteBlockRun(const uint8_t* const* blocks, int32_t count, int32_t position,
                                int32_t block_size) {
    if (read_only_) return kErrDbReadOnly;
    // After one failed write the file's contents are uncertain, so no later block is written over
    // them.
    if (write_failed_) return kErrWritingFile;
    int rc = MarkOpenForWriting();
    if (rc < 0) return rc;
    // Positions past the end leave a hole that reads as zeros, as the blocks in between are.
    constexpr int32_t kGroup = 16;
    // Each call takes at most 16 blocks. A run of 40 blocks of 8192 bytes goes out as 16, 16 and
    // 8, the second group starting 131072 bytes after `position`. The offset is computed in 64
    // bits because the product could overflow 32.
    for (int32_t first = 0; first < count; first += kGroup) {
        FilePiece pieces[kGroup];
        int32_t n = std::min(kGroup, count - first);
        for (int32_t i = 0; i < n; ++i) pieces[i] = {blocks[first + i], block_size};
        if (WritePiecesAt(handle_, pieces, n, int64_t{position} + int64_t{first} * block_size) !=
            0) {
            write_failed_ = true;
            return kErrWritingFile;
        }
    }
    return kOk;
}

int DatabaseFile::ClearMarkerOnDisk(uint8_t* image) {
    // Without this sync the cleared marker could reach the device before the blocks, and a crash
    // would then leave a damaged file that looks cleanly flushed.
    if (SyncFileData(handle_) < 0) {
        write_failed_ = true;
        return kErrWritingFile;
    }
    image[header::kMarker] = 0;
    if (WriteHeaderBytes(image) < 0) {
        write_failed_ = true;
        return kErrWritingFile;
    }
    marker_written_ = false;
    return kOk;
}

int DatabaseFile::WriteIndexPendingPositions() {
    int result = kOk;
    const Database db{this, &cache_};
    for (int32_t i = 0; i < LoadedTableSlots(); ++i) {
        TableObject* table = TableAt(i);
        int rc = table ? WriteTablePendingPositions(db, *table) : kOk;
        // A failing table does not stop the others; the first error is the one reported.
        if (rc < 0 && result == kOk) result = rc;
    }
    return result;
}

int DatabaseFile::FlushDatabaseFile() {
    if (read_only_ || handle_ < 0) return kOk;
    // Must come before the cache flush, which would otherwise miss the positions that this step
    // puts into the cache.
    int rc = WriteIndexPendingPositions();
    if (rc < 0) return rc;
    rc = cache_.FlushCache(true, false);
    if (rc < 0) return rc;
    // With no marker on disk there is nothing to clear, and after a failed write it has to stay.
    if (write_failed_ || !marker_written_) return kOk;
    return ClearMarkerOnDisk(Data());
}

int DatabaseFile::CloseDatabaseFile() {
    if (handle_ < 0) return kOk;
    const int pending_rc = read_only_ ? kOk : WriteIndexPendingPositions();
    ClearTables();  // the table objects let go of their blocks before the cache goes
    // The header needs its own copy of the image, because the marker is cleared only after the
    // cache, and block 0 with it, has gone.
    bool copied = DetachBlockObject() == kOk && PrivateSize() > 0;
    int rc = cache_.CloseCache(!read_only_);
    int marker_rc = kOk;
    if (copied && rc == kOk && !read_only_ && !write_failed_ && marker_written_)
        marker_rc = ClearMarkerOnDisk(Data());
    // The handle is closed whatever failed before; the earliest failure then decides the return
    // value.
    int close_rc = NXFILECLOSE(handle_);
    handle_ = -1;
    if (pending_rc < 0) return pending_rc;
    if (rc < 0) return rc;
    if (marker_rc < 0) return marker_rc;
    return close_rc < 0 ? close_rc : kOk;
}

// Reopens the file under its stored name. A switch to read-write that falls back to read-only
// still returns kOk, so the caller has to ask IsReadOnly() which mode it got.
int DatabaseFile::SetDatabaseReadOnly(bool read_only) {
    if (read_only == read_only_) return kOk;
    if (!read_only_) {
        // Pending data must go out while the handle can still write.
        int rc = FlushDatabaseFile();
        if (rc < 0) return rc;
    }
    int old_handle = handle_;
    cache_.CloseFileView();  // which would keep the file's lock past the close
    NXFILECLOSE(handle_);
    handle_ = -1;
    int handle = OpenDatabaseHandle(name_.c_str(), read_only);
    if (handle < 0 && !read_only) {
        // Someone else holds the file, or it is write-protected: stay read-only.
        handle = OpenDatabaseHandle(name_.c_str(), true);
        read_only = true;
    }
    // Neither mode could be opened: tables, header image and cache are given up and the object
    // ends closed.
    if (handle < 0) {
        ClearTables();
        AttachImage(nullptr, 0);
        int rc = cache_.CloseCache(false);
        return rc < 0 ? rc : handle;
    }
    handle_ = handle;
    read_only_ = read_only;
    marker_written_ = false;
    // The cache is not closed and set up again; it only swaps the old handle for the new one.
    cache_.SetCacheFileHandle(old_handle, handle_);
    return kOk;
}

}  // namespace symstore
