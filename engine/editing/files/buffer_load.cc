#include "engine/editing/files/buffer_load.h"

#include <new>

#include "common/error_codes.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/cursor/cursor_rows.h"
#include "engine/editing/files/buffer_eas.h"
#include "engine/editing/keys/command_step.h"
#include "engine/editing/position_updates.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/refresh_flags.h"
#include "engine/editing/settings/buffer_word_chars.h"
#include "engine/editing/windows/buffer_attach.h"
#include "engine/storage/lazy_load.h"
#include "engine/storage/line_numbers.h"
#include "platform/os/os_file.h"

namespace engine {

namespace {

constexpr uint32_t kRefreshReadOnly = 0x8;

void CloseHandle(int32_t handle) {
    if (handle >= 0) OsClose(handle);
}

void ApplyStoreSettings(const BufferLoadSettings& s, TextStore* store) {
    store->record_length = s.record_length;
    store->first_line_end = s.first_line_end;
    store->last_line_end = s.last_line_end;
    store->source_handle = s.file_handle;
    store->lock_word = s.lock_word;
    store->load_tab_width = s.tab_width > 0 ? uint32_t(s.tab_width) : 0;
    store->fully_read = s.keep_chunks ? 1 : 0;
    store->binary_load = s.binary ? 1 : 0;
    store->keep_final_ctrl_z = s.keep_ctrl_z ? 1 : 0;
}

void ApplyBufferSettings(const BufferLoadSettings& s, BufferRecord* buffer) {
    buffer->binary_edit = s.binary ? 1 : 0;
    buffer->indent_with_tabs = 0;
    buffer->show_special = s.show_line_ends ? 1 : 0;
    buffer->reload_state = s.read_only_reason;
    if (s.read_only_reason != 0) {
        buffer->read_only_flags |= kBufferReadOnly;
        MarkBufferRefresh(buffer, kRefreshReadOnly);
    }
}

// The home position's cursor row after a load: its line number, less one unless line 0 is
// shown (the owner being an editor text window, or no owner at all).
void PlaceHomeRow(BufferRecord* buffer, WindowRecord* owner) {
    PositionRecord* home = HomePosition(buffer);
    const bool zero_shown = (owner == nullptr || IsEditorTextWindow(owner)) && TopOfFileLineShown();
    home->cursor_row = home->line_number - (zero_shown ? 0 : 1);
}

}  // namespace

int32_t CreateAndLoadBuffer(const BufferLoadSettings& s, BufferRecord** out) {
    *out = nullptr;
    if (s.name.size() > size_t(kFileNameMax)) {
        CloseHandle(s.file_handle);
        return kErrInvalidArgumentValue;
    }
    BufferRecord* buffer = CreateBufferRecord();
    if (buffer == nullptr) {
        CloseHandle(s.file_handle);
        return kErrTooManyFiles;
    }
    auto* store = new (std::nothrow) TextStore;
    if (store == nullptr) {
        CloseHandle(s.file_handle);
        FreeBufferRecord(buffer);
        return kErrNotEnoughMemory;
    }
    StoreFileName(&buffer->file_name, s.name);  // fits: checked above
    ApplyStoreSettings(s, store);
    ApplyBufferSettings(s, buffer);
    // The file's extended attributes go with the text, so that a save can write them back.
    if (s.file_handle >= 0 && ReadBufferEAs(buffer, s.file_handle) != 0) {
        CloseHandle(s.file_handle);
        delete store;
        FreeBufferRecord(buffer);
        return kErrReadingFile;
    }

    LoadOptions options;
    options.read_all = s.read_whole;
    options.stop_at_ctrl_z = s.stop_at_ctrl_z;
    options.split_at_once = s.split_at_once ? 1 : 0;
    options.line_ends_given = s.line_ends_given;
    LinePosition line;
    int32_t rc = LoadBufferFile(TextCache(), &line, *store, options);  // closes on error
    if (rc == 0 && s.count_lines && s.tab_width == 0 && !s.read_whole) {
        LinePosition walk = line;
        int32_t count = 0;
        rc = CountLines(TextCache(), &walk, *store, &count);
        if (rc < 0) FreeBufferText(TextCache(), *store);
    }
    if (rc < 0) {
        delete store;
        FreeBufferEAs(buffer);
        FreeBufferRecord(buffer);
        return rc;
    }
    AttachBufferText(buffer, store);
    buffer->undo.undoMaxSteps = s.undo_steps > 0 ? s.undo_steps : kDefaultUndoSteps;
    SetLine(HomePosition(buffer), line);
    PlaceHomeRow(buffer, s.owner);
    RecordViewAsSeen(buffer, HomePosition(buffer));
    buffer->backup_state = 1;
    // A buffer whose block could not be had reads the same default text, so a short block
    // heap costs nothing here.
    SetBufferWordChars(buffer, kDefaultWordChars);
    *out = buffer;
    return 0;
}

void DestroyLoadedBuffer(BufferRecord* buffer) {
    FreeBufferRecordText(buffer);  // deletes the store with the text
    FreeBufferRecord(buffer);
}

}  // namespace engine
