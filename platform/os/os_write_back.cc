/*
 * Hands a file range to the kernel's write-out; durability still needs a sync.
 */
#include "platform/os/os_write_back.h"

#include <fcntl.h>

#include <cerrno>

namespace platform {

int OsStartWriteBack(int fd, int64_t offset, int64_t count) {
    if (sync_file_range(fd, offset, count, SYNC_FILE_RANGE_WRITE) == 0) return 0;
    return -errno;
}

}  // namespace platform
