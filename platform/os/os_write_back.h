// Writing a new file's bytes to the disk while the file is still being written.
//
// A file that must survive a crash is synced before it takes the place of the old one. Left to
// itself the kernel keeps the written bytes in memory until that sync, which then waits for the
// whole file at once; handing each megabyte to write-back as it is written lets the disk work
// while the writer goes on, and the sync waits only for the last of it.
#pragma once

#include <cstdint>

namespace platform {

// Asks the kernel to start writing `count` bytes of `fd` from `offset` to the disk, without
// waiting for them. 0 or -errno; only a hint (a file or file system without write-back is
// synced as a whole later, as before).
int OsStartWriteBack(int fd, int64_t offset, int64_t count);

// Paces write-back for one file written from its start: after each write, Wrote(count); each
// time a further kStep bytes are written, those bytes are handed to write-back.
class WriteBackPacer {
  public:
    static constexpr int64_t kStep = int64_t(1) << 20;

    explicit WriteBackPacer(int fd = -1) : fd_(fd) {}
    void Wrote(int64_t count) {
        written_ += count;
        if (written_ - handed_ < kStep) return;
        OsStartWriteBack(fd_, handed_, written_ - handed_);
        handed_ = written_;
    }

  private:
    int fd_;
    int64_t written_ = 0;
    int64_t handed_ = 0;  // bytes before this were handed to write-back
};

}  // namespace platform
