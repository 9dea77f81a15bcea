// SpillFile: the one file into which the block cache writes block images that would otherwise
// be lost when their node is evicted. It exists from the first eviction that must write until
// Delete() at the end of the run.
//
// Layout: a sequence of slots of one image each (block_image.h), at offsets that are multiples
// of the slot size; offsets are 64-bit, so the file may pass 2 GiB. Freed slots are remembered
// here in memory (not in the file) and reused, most recently freed first, before the file
// grows. The file is never shrunk.
//
// Reading back: slots are read through a read-only view of the file in memory (os_file_map.h),
// so a block comes straight from the page cache with one copy and no system call; a walk that
// reads back thousands of blocks would otherwise spend most of its time in read calls. The view
// covers what has been written and grows when a read needs more; when it cannot be made, or a
// page of it cannot be read, the slot is read with a system call instead, which reports the
// failure. A block read on its own, not one of a walk's, is read with one call (ReadAlone).
//
// Writing: one call per image at its slot, or one call for a run of images at consecutive new
// slots at the end (WriteRun).
//
// Name and place: "$nrv." followed by the first free number 0..499, in the configured spill
// directory when one is set and usable, else in the per-user temporary directory; always
// created new, private (mode 0600), never through a symbolic link.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/engine_namespace.h"
#include "platform/os/os_file.h"
#include "platform/os/os_file_map.h"
#include "platform/os/os_temp_claim.h"

namespace engine {

class SpillFile {
  public:
    SpillFile() = default;
    SpillFile(const SpillFile&) = delete;
    SpillFile& operator=(const SpillFile&) = delete;
    ~SpillFile() { Delete(); }

    // The configured directory (empty = none); cut to 256 bytes.
    void SetDirectory(std::string_view directory);
    const std::string& directory() const { return directory_; }

    bool created() const { return handle_ >= 0; }
    int64_t end() const { return end_; }
    const std::vector<int64_t>& free_slots() const { return free_slots_; }

    // Creates the file; 0 or an error code (-5 "Access denied" and the like, -33 when all 500
    // names are taken).
    int Create();

    // Offset for a new image: the most recently freed slot, else the end of the file. The slot
    // is the caller's once Write succeeds; after a failed Write it goes back with Unused().
    int64_t TakeSlot();
    void Unused(int64_t slot);

    // Writes `size` bytes at `slot`; 0, or the error code (-34, -36 "Insufficient disk space"
    // for a short write, ...). Success moves the end past the slot.
    int Write(int64_t slot, const uint8_t* image, int32_t size);
    // Writes the images of consecutive new slots from `first` (the file's end) in one call;
    // 0 or the error code, as Write. Success moves the end past the last one.
    int WriteRun(int64_t first, const OsPiece* images, int32_t count);
    // Reads `size` bytes; 0, or -33 "Error reading file" (also for a short read).
    int Read(int64_t slot, uint8_t* image, int32_t size);
    // As Read, with one read call and not through the view: for a block read on its own (a
    // jump), where the view's page faults would map the pages around the slot, of other
    // blocks, and cost several times the call.
    int ReadAlone(int64_t slot, uint8_t* image, int32_t size);

    // Asks the memory for bytes [from, from + count) of the slot's image in the view, when the
    // view already covers them: a hint that starts a later Read early. Never faults. `once`:
    // for bytes read once and then left (a scan), which need not displace what the processor's
    // caches hold.
    void Prefetch(int64_t slot, int32_t from, int32_t count, bool once = false) const;

    // Runs `scan` over bytes [from, from + count) of the slot's image where they lie in the
    // view, under the view's guard (os_file_map.h says what `scan` may do): its answer, or -1
    // when the view does not cover them or a page of them cannot be read (a Read of them then
    // reports the failure).
    int Scan(int64_t slot, int32_t from, int32_t count, OsViewScan scan, void* context);

    void FreeSlot(int64_t slot);

    // Closes and removes the file; the spill state starts over.
    void Delete();

  private:
    // The test-support header (testing/spill_file_testing.h) reads the name and moves the end.
    friend const std::string& SpillFileName(const SpillFile& spill);
    friend void SkipSpillFileTo(SpillFile& spill, int64_t end);

    // Makes the view cover [0, end); false when it cannot.
    bool ViewCovers(int64_t end);

    std::string directory_;
    std::string name_;
    int handle_ = -1;
    int64_t end_ = 0;
    std::vector<int64_t> free_slots_;
    int64_t written_end_ = 0;  // the end of the bytes written so far: what the file holds
    OsFileView view_;
    OsTempFileClaim claim_;  // so that a killed editor's spill file is removed at the next start
};

}  // namespace engine
