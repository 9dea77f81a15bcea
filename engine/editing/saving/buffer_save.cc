#include "engine/editing/saving/buffer_save.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "common/dir_paths.h"
#include "common/error_codes.h"
#include "common/file_eas.h"
#include "common/file_errors.h"
#include "common/file_info.h"
#include "common/file_replace.h"
#include "common/messages.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/files/buffer_names.h"
#include "engine/editing/files/disk_file.h"
#include "engine/editing/keys/key_dispatch.h"
#include "engine/editing/messages/message_line.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/refresh_flags.h"
#include "engine/editing/saving/backup_name.h"
#include "engine/editing/saving/file_move.h"
#include "engine/editing/saving/in_place_write.h"
#include "engine/editing/saving/save_options.h"
#include "engine/editing/saving/save_progress.h"
#include "engine/editing/saving/save_writer.h"
#include "engine/editing/saving/unfinished_saves.h"
#include "engine/editing/windows/view_id.h"
#include "engine/editing/windows/window_switch.h"
#include "engine/storage/block_cache.h"
#include "engine/storage/lazy_load.h"
#include "engine/storage/line_edit.h"
#include "engine/storage/text_store.h"
#include "engine/storage/undo_recorders.h"
#include "platform/os/os_file.h"
#include "platform/os/os_private_file.h"

namespace engine {

namespace {

// The save switches the program was started with; engine start sets them.
SaveSwitches g_save_switches;

constexpr uint32_t kRefreshSaveView = 0x3;
constexpr uint32_t kRefreshCaption = 0x2;  // the buffer's name or caption changed
constexpr uint32_t kRefreshReadOnly = 0x8;
constexpr uint32_t kRefreshCtrlZLine = 0x13;
constexpr int32_t kNxSaveOptionsMax = 1024;
constexpr int kCtrlZAdd = 0, kCtrlZRemove = 1;

// Everything a save decides before it writes anything.
struct SavePlan {
    std::string target;    // the name saved to (absolute with A)
    std::string file;      // the file written: `target` with symbolic links followed
    bool own = false;      // the target is the buffer's own file
    bool make_backup = false;
    std::string backup;    // the backup name when one is due
    bool clear_marks = false;
    bool reset_old_numbers = false;
    bool remove_ctrl_z = false;  // own file: the buffer's final Ctrl-Z goes after the save
    bool add_ctrl_z = false;     // own file: a final Ctrl-Z comes into the buffer after it
    bool translate_buffer = false;  // own file: the buffer's line ends become the output ones
    bool absolute = true;
    SaveConversions c;
};

bool OutputIsCrLf(const SaveConversions& c) {
    return c.given && c.pair && c.out_first == 13 && c.out_last == 10;
}

// The file the buffer's unread text still comes from is `facts` (device and inode).
bool SourceIs(const TextStore& store, const OsFileFacts& facts) {
    return store.source_handle >= 0 && facts.exists &&
           store.source_identity.device == facts.device &&
           store.source_identity.inode == facts.inode;
}

// True when the file already holds the buffer's text as stored: the file is still what it was
// at load, every block is an unread chunk, or a resident block that is an unchanged copy of
// one, at its own file offset, and the file is as long as the text.
bool FileHoldsText(TextStore& store, const OsFileFacts& facts) {
    // A file changed since the load (same inode, other bytes) holds other text.
    if (facts.size != store.size || !SourceUnchanged(store)) return false;
    BlockCache& cache = TextCache();
    int64_t offset = 0;  // file offset of the block's first byte (line 0's byte is not in it)
    for (int32_t block = store.first_block; block >= 0;) {
        const BlockEntry& e = cache.Entry(block);
        int64_t copy = e.copy;
        if (e.resident()) copy = e.node->dirty ? kNoCopy : e.node->stored_copy;
        if (!IsSourceCopy(copy) || SourceOffsetOf(copy) != offset) return false;
        offset += int64_t(e.byte_count) - (block == store.first_block ? 1 : 0);
        block = e.next;
    }
    return offset == store.size;
}

int32_t DecidePlan(BufferRecord* buffer, std::string_view option_text, SavePlan* plan) {
    TextStore& store = *buffer->text;
    SaveOptions o = DefaultSaveOptions(store.record_length, store.first_line_end,
                                       store.last_line_end, store.binary_load != 0);
    if (int32_t rc = ParseSaveOptions(option_text, store.record_length, &o); rc != 0) return rc;
    const std::string_view name = o.name.empty() ? buffer->file_name.view() : o.name;
    if (name.empty()) return kErrMissingFilename;
    plan->absolute = (o.bits & kSaveAbsolute) != 0;
    if (plan->absolute) {
        char absolute[PATH_MAX];
        if (int rc = MakeAbsolutePath(absolute, sizeof absolute, name); rc != 0) return rc;
        plan->target = absolute;
    } else {
        plan->target = std::string(name);
    }
    if (int32_t rc = ResolveWriteTarget(plan->target, &plan->file); rc != 0) return rc;
    plan->own = plan->target == buffer->file_name.view() ||
                SameFileName(plan->target, buffer->file_name.view());

    uint32_t bits = o.bits;
    const bool binary = (bits & kSaveBinary) != 0;
    if (binary) bits &= ~(kSaveCompressTabs | kSaveExpandTabs | kSaveStripBlanks);
    if ((bits & kSaveCompressTabs) != 0 && store.load_tab_width == 0) bits |= kSaveExpandTabs;
    SaveConversions& c = plan->c;
    c.expand_tabs = (bits & kSaveExpandTabs) != 0;
    c.compress_tabs = (bits & kSaveCompressTabs) != 0;
    c.strip_blanks = (bits & kSaveStripBlanks) != 0;
    c.translate = o.translate && !binary;
    c.out_first = o.out_first, c.out_last = o.out_last, c.pair = o.pair, c.given = o.given;
    c.stops = store.record_length == 0 ? &buffer->tab_stops : nullptr;
    plan->clear_marks = (bits & kSaveClearMarks) != 0 && plan->own;
    plan->reset_old_numbers = (bits & kSaveResetOldNumbers) != 0 && plan->own;
    c.block_write = !c.expand_tabs && !c.compress_tabs && !c.strip_blanks && !c.translate &&
                    !plan->clear_marks && !plan->reset_old_numbers &&
                    store.imaginary_lines == 0 && !SaveStartupSwitches().line_by_line;

    // The final Ctrl-Z of CR LF text.
    const bool crlf_text = !binary && store.record_length == 0 && store.first_line_end == 13 &&
                           store.last_line_end == 10 && c.given;
    if (crlf_text) {
        const bool ends_with_z = BufferLastByte(store) == 26;
        const bool not_wanted = !OutputIsCrLf(c) || (bits & kSaveNoCtrlZ) != 0;
        if (ends_with_z && not_wanted && (!plan->own || store.keep_final_ctrl_z)) {
            c.drop_final_ctrl_z = true;
            plan->remove_ctrl_z = plan->own;
        }
        const bool z_wanted = (bits & kSaveAddCtrlZ) != 0 && (bits & kSaveNoCtrlZ) == 0 &&
                              OutputIsCrLf(c);
        if (z_wanted && (!ends_with_z || c.drop_final_ctrl_z)) c.append_ctrl_z = true;
        plan->add_ctrl_z = plan->own && z_wanted && store.keep_final_ctrl_z && !ends_with_z;
    }
    plan->translate_buffer = plan->own && c.translate && c.given && store.record_length == 0;

    plan->make_backup = (buffer->backup_state != kBackupDone || !plan->own) &&
                        (bits & kSaveNoBackup) == 0;
    if (plan->make_backup) {
        // The backup is named after the absolute name even without A: a mirrored tree
        // mirrors where the file is, and ".." steps must not lead out of the backup root.
        char absolute[PATH_MAX];
        if (int rc = MakeAbsolutePath(absolute, sizeof absolute, plan->target); rc != 0) {
            return rc;
        }
        if (int32_t rc = MakeBackupName(&plan->backup, absolute, bits, o.backup_mode,
                                        DefaultBackupRoot());
            rc != 0) {
            return rc;
        }
        // A backup that would be the target itself is no backup.
        if (plan->backup == plan->target || plan->backup == plan->file ||
            SameFileName(plan->backup, plan->file)) {
            plan->make_backup = false;
        }
    }
    return 0;
}

// Whether a backup copy of the existing target is made.
bool BackupCopied(const SavePlan& plan, const OsFileFacts& target) {
    return plan.make_backup && target.exists;
}

// Copies the existing target to the backup name, its bytes a step of the save's progress.
int32_t MakeBackup(const SavePlan& plan, const OsFileFacts& target, SaveProgress* progress) {
    if (!BackupCopied(plan, target)) return 0;
    const int32_t rc = MoveOrCopyFile(plan.backup, plan.file, true, false,
                                      [progress](int64_t copied) { progress->Advance(copied); });
    progress->FinishStep(target.size);
    return rc;
}

// The extended attributes of the file being replaced, carried over to the new one.
int32_t CarryOverAttributes(const SavePlan& plan, const OsFileFacts& target, int fd) {
    if (!plan.absolute || !target.exists) return 0;
    const int old = SaveFiles().OpenRead(plan.file.c_str());
    if (old < 0) return 0;  // nothing to carry
    uint8_t* list = nullptr;
    const int read = ReadFileEAs(old, &list);
    SaveFiles().Close(old);
    const int32_t rc = read == 0 ? WriteFileEAs(fd, list) : 0;
    FreeFileEAs(list);
    return rc;
}

// Shows `text` on the message line (cut to what the line holds).
void ShowSaveMessage(std::string_view text) {
    LstrBuf<1024> line;
    line.assign(text.substr(0, 1024));
    SetMessageLine(line.get());
}

// A save failed `doing` something to `file`: the message line names the file and the cause.
int32_t ReportSaveFailure(int32_t code, std::string_view doing, std::string_view file) {
    ShowSaveMessage("Save failed " + std::string(doing) + " " + std::string(file) + ": " +
                    GetErrorMessage(code, nullptr));
    return code;
}

// The new text in a finished temporary file. `*temp` names it; 0 or an error (then no
// temporary file is left). `*refusal` is why the target's directory took no new file when the
// text had to go elsewhere (0 when it took it).
int32_t WriteTempFile(BufferRecord* buffer, const SavePlan& plan, const OsFileFacts& target,
                      SaveProgress* progress, std::string* temp, OsTempFileClaim* claim,
                      int32_t* refusal) {
    const std::string directory = OsDirectoryOf(plan.file);
    int32_t fd = CreateTempFileIn(directory, temp, claim);
    *refusal = fd < 0 ? fd : 0;
    if (fd < 0) {
        // The directory takes no new file (while the file itself may be writable): the text
        // goes to the per-user directory first and is copied onto the target from there.
        std::string private_dir;
        const int32_t second =
            OsPrivateTempDirectory(&private_dir) == 0 ? CreateTempFileIn(private_dir, temp, claim)
                                                      : fd;
        if (second < 0) return ReportSaveFailure(fd, "creating a new file in", directory);
        fd = second;
    }
    int32_t rc;
    {
        SaveOutput out(fd, progress);
        rc = WriteBufferText(buffer, plan.c, &out);
    }
    progress->Finish();
    const char* doing = "writing";
    if (rc == 0) rc = CarryOverAttributes(plan, target, fd);
    if (rc == 0) {
        doing = "syncing";
        rc = FinishTempFile(fd, target);
    } else {
        SaveFiles().Close(fd);
    }
    if (rc != 0) {
        SaveFiles().Unlink(temp->c_str());
        return ReportSaveFailure(rc, doing, *temp);
    }
    return 0;
}

// `file` was saved: texts that earlier failed saves of it kept hold nothing the user lacks.
void ForgetEarlierUnfinishedSaves(const std::string& file) {
    if (std::string dir; OsPrivateTempDirectory(&dir) == 0) DropUnfinishedSavesOf(dir, file);
}

// How long a save waits for another Norvex process to finish its save of the same file
// before it gives up: long enough for a large file's rename or write in place, short enough
// that the editor does not seem to hang.
constexpr int kSaveLockWaitMs = 5000;

// Takes the save lock of `file` and looks at the file once more right before the new text goes
// in: when it is no longer as `*expected` says (another program wrote it, or another Norvex
// process saved it first, while this save wrote its temporary file), the user is asked as for
// any changed file, without the lock held; Overwrite takes the file as it is now. 0 with
// `*lock` the descriptor holding the lock (-1 for a target that does not exist: nothing to
// lock), or an error (then the temporary file is gone).
int32_t LockUnchangedTarget(const std::string& temp, const std::string& file,
                            OsFileFacts* expected, int* lock_fd) {
    for (;;) {
        const int lock = SaveFiles().TakeSaveLock(file.c_str(), kSaveLockWaitMs);
        if (lock < 0 && lock != -ENOENT) {
            SaveFiles().Unlink(temp.c_str());
            if (lock == -EBUSY) {
                ShowSaveMessage("Not saved: another Norvex process is still saving " + file +
                                "; nothing was written. Save again once it is done.");
                return kErrAccessDenied;
            }
            return ReportSaveFailure(LayerError(lock, kErrWritingFile), "locking", file);
        }
        OsFileFacts now;
        const int queried = OsQueryFileFacts(file.c_str(), true, &now);
        if (queried == 0 && SameFileState(*expected, now)) {
            *lock_fd = lock < 0 ? -1 : lock;
            return 0;
        }
        if (lock >= 0) SaveFiles().Close(lock);
        int32_t rc = queried == 0 ? AskWhenChangedWhileSaving(file, *expected, now)
                                  : ReportSaveFailure(LayerError(queried, kErrReadingFile),
                                                      "reading", file);
        if (rc != 0) {
            SaveFiles().Unlink(temp.c_str());
            return rc;
        }
        *expected = now;
    }
}

// The facts of `path` as this save left it (a failed query leaves them as "missing", which no
// file on disk matches later).
OsFileFacts FactsOf(const std::string& path) {
    OsFileFacts facts;
    if (OsQueryFileFacts(path.c_str(), true, &facts) != 0) facts = OsFileFacts{};
    return facts;
}

// The file a rename put in place as `file`, whose facts were `renamed` right before: the rename
// itself changes its status change time, so that is read again now; anything else that differs
// (another program was quicker) keeps the facts from before, which the next save sees as a
// change.
OsFileFacts FactsAfterRename(const OsFileFacts& renamed, const std::string& file) {
    const OsFileFacts now = FactsOf(file);
    OsFileFacts kept = renamed;
    if (now.exists && now.device == renamed.device && now.inode == renamed.inode &&
        now.size == renamed.size && now.mtime_ns == renamed.mtime_ns) {
        kept.ctime_ns = now.ctime_ns;
    }
    return kept;
}

// The finished temporary file `temp` could not become `file`: the text stays in it, noted so
// that the next start offers it (unfinished_saves.h), and the message says why and where.
int32_t KeepUncreatedText(const std::string& temp, const std::string& file, int32_t why,
                          OsTempFileClaim* claim) {
    UnfinishedSaveNote note;
    note.Write(temp, file);
    claim->Release();
    ShowSaveMessage("Save failed: " + file + " cannot be created: " +
                    GetErrorMessage(why, nullptr) + "; the new text is kept in " + temp);
    return why;
}

// Gives the temporary file the name `file`, which no file had when the save looked last: a new
// file. When another process made the name meanwhile, the first one to make it keeps it and the
// user is asked as for any change (Overwrite, Save As..., Cancel); on Overwrite `*target` is
// that file and the caller replaces it as any existing one (1). 0 when in place, or an error.
int32_t InstallAsNewFile(const std::string& temp, const std::string& file, int32_t refusal,
                         OsFileFacts* target, OsTempFileClaim* claim, OsFileFacts* installed) {
    const OsFileFacts renamed_facts = FactsOf(temp);
    const int made = OsRenameAsNew(temp, file);
    if (made == 0) {
        *installed = FactsAfterRename(renamed_facts, file);
        ForgetEarlierUnfinishedSaves(file);
        return 0;
    }
    if (made == -EEXIST) {
        const OsFileFacts now = FactsOf(file);
        if (int32_t rc = AskWhenChangedWhileSaving(file, *target, now); rc != 0) {
            SaveFiles().Unlink(temp.c_str());
            return rc;
        }
        *target = now;
        return 1;
    }
    if (!OsRenameRefusedHere(made)) {
        SaveFiles().Unlink(temp.c_str());
        return ReportSaveFailure(LayerError(made, kErrWritingFile), "renaming", file);
    }
    // No new name may be made there: why the directory took no new file says more than the
    // refused rename from elsewhere.
    return KeepUncreatedText(temp, file, refusal != 0 ? refusal : LayerError(made, kErrWritingFile),
                             claim);
}

// Puts the finished temporary file in place of the target: renamed over it, or where the name
// cannot take it, written over the target keeping the old text safe (in_place_write.h). A
// target with other names (hard links) is always written over: a rename would give only this
// name the new text and leave the others on the old file. Both happen with the save lock held
// and the target found as `*target` right before (LockUnchangedTarget); a target that did not
// exist is made by a rename that never replaces (InstallAsNewFile). `refusal` is why the
// target's directory took no temporary file (0 when it did). `*installed` is the file as this
// save left it.
int32_t InstallTempFile(const std::string& temp, const std::string& file, int32_t refusal,
                        OsFileFacts* target, OsTempFileClaim* claim, OsFileFacts* installed) {
    for (;;) {
        int lock = -1;
        if (int32_t rc = LockUnchangedTarget(temp, file, target, &lock); rc != 0) return rc;
        struct LockHolder {
            int fd;
            ~LockHolder() {
                if (fd >= 0) SaveFiles().Close(fd);
            }
        } holder{lock};
        if (!target->exists) {
            const int32_t rc = InstallAsNewFile(temp, file, refusal, target, claim, installed);
            if (rc == 1) continue;  // Overwrite the file another process made meanwhile
            return rc;
        }
        if (target->links <= 1) {
            const OsFileFacts renamed_facts = FactsOf(temp);
            const int renamed = OsRenameOver(temp, file);
            if (renamed == 0) {
                *installed = FactsAfterRename(renamed_facts, file);
                ForgetEarlierUnfinishedSaves(file);
                return 0;
            }
            if (!OsRenameRefusedHere(renamed)) {
                SaveFiles().Unlink(temp.c_str());
                return ReportSaveFailure(LayerError(renamed, kErrWritingFile), "renaming", file);
            }
        }
        // From here on the temporary file may become the only whole copy of the new text (a
        // kill while the target is written, a failure that keeps it): it is no longer removed
        // at the next start but noted, so that the next start offers it unless the target
        // holds it.
        UnfinishedSaveNote note;
        note.Write(temp, file);
        claim->Release();
        std::string message;
        const int32_t rc = WriteOverTargetKeepingOld(temp, file, &message);
        if (rc != 0) {
            ShowSaveMessage(message);
            return rc;
        }
        *installed = FactsOf(file);  // still locked: no Norvex process wrote it since
        note.Drop();
        ForgetEarlierUnfinishedSaves(file);
        return 0;
    }
}

// After a save under a new name the buffer is read-only exactly when the new file may not be
// written: the read-only state follows the file, not the one the buffer had before.
void FollowNewFileReadOnly(BufferRecord* buffer, const std::string& file) {
    OsFileFacts facts;
    if (OsQueryFileFacts(file.c_str(), true, &facts) != 0 || !facts.exists) return;
    const bool read_only = !facts.writable;
    if (((buffer->read_only_flags & kBufferReadOnly) != 0) == read_only) return;
    // Only the flag: the caller opens the file again as the buffer's lock afterwards.
    buffer->read_only_flags = read_only ? uint8_t(buffer->read_only_flags | kBufferReadOnly)
                                        : uint8_t(buffer->read_only_flags & ~kBufferReadOnly);
    MarkBufferRefresh(buffer, kRefreshReadOnly);
}

// The buffer after a successful save to its own file, which this save left as `saved`.
int32_t UpdateSavedBuffer(BufferRecord* buffer, const SavePlan& plan, const OsFileFacts& saved) {
    TextStore& store = *buffer->text;
    if (buffer->backup_state == kBackupNameChanged) FollowNewFileReadOnly(buffer, plan.file);
    int32_t rc = 0;
    const bool lines_change = plan.c.strip_blanks || plan.translate_buffer || plan.clear_marks ||
                              plan.reset_old_numbers;
    if (lines_change) {
        rc = ApplySavedLineChanges(buffer, plan.c, plan.clear_marks, plan.reset_old_numbers);
    }
    if (rc == 0 && plan.translate_buffer &&
        (store.first_line_end != (plan.c.pair ? plan.c.out_first : plan.c.out_last) ||
         store.last_line_end != plan.c.out_last)) {
        RecordLineEnds(buffer->undo, store.first_line_end, store.last_line_end);
        store.first_line_end = plan.c.pair ? plan.c.out_first : plan.c.out_last;
        store.last_line_end = plan.c.out_last;
    }
    if (rc == 0 && (plan.remove_ctrl_z || plan.add_ctrl_z)) {
        BufferEdit edit(buffer);
        rc = SetTrailingCtrlZ(edit.edit(), plan.remove_ctrl_z ? kCtrlZRemove : kCtrlZAdd, false);
        MarkBufferRefresh(buffer, kRefreshCtrlZLine);
    }
    if (rc != 0) return rc;
    buffer->modified &= ~1;
    MarkBufferRefresh(buffer, kRefreshModifiedIndicator);
    GetFileDateTime(plan.file.c_str(), &buffer->file_date);
    RememberSavedFile(buffer, saved);
    buffer->backup_state = kBackupDone;
    return 0;
}

// Whether the current window shows `buffer` in read-only mode, where every change is refused
// (and told as every refused change is told).
bool ReadOnlyModeRefuses(BufferRecord* buffer) {
    WindowRecord* window = CurrentWindow();
    if (window == nullptr || window->current_view == nullptr ||
        window->current_view->buffer != buffer || !IsReadOnlyModeOn(window)) {
        return false;
    }
    CallReadOnlyErrorHandler(1);
    return true;
}

int32_t SaveBuffer(BufferRecord* buffer, std::string_view option_text) {
    if (buffer->text == nullptr) return kErrNotAllowedOnObject;
    TextStore& store = *buffer->text;
    // Other programs may have changed the file on disk (disk_file.h): the user decides first.
    if (int32_t rc = AskAboutChangedUnreadText(buffer); rc != 0) return rc;
    SavePlan plan;
    if (int32_t rc = DecidePlan(buffer, option_text, &plan); rc != 0) return rc;
    OsFileFacts target;
    if (int rc = OsQueryFileFacts(plan.file.c_str(), true, &target); rc != 0) {
        return ReportSaveFailure(LayerError(rc, kErrReadingFile), "reading", plan.file);
    }
    if (target.exists && !target.is_regular) return kErrAccessDenied;
    // A read-only file system says so (-19), not only "Access denied".
    if (target.exists && !target.writable) return MapErrno(target.write_refusal, kErrAccessDenied);
    if (plan.own) {
        // Read-only mode refuses every change of the buffer's file, a save over it too (not
        // one under another name, given with the save or to the buffer since (Save As): that
        // is how such a buffer is kept).
        if (buffer->backup_state != kBackupNameChanged && ReadOnlyModeRefuses(buffer)) {
            return kErrReadOnlyMode;
        }
        if (int32_t rc = AskBeforeWritingOver(buffer, plan.file, target); rc != 0) return rc;
    }

    const bool in_place = SaveStartupSwitches().direct && plan.own && plan.c.block_write &&
                          !plan.c.drop_final_ctrl_z && !plan.c.append_ctrl_z &&
                          store.record_length == 0 && store.fully_read == 0 &&
                          (buffer->read_only_flags & kBufferReadOnly) == 0 &&
                          SourceIs(store, target) && FileHoldsText(store, target);
    // One progress over the backup copy and the new text: a large file's first save shows
    // "Saving" from its start, not only once the backup is made.
    SaveProgress progress(
        plan.target, (BackupCopied(plan, target) ? target.size : 0) + (in_place ? 0 : store.size));
    if (int32_t rc = MakeBackup(plan, target, &progress); rc != 0) return rc;
    OsFileFacts saved = target;  // in place: the file already holds the text, untouched
    if (!in_place) {
        std::string temp;
        OsTempFileClaim claim;
        int32_t refusal = 0;
        if (int32_t rc = WriteTempFile(buffer, plan, target, &progress, &temp, &claim, &refusal);
            rc != 0) {
            return rc;
        }
        if (int32_t rc = InstallTempFile(temp, plan.file, refusal, &target, &claim, &saved);
            rc != 0) {
            return rc;
        }
    }
    return plan.own ? UpdateSavedBuffer(buffer, plan, saved) : 0;
}

PositionRecord* CurrentView() {
    WindowRecord* window = CurrentWindow();
    return window == nullptr ? nullptr : window->current_view;
}

// Opens the buffer's file again as its lock after a save: denying others write access after a
// successful save, or when the file can be had for writing; else shared, the buffer then
// reading all its unread blocks.
void ReopenLock(BufferRecord* buffer, bool saved) {
    const std::string name(buffer->file_name.view());
    auto open = [&](OsAccess access, OsShare share) {
        return OsOpenFile(name.c_str(), {access, OsDisposition::kOpenExisting, share});
    };
    int fd = -1;
    if (saved) {
        fd = open(OsAccess::kRead, OsShare::kDenyWrite);
    } else if (int probe = open(OsAccess::kReadWrite, OsShare::kDenyWrite); probe >= 0) {
        OsClose(probe);
        fd = open(OsAccess::kRead, OsShare::kDenyWrite);
    }
    if (fd < 0) {
        // Others may write the file now: the buffer must not depend on it any more.
        fd = open(OsAccess::kRead, OsShare::kDenyNone);
        ReadAllSourceBlocks(TextCache(), *buffer->text);
    }
    buffer->text->lock_word = kLockKeepOpen | uint32_t(fd > 0 ? fd : 0);
}

}  // namespace

SaveSwitches& SaveStartupSwitches() {
    return g_save_switches;
}

int32_t SaveBufferFile(std::string_view options) {
    PositionRecord* view = CurrentView();
    if (view == nullptr) return kErrNotAllowedOnObject;
    MarkViewRefresh(view, kRefreshSaveView);
    return SaveBuffer(view->buffer, options);
}

int32_t SaveCurrentBuffer(std::string_view options) {
    PositionRecord* view = CurrentView();
    if (view == nullptr) return kErrNotAllowedOnObject;
    BufferRecord* buffer = view->buffer;
    TextStore* store = buffer->text;
    if (store == nullptr || (store->lock_word & kLockKeepOpen) == 0) {
        return SaveBufferFile(options);
    }
    const int32_t handle = int32_t(store->lock_word & ~kLockKeepOpen);
    if (handle > 0) OsClose(handle);
    store->lock_word = kLockKeepOpen;
    const int32_t rc = SaveBufferFile(options);
    if (buffer->text != nullptr) ReopenLock(buffer, rc == 0);
    return rc;
}

int NXSAVEFILE(int window_id, const char* options) {
    int32_t previous = 0;
    const bool switched = window_id != 0;
    if (switched) {
        if (int32_t rc = SelectWindowById(window_id, &previous); rc != 0) return rc;
    }
    int32_t rc;
    if (CurrentView() == nullptr) {
        rc = kErrNotAllowedOnObject;
    } else {
        std::string_view text = options != nullptr ? options : "";
        rc = SaveCurrentBuffer(text.substr(0, kNxSaveOptionsMax));
    }
    if (switched) RestoreCurrentWindow(previous);
    return rc;
}

void SetBufferReadOnly(BufferRecord* buffer, bool on) {
    const bool was = (buffer->read_only_flags & kBufferReadOnly) != 0;
    TextStore* store = buffer->text;
    if (was != on && store != nullptr && (store->lock_word & kLockKeepOpen) != 0) {
        const int32_t handle = int32_t(store->lock_word & ~kLockKeepOpen);
        if (handle > 0) OsClose(handle);
        const std::string name(buffer->file_name.view());
        int fd = -1;
        if (!on) {
            // Writing must be possible for the lock to deny it to others.
            const int probe = OsOpenFile(
                name.c_str(), {OsAccess::kReadWrite, OsDisposition::kOpenExisting,
                               OsShare::kDenyWrite});
            if (probe >= 0) {
                OsClose(probe);
                fd = OsOpenFile(name.c_str(), {OsAccess::kRead, OsDisposition::kOpenExisting,
                                               OsShare::kDenyWrite});
            }
        }
        if (fd < 0) {
            fd = OsOpenFile(name.c_str(),
                            {OsAccess::kRead, OsDisposition::kOpenExisting, OsShare::kDenyNone});
            ReadAllSourceBlocks(TextCache(), *store);
        }
        store->lock_word = kLockKeepOpen | uint32_t(fd > 0 ? fd : 0);
    }
    if (on) {
        buffer->read_only_flags |= kBufferReadOnly;
    } else {
        buffer->read_only_flags &= uint8_t(~kBufferReadOnly);
    }
    MarkBufferRefresh(buffer, kRefreshReadOnly);
}

bool BufferFileIsProtected(const BufferRecord& buffer) {
    if (buffer.file_name.view().empty()) return false;
    const std::string name(buffer.file_name.view());
    OsFileFacts facts;
    return OsQueryFileFacts(name.c_str(), true, &facts) == 0 && facts.exists && !facts.writable;
}

int32_t ReadBuffersBackedBy(std::string_view name) {
    OsFileFacts facts;
    if (OsQueryFileFacts(std::string(name).c_str(), true, &facts) != 0 || !facts.exists) return 0;
    BufferRecord* start = CurrentBuffer();
    if (start == nullptr) return 0;
    BufferRecord* buffer = start;
    do {
        if (buffer->text != nullptr && SourceIs(*buffer->text, facts)) {
            if (int rc = ReadAllSourceBlocks(TextCache(), *buffer->text); rc < 0) return rc;
        }
        buffer = buffer->ring_next;
    } while (buffer != nullptr && buffer != start);
    return 0;
}

int32_t SetBufferFileName(std::string_view name) {
    PositionRecord* view = CurrentView();
    if (view == nullptr) return kErrNotAllowedOnObject;
    BufferRecord* buffer = view->buffer;
    if (buffer->file_name.view() == name) return 0;
    if (int32_t rc = StoreFileName(&buffer->file_name, name); rc != 0) return rc;
    ForgetDiskFile(buffer);  // what was known is about the file of the old name
    MarkViewRefresh(view, kRefreshCaption);
    buffer->backup_state = kBackupNameChanged;
    return 0;
}

}  // namespace engine
