// The save lock: one Norvex process at a time writes a given file, so that two editors saving
// one file at the same moment cannot both find it unchanged and both write it (the second would
// silently undo the first).
//
// The lock is an exclusive open-file-description lock on one fixed byte of the file itself, the
// byte after the share byte (os_file.h), so it conflicts with nothing else and every Norvex
// process locks the same byte. The kernel drops it with the last close of the description, and
// so when its process dies however it dies: a killed save never leaves a file locked. A write
// lock needs a descriptor open for writing; the descriptor is opened without truncating and
// nothing is ever written through it.
//
// A save that renames a new file over the target replaces the locked inode: a process that was
// waiting then holds the lock of a file that no longer has the name. Taking the lock therefore
// checks that the name still leads to the locked inode, and otherwise locks the file that has
// the name now.
#pragma once

namespace platform {

// Takes the save lock of the existing regular file `path`, trying again for about `wait_ms`
// milliseconds while another process holds it. The descriptor that holds the lock (close it to
// let go), -EBUSY when the wait ran out, or -errno (a missing file: -ENOENT; a directory:
// -EISDIR; any other file that is not a regular one: -EINVAL). Where the file system has no
// locks the descriptor is returned all the same: such saves are not serialised.
int OsTakeSaveLock(const char* path, int wait_ms);

}  // namespace platform
