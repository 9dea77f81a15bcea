// A buffer and its file on disk when other programs change that file.
//
// Norvex processes keep each other from writing a file a buffer reads (share locks); other
// programs do not, and they may write the file in place ("dd conv=notrunc"), replace it ("mv
// new file") or save it from another editor. Three things keep the user's text and tell him:
//   - Read ahead: at idle time every buffer whose source is at most the block cache's size
//     reads all of its unread text into storage (ReadBufferSourcesAhead), so that a later
//     change of the file takes nothing from the buffer.
//   - A save over the buffer's own file first compares the file with what the buffer loaded or
//     last saved (device, inode, size, modification time and the status change time, which
//     no program can set back: DiskFileState, text_store.h); when
//     it changed, the user chooses: Overwrite, Save As..., Cancel. The file is looked at again
//     right before the new text goes in, and a change made meanwhile is asked about the same
//     way (AskWhenChangedWhileSaving). A larger buffer that still has unread text in a file
//     changed in place can only be saved with the file's current bytes for the parts never
//     read: a box says so and offers that, Save As... or Cancel. No change on disk ever makes
//     a buffer unsavable.
//   - When the editor comes forward and the current buffer's file changed on disk, an
//     unmodified buffer is offered a reload; a modified one is told, and keeps its text.
// Save As... runs the "save_as" command once the save that asked is over; the save itself
// ends with -2038 "Command cancelled" and a message line that says why nothing was written.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/editing/buffer_record.h"
#include "engine/storage/engine_namespace.h"

namespace platform { struct OsFileFacts; }

namespace engine {

// What the buffer knows of its file now: nothing (a buffer never loaded or saved under its
// name), that there was no file, or the file as it was.
void RememberLoadedFile(BufferRecord* buffer);     // after a load: what was read
void RememberDiskFile(BufferRecord* buffer, std::string_view path);  // after a save
// After a save: the file this save put in place, as it was right after (not looked up again,
// so that a change made since by another program is still seen as one).
void RememberSavedFile(BufferRecord* buffer, const OsFileFacts& saved);
void ForgetDiskFile(BufferRecord* buffer);         // the buffer took another name

// Whether the file `now` (facts of the buffer's file name, links followed) is another than the
// one the buffer knows of. False when the buffer knows nothing.
bool DiskFileChanged(const BufferRecord* buffer, const OsFileFacts& now);

// Before the buffer's text is written anywhere: when unread text of the buffer lies in a file
// that was changed in place, the user chooses to save with the file's current bytes for those
// parts (0, the buffer then reads them from the file as it is now), Save As... or Cancel
// (-2038). 0 when there is nothing to ask. The answer Save is also the answer to the overwrite
// question: the buffer takes the file as it is now for the file it knows, so the save asks
// nothing more about that change.
int32_t AskAboutChangedUnreadText(BufferRecord* buffer);

// Before a save writes over `file`, the buffer's own file whose facts are `now`: when it changed
// since the buffer loaded or saved it, the user chooses Overwrite (0), Save As... or Cancel
// (-2038). 0 when it did not change.
int32_t AskBeforeWritingOver(BufferRecord* buffer, std::string_view file, const OsFileFacts& now);

// Whether `a` and `b` are the same state of a file: both missing, or the same file unchanged
// (OsSameFileState: device, inode, size, modification and status change time).
bool SameFileState(const OsFileFacts& a, const OsFileFacts& b);

// A save is about to put its new text in place of `file`, which it found as `before` when it
// started and finds as `now` (the save lock held, os_save_lock.h): another program, or another
// Norvex process that saved first, changed it meanwhile. The user chooses as above: Overwrite
// (0), Save As... or Cancel (-2038).
int32_t AskWhenChangedWhileSaving(std::string_view file, const OsFileFacts& before,
                                  const OsFileFacts& now);

// The editor came forward: when the current buffer's file changed on disk since the buffer
// loaded or saved it (or since the user was last told), an unmodified buffer is offered a
// reload ("+r" of the edit command) and a modified one is told. Each change is told once.
void CheckCurrentFileOnDisk();

// Idle work: reads up to `budget` bytes of the unread text of buffers whose source is at most
// the block cache's size. True while such text is left.
bool ReadBufferSourcesAhead(int64_t budget);
// Whether any buffer has such text left (cheap: no reading).
bool BufferSourcesToReadAhead();

}  // namespace engine
