#include "engine/editing/files/disk_file.h"

#include <string>

#include "common/error_codes.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/files/edit_command.h"
#include "engine/editing/messages/message_line.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/user_interface.h"
#include "engine/editing/windows/view_id.h"
#include "engine/storage/block_cache.h"
#include "engine/storage/lazy_load.h"
#include "engine/storage/text_store.h"
#include "platform/os/os_save_files.h"

namespace engine {

namespace {

constexpr char kSaveCaption[] = "Save";
constexpr char kChangedCaption[] = "File changed on disk";

OsFileIdentity IdentityOf(const OsFileFacts& facts) {
    OsFileIdentity id;
    id.size = facts.size;
    id.mtime_ns = facts.mtime_ns;
    id.device = facts.device;
    id.inode = facts.inode;
    id.ctime_ns = facts.ctime_ns;
    id.links = facts.links;
    return id;
}

// Whether `now` is another file than the state `known` / `identity` says.
bool Differs(uint8_t known, const OsFileIdentity& identity, const OsFileFacts& now) {
    switch (known) {
        case DiskFileState::kAbsent: return now.exists;
        case DiskFileState::kPresent: return !now.exists || !OsSameFileState(identity, IdentityOf(now));
        default: return false;
    }
}

void ShowLine(const std::string& text) {
    LstrBuf<1024> line;
    line.assign(std::string_view(text).substr(0, 1024));
    SetMessageLine(line.get());
}

// Save As... was chosen: the command runs once this save is over.
int32_t SaveAsLater(std::string_view file) {
    Ui().RunCommandLater("save_as");
    ShowLine("Not saved to " + std::string(file) + ": choose another name");
    return kErrCommandCancelled;
}

// The user cancelled a save at a question about `file`, which another program changed on disk
// (`where`: more about it, or empty).
int32_t Cancelled(std::string_view file, std::string_view where) {
    ShowLine("Not saved, as you chose: nothing was written, because another program changed " +
             std::string(file) + " on disk" + std::string(where));
    return kErrCommandCancelled;
}

// The question before writing over a file another program changed `since` (when).
int32_t AskOverwriteChanged(std::string_view file, std::string_view since) {
    const std::string text =
        std::string(file) + " was changed on disk by another program " + std::string(since) +
        ".\n\nOverwrite it with the buffer (the other program's change is lost), save the buffer "
        "under another name, or cancel?";
    switch (Ui().AskFileQuestion(text, kSaveCaption, FileQuestion::kOverwriteSaveAsCancel)) {
        case 0: return 0;
        case 1: return SaveAsLater(file);
        default: return Cancelled(file, "");
    }
}

// The buffer's text could be lost to a change of its source: some of it is still unread.
bool ReadsFromSource(const BufferRecord* buffer) {
    return buffer->text != nullptr && buffer->text->source_handle >= 0;
}

}  // namespace

void RememberLoadedFile(BufferRecord* buffer) {
    if (buffer->text == nullptr) return;
    DiskFileState& d = buffer->text->disk_file;
    d = DiskFileState{};
    d.known = DiskFileState::kPresent;
    d.identity = buffer->text->source_identity;
}

void RememberDiskFile(BufferRecord* buffer, std::string_view path) {
    if (buffer->text == nullptr) return;
    DiskFileState& d = buffer->text->disk_file;
    d = DiskFileState{};
    OsFileFacts facts;
    if (OsQueryFileFacts(std::string(path).c_str(), true, &facts) != 0) return;
    d.known = facts.exists ? DiskFileState::kPresent : DiskFileState::kAbsent;
    d.identity = IdentityOf(facts);
}

void RememberSavedFile(BufferRecord* buffer, const OsFileFacts& saved) {
    if (buffer->text == nullptr) return;
    DiskFileState& d = buffer->text->disk_file;
    d = DiskFileState{};
    d.known = saved.exists ? DiskFileState::kPresent : DiskFileState::kAbsent;
    d.identity = IdentityOf(saved);
}

void ForgetDiskFile(BufferRecord* buffer) {
    if (buffer->text != nullptr) buffer->text->disk_file = DiskFileState{};
}

bool DiskFileChanged(const BufferRecord* buffer, const OsFileFacts& now) {
    if (buffer->text == nullptr) return false;
    const DiskFileState& d = buffer->text->disk_file;
    return Differs(d.known, d.identity, now);
}

int32_t AskAboutChangedUnreadText(BufferRecord* buffer) {
    if (!ReadsFromSource(buffer)) return 0;
    TextStore& store = *buffer->text;
    if (SourceUnchanged(store) || !HasUnreadChunks(TextCache(), store)) return 0;
    const std::string file(buffer->file_name.view());
    const std::string text =
        file +
        " was changed on disk by another program, and parts of it were never read into the "
        "buffer.\n\nThe buffer holds all your edits. For the parts never read it can only have "
        "the bytes the file holds now, which are not what was there when you opened it.\n\n"
        "Save the buffer with the file's current bytes for those parts, save it so under "
        "another name, or cancel?";
    const int32_t answer = Ui().AskFileQuestion(text, kSaveCaption, FileQuestion::kSaveSaveAsCancel);
    if (answer == 2) {
        return Cancelled(file, ", under text never read into the buffer");
    }
    // From here on the buffer's unread parts are the file's bytes as they are now, for this
    // save and every later read.
    AcceptChangedSource(store);
    // The user has just seen that the file changed and chose to save over that change: when the
    // name still leads to the file the buffer reads, the buffer takes the file as it is now, and
    // the overwrite question is not asked a second time. (A file the name leads to now that is
    // another one is still asked about.)
    OsFileFacts named;
    if (OsQueryFileFacts(file.c_str(), true, &named) == 0 && named.exists &&
        named.device == store.source_identity.device &&
        named.inode == store.source_identity.inode) {
        RememberDiskFile(buffer, file);
    }
    return answer == 0 ? 0 : SaveAsLater(file);
}

int32_t AskBeforeWritingOver(BufferRecord* buffer, std::string_view file, const OsFileFacts& now) {
    if (!DiskFileChanged(buffer, now)) return 0;
    return AskOverwriteChanged(file, "since it was loaded or last saved");
}

bool SameFileState(const OsFileFacts& a, const OsFileFacts& b) {
    if (!a.exists || !b.exists) return a.exists == b.exists;
    return OsSameFileState(IdentityOf(a), IdentityOf(b));
}

int32_t AskWhenChangedWhileSaving(std::string_view file, const OsFileFacts& before,
                                  const OsFileFacts& now) {
    if (SameFileState(before, now)) return 0;
    const char* how = !now.exists   ? "(deleted or renamed) "
                      : !before.exists ? "(created) "
                                       : "";
    return AskOverwriteChanged(file, std::string(how) + "while this save was writing its new text");
}

void CheckCurrentFileOnDisk() {
    BufferRecord* buffer = CurrentBuffer();
    if (buffer == nullptr || buffer->text == nullptr) return;
    DiskFileState& d = buffer->text->disk_file;
    if (d.known == DiskFileState::kUnknown) return;
    const std::string file(buffer->file_name.view());
    OsFileFacts now;
    if (OsQueryFileFacts(file.c_str(), true, &now) != 0 || !Differs(d.known, d.identity, now)) {
        return;
    }
    // Each change is told once: the user who keeps the buffer is not asked at every switch.
    if (d.told_known != DiskFileState::kUnknown && !Differs(d.told_known, d.told, now)) return;
    d.told_known = now.exists ? DiskFileState::kPresent : DiskFileState::kAbsent;
    d.told = IdentityOf(now);
    const bool gone = !now.exists;
    const std::string what = file + (gone ? " was deleted or renamed on disk by another program."
                                          : " was changed on disk by another program.");
    if ((buffer->modified & 1) != 0 || gone) {
        Ui().AskFileQuestion(what + "\n\nThe buffer keeps its text" +
                                 ((buffer->modified & 1) != 0 ? ", with your unsaved changes" : "") +
                                 "; a save asks before it writes over the file.",
                             kChangedCaption, FileQuestion::kOk);
        return;
    }
    if (Ui().AskFileQuestion(what + "\n\nThe buffer has no unsaved changes. Reload the file?",
                             kChangedCaption, FileQuestion::kYesNo) != 0) {
        return;
    }
    // Loaded as before: a final Ctrl-Z kept, a binary load binary again.
    std::string letters;
    if (buffer->text->keep_final_ctrl_z != 0) letters += 'e';
    if (buffer->text->binary_load != 0) letters += 'b';
    const std::string command =
        "+r +d " + (letters.empty() ? "" : "+l" + letters + " ") + "\"" + file + "\"";
    EditCommandOptions options;
    const int32_t rc = EditFiles(command, &options);
    if (rc != 0) {
        ShowLine("Unable to reload " + file);
        return;
    }
    ShowLine("Reloaded " + file);
}

namespace {

// The buffers read ahead: those still reading from a source that fits the cache.
bool ReadsAhead(const TextStore* store, int64_t limit) {
    return store != nullptr && store->source_handle >= 0 && store->read_ahead_over == 0 &&
           store->size <= limit;
}

int64_t ReadAheadLimit(BlockCache& cache) {
    return int64_t(cache.max_nodes()) * cache.sizes().data_size;
}

}  // namespace

bool BufferSourcesToReadAhead() {
    const int64_t limit = ReadAheadLimit(TextCache());
    for (int32_t id = 0; id < BufferTableHighWater(); ++id) {
        const BufferRecord* b = BufferRecordByHandle(id);
        if (b != nullptr && ReadsAhead(b->text, limit)) return true;
    }
    return false;
}

bool ReadBufferSourcesAhead(int64_t budget) {
    BlockCache& cache = TextCache();
    const int64_t limit = ReadAheadLimit(cache);
    // Every buffer, whether a window shows it or not (the current window may be a form's).
    for (int32_t id = 0; id < BufferTableHighWater(); ++id) {
        BufferRecord* b = BufferRecordByHandle(id);
        if (b == nullptr || !ReadsAhead(b->text, limit)) continue;
        const int rc = ReadSourceAhead(cache, *b->text, budget);
        // A source that changed is read no more: a save tells the user (above).
        if (rc <= 0) b->text->read_ahead_over = 1;
        if (rc > 0) return true;  // one buffer's piece per call
    }
    return BufferSourcesToReadAhead();
}

}  // namespace engine
