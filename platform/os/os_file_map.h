// Read-only views of an open file through the virtual memory: the file's bytes are read straight
// from the page cache, without a system call or a copy into a buffer of the caller's.
//
// A view covers bytes [0, length) of the file. Writes to the file through its descriptor show
// in the view at once (one page cache). The view may reach past the file's end; bytes there
// must not be read. A byte whose page cannot be brought in (the file was cut short behind the
// caller's back, or the device failed) is reported by OsCopyFromFileView or OsScanFileView instead
// of ending the process: read a view only through them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

struct OsFileView {
    const uint8_t* base = nullptr;
    int64_t length = 0;
};

// Makes `view` cover the first `length` bytes of the file open on `fd`: a new view, or the
// view grown in place or moved (its pages stay mapped; earlier addresses become invalid).
// 0 or -errno; on failure the view is as it was.
int OsMapFileView(int fd, int64_t length, OsFileView* view);

// Ends the view.
void OsUnmapFileView(OsFileView* view);

// Copies `count` bytes at `offset` of the view to `out`: true, or false when a page of them
// could not be read (`out` then holds part of them).
bool OsCopyFromFileView(const OsFileView& view, int64_t offset, void* out, size_t count);

// Runs `scan(context, bytes, count)` over `count` bytes at `offset` of the view and answers what
// it answers (which must not be negative), or -1 when they lie outside the view or a page of
// them could not be read: the scan is then left where the fault stopped it. A fault jumps out
// of `scan`, so it must only read and compute: no allocation, no lock, nothing with a
// destructor, no call that may do these.
using OsViewScan = int (*)(void* context, const uint8_t* bytes, size_t count);
int OsScanFileView(const OsFileView& view, int64_t offset, size_t count, OsViewScan scan,
                   void* context);

}  // namespace platform
