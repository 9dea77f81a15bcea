/*
 * Keeps block images in a temporary file, each at a byte offset called its slot. TakeSlot proposes
 * a freed slot or the current end, and a successful write is what moves that end. Reads go through
 * a mapped view of the file that grows on demand, and fall back to a plain file read when the view
 * can't serve them. Two ends are kept: end_ is where new slots are placed, written_end_ bounds
 * what may be touched through the view. Create has to succeed before any slot is written or read.
 */
#include "engine/storage/spill_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/error_codes.h"
#include "common/file_errors.h"
#include "platform/os/os_file.h"
#include "platform/os/os_file_replace.h"
#include "platform/os/os_file_map.h"
#include "platform/os/os_path.h"
#include "platform/os/os_private_file.h"

namespace engine {

namespace {

constexpr int kMaxNumberedNames = 500;
constexpr size_t kMaxDirectory = 256;
// The view of the file grows by at least this much.
constexpr int64_t kViewStep = int64_t(64) << 20;
// Bytes between two prefetches: one cache line.
constexpr int64_t kPrefetchStride = 64;

// Creates "<dir>/$nrv.<n>" for the first n whose name is free; the handle or an error code.
int CreateNumbered(const std::string& dir, std::string* name) {
    std::string prefix = dir;
    // Both "/tmp" and "/tmp/" give names starting with "/tmp/$nrv.".
    if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    prefix += "$nrv.";
    const int fd = OsCreateUnderFreeName(
        [&prefix](int32_t n) { return prefix + std::to_string(n); }, kMaxNumberedNames, name);
    if (fd >= 0) return fd;
    if (fd == -EEXIST) return kErrReadingFile;  // every name is taken
    return MapErrno(-fd, kErrWritingFile);
}

}  // namespace

void SpillFile::SetDirectory(std::string_view directory) {
    directory_.assign(directory.substr(0, kMaxDirectory));
}

int SpillFile::Create() {
    if (created()) return 0;
    // Starting from an error sends an empty or relative directory straight to the private one
    // below; any failure in the configured directory ends up there too.
    int rc = kErrAccessDenied;
    if (!directory_.empty() && directory_[0] == '/') rc = CreateNumbered(directory_, &name_);
    if (rc < 0) {
        std::string private_dir;
        int dir_rc = OsPrivateTempDirectory(&private_dir);
        if (dir_rc < 0) return MapErrno(-dir_rc, kErrAccessDenied);
        rc = CreateNumbered(private_dir, &name_);
    }
    if (rc < 0) return rc;
    handle_ = rc;
    claim_.Claim(handle_, name_);
    end_ = 0;
    written_end_ = 0;
    free_slots_.clear();
    return 0;
}

// Taking the end reserves nothing: until a write there succeeds, a second call with no free slots
// returns the same offset.
int64_t SpillFile::TakeSlot() {
    if (free_slots_.empty()) return end_;
    int64_t slot = free_slots_.back();
    free_slots_.pop_back();
    return slot;
}

void SpillFile::Unused(int64_t slot) {
    // A slot equal to end_ was never written, so dropping it is enough; the next TakeSlot offers
    // it again.
    if (slot < end_) free_slots_.push_back(slot);
}

int SpillFile::Write(int64_t slot, const uint8_t* image, int32_t size) {
    // One call per image, at its slot: every eviction of a changed block writes one.
    int64_t put = OsWriteAt(handle_, image, size, slot);
    if (put < 0) return int(MapOsResult(put, kErrWritingFile));
    // A short write leaves both ends as they were, so the partial image is not counted as written.
    if (put != size) return kErrInsufficientDiskSpace;
    if (slot + size > end_) end_ = slot + size;
    if (slot + size > written_end_) written_end_ = slot + size;
    return 0;
}

int SpillFile::WriteRun(int64_t first, const OsPiece* images, int32_t count) {
    int64_t size = 0;
    for (int32_t i = 0; i < count; ++i) size += images[i].count;
    int64_t put = OsWritePiecesAt(handle_, images, count, first);
    if (put < 0) return int(MapOsResult(put, kErrWritingFile));
    if (put != size) return kErrInsufficientDiskSpace;
    if (first + size > end_) end_ = first + size;
    if (first + size > written_end_) written_end_ = first + size;
    return 0;
}

bool SpillFile::ViewCovers(int64_t end) {
    if (end <= view_.length) return true;
    // Grown in large steps, so that a spill file growing block by block is seldom remapped.
    const int64_t step = kViewStep;
    // With 130 MiB written and a 128 MiB view, rounding up gives 192 MiB and doubling 256 MiB, so
    // 256 MiB is mapped. The result covers `end` only because callers first check it against
    // written_end_.
    const int64_t wanted = std::max((written_end_ + step - 1) / step * step, 2 * view_.length);
    return OsMapFileView(handle_, wanted, &view_) == 0;
}

int SpillFile::Read(int64_t slot, uint8_t* image, int32_t size) {
    // Only written bytes are read through the view: past the file's end it has nothing.
    if (slot >= 0 && slot + size <= written_end_ && ViewCovers(slot + size) &&
        OsCopyFromFileView(view_, slot, image, size_t(size))) {
        return 0;
    }
    return ReadAlone(slot, image, size);
}

int SpillFile::ReadAlone(int64_t slot, uint8_t* image, int32_t size) {
    return OsReadAt(handle_, image, size, slot) == size ? 0 : kErrReadingFile;
}

void SpillFile::Prefetch(int64_t slot, int32_t from, int32_t count, bool once) const {
    const int64_t start = slot + from;
    const int64_t end = start + count;
    // A prefetch is only a hint, so it never grows the view; bytes not yet mapped are skipped.
    if (slot < 0 || end > written_end_ || end > view_.length) return;
    if (once) {
        for (int64_t at = start; at < end; at += kPrefetchStride)
            __builtin_prefetch(view_.base + at, 0, 0);
        return;
    }
    for (int64_t at = start; at < end; at += kPrefetchStride) __builtin_prefetch(view_.base + at);
}

int SpillFile::Scan(int64_t slot, int32_t from, int32_t count, OsViewScan scan, void* context) {
    const int64_t start = slot + from;
    const int64_t end = start + count;
    // Unlike Read there is no fallback to the file: -1 tells the caller that the view can't serve
    // this range.
    if (slot < 0 || from < 0 || count < 0 || end > written_end_ || !ViewCovers(end)) return -1;
    return OsScanFileView(view_, start, size_t(count), scan, context);
}

void SpillFile::FreeSlot(int64_t slot) {
    if (slot >= 0) free_slots_.push_back(slot);
}

void SpillFile::Delete() {
    if (handle_ < 0) return;
    OsClose(handle_);
    OsDeleteFile(name_.c_str());
    claim_.Release();
    handle_ = -1;
    name_.clear();
    end_ = 0;
    free_slots_.clear();
    written_end_ = 0;
    OsUnmapFileView(&view_);
}

const std::string& SpillFileName(const SpillFile& spill) {
    return spill.name_;
}

void SkipSpillFileTo(SpillFile& spill, int64_t end) {
    // written_end_ stays behind, so skipped bytes aren't read through the view until a later write
    // passes them.
    spill.end_ = end;
}

}  // namespace engine
