// Saving a buffer to a file: the save built-in, NXSAVEFILE and the read-only switch all come
// to SaveBufferFile through SaveCurrentBuffer.
//
// A save never risks the user's file. The target is replaced, not rewritten: the text goes to
// a temporary file "$nrvsv.N" in the target's directory (platform/os/os_file_replace.h), is
// synced, gets the target's mode and owner and is renamed over it; a symbolic link is written
// through to the file it names. At every moment the target's name holds the old text or the
// new one, and a failure at any step leaves the old file byte for byte and the buffer untouched
// and still modified. The buffer is changed (line ends, stripped blanks, a final Ctrl-Z, its
// modified flag and file date) only after the new file is in place.
//
// Lazily loaded text: unread blocks of the buffer live in its source file. Replacing the
// target by a rename leaves the old file's data in place for every descriptor still open on
// it, so the buffer (and any other buffer of the same file) keeps reading its unread blocks
// from there; the old data is freed when the last of them closes it.
//
// In place. A buffer whose stored text already is its source file byte for byte (every block
// an unread or clean chunk at its own file offset, nothing to convert, the same length) is
// saved without writing anything: the file already holds the text. Writing blocks into the
// file itself would leave a mix of old and new text after a crash, so a buffer with any change
// always goes through the temporary file.
//
// When the rename cannot be made there (a busy or protected name, a temporary file that had
// to go to the per-user directory because the target's directory takes no new files), the
// finished temporary file is written over the target, but only once the free space was checked
// and the old text is safe in a synced record (in_place_write.h); a failure puts the old text
// back, and a killed save's record puts it back at the next start. Every buffer still reading
// unread blocks from the target reads them first. On failure the temporary file is kept and
// the message line says where the old and the new text are.
//
// Other writers. A save over the buffer's own file first compares it with what the buffer
// loaded or last saved and asks when it changed (disk_file.h). The new text is then written to
// the temporary file without holding anything; only putting it in place (the rename, or the
// write over the target) happens under the file's save lock (os_save_lock.h), which keeps Norvex
// processes from saving one file at once, and right after the lock is taken the target is
// compared once more with what the save found at its start: when another program or another
// Norvex process changed it meanwhile, the user is asked again (Overwrite, Save As..., Cancel),
// without the lock held. The buffer then remembers the file exactly as this save left it, so
// that any later change on disk is seen as one.
//
// A failed create, write, sync or rename names its file on the message line.
//
// Backups: the first save of a buffer under its own name (and every save under another name)
// first copies the existing target to the backup name (backup_name.h), unless O is given;
// while the buffer's backup state is "done", saving again makes no new backup, so the backup
// keeps the text from before the first save.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/editing/buffer_record.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// The start-up switches that choose how files are saved.
struct SaveSwitches {
    bool direct = true;          // "sb": save in place where the file already holds the text
    bool line_by_line = false;   // "s3": always write line by line
};
SaveSwitches& SaveStartupSwitches();

// Buffer backup states (BufferRecord::backup_state).
inline constexpr uint8_t kBackupDone = 0;
inline constexpr uint8_t kBackupLoaded = 1;
inline constexpr uint8_t kBackupNameChanged = 2;

// The writer: saves the current window's buffer with the option string (save_options.h).
// 0; -3030 for a bad option, -2008 "Missing filename", -5 "Access denied" for a target this
// user may not write; the error of writing, syncing, renaming or making the backup
// (-2101/-2105/-2111 with both names in the message slots).
int32_t SaveBufferFile(std::string_view options);

// SaveBufferFile with the buffer's lock handle closed while the file is rewritten and opened
// again afterwards (after a failed save, shared for reading when it cannot be denied
// writing, the buffer then reading all its unread blocks).
int32_t SaveCurrentBuffer(std::string_view options);

// API export: saves the buffer shown in the window (0: the current one) with the options (null:
// none; at most 1024 bytes are taken). -2088 for an unknown window, -2073 for a window without
// a view. The window is current only for the save.
int NXSAVEFILE(int window_id, const char* options);

// Switches the buffer's read-only flag. When the flag changes and the buffer keeps its file
// open as a lock, the lock is opened again: read-only on shares the file for reading and
// writing (the buffer then reads all its unread blocks, since others may now change it); off
// takes it back denying others write access when it can. The buffer is marked for refresh.
void SetBufferReadOnly(BufferRecord* buffer, bool on);

// True when the buffer's file exists and this user may not write it: such a buffer does not
// leave read-only at the user's request (the status line's RO field, the read-only property of
// an editor window); a save under another name is the way to edit it.
bool BufferFileIsProtected(const BufferRecord& buffer);

// Every buffer still reading unread blocks from the file named `name` (by device and inode)
// reads them all now, before the file is overwritten. 0 or the first error.
int32_t ReadBuffersBackedBy(std::string_view name);

// Changes the current buffer's file name: the same name does nothing; else the name is stored,
// the view marked for a caption refresh and the backup state becomes "name changed". 0 or -52
// for a name that does not fit.
int32_t SetBufferFileName(std::string_view name);

}  // namespace engine
