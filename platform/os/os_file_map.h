// Read-only views of an open file through the virtual memory: the file's bytes are read straight
// from the page cache, without a system call or a copy into a buffer of the caller's.
//
// A view covers bytes [0, length) of the file. Writes to the file through its descriptor show
// in the view at once (one page cache). The view may reach past the file's end; bytes there
// must not be read. A byte whose page cannot be brought in (the file was cut short behind the
// caller's back, or the device failed) is reported by OsCopyFromFileView instead of ending the
// process: read a view only through it.
#pragma once

#include <cstddef>
#include <cstdint>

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
