#include "engine/editing/files/edit_command.h"

#include <climits>
#include <string>

#include "common/dir_paths.h"
#include "common/dir_search.h"
#include "common/error_codes.h"
#include "common/file_errors.h"
#include "common/file_info.h"
#include "common/file_names.h"
#include "engine/editing/files/buffer_load.h"
#include "engine/editing/files/buffer_names.h"
#include "engine/editing/files/buffer_replace.h"
#include "engine/editing/files/disk_file.h"
#include "engine/editing/macro_services.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/settings/default_options.h"
#include "engine/editing/windows/buffer_attach.h"
#include "engine/editing/windows/mdi_windows.h"
#include "engine/editing/windows/view_id.h"
#include "engine/editing/windows/window_close.h"
#include "engine/editing/windows/window_host.h"
#include "engine/editing/windows/window_names.h"
#include "engine/editing/windows/window_switch.h"
#include "platform/os/os_file.h"
#include "platform/os/os_path.h"
#include "platform/os/os_save_files.h"

namespace engine {

namespace {

constexpr uint8_t kReasonRead = 1;
constexpr uint8_t kReasonShared = 2;
constexpr uint8_t kReasonAttribute = 3;

int32_t OpenFile(const std::string& name, OsAccess access, OsShare share) {
    const int fd = OsOpenFile(name.c_str(), {access, OsDisposition::kOpenExisting, share});
    return fd >= 0 ? fd : MapErrno(-fd, kErrOpeningFile);
}

// Opens an existing file for loading (the read-only reason and L may change). The handle, or
// an error (-2 when there is no such file).
int32_t OpenForLoad(const std::string& name, EditCommandOptions* o, uint8_t* reason) {
    if (o->Has(kEditLock) && *reason == 0) {
        int32_t fd = OpenFile(name, OsAccess::kReadWrite, OsShare::kDenyWrite);
        if (fd == kErrFileNotFound) return fd;
        if (fd >= 0) {
            OsClose(fd);
            return OpenFile(name, OsAccess::kRead, OsShare::kDenyWrite);
        }
        o->word |= kEditReadWhole;
        *reason = kReasonShared;
        return OpenFile(name, OsAccess::kRead, OsShare::kDenyNone);
    }
    if (*reason != 0 && o->Has(kEditReadOnlyWhole)) o->word |= kEditReadWhole;
    int32_t fd = OpenFile(name, OsAccess::kRead, OsShare::kDenyWrite);
    if (fd == kErrAccessDenied) {
        o->word |= kEditReadWhole;
        fd = OpenFile(name, OsAccess::kRead, OsShare::kDenyNone);
    }
    return fd;
}

BufferLoadSettings SettingsFor(std::string_view name, int32_t handle, uint8_t reason,
                               const EditCommandOptions& o) {
    BufferLoadSettings s;
    s.name = name;
    s.file_handle = handle;
    s.record_length = o.record_length;
    s.read_only_reason = reason;
    s.tab_width = o.Has(kEditExpandTabs) ? o.tab_width : 0;
    s.undo_steps = o.Has(kEditUndoSteps) ? o.undo_steps : 0;
    s.keep_chunks = o.Has(kEditKeepChunks) || o.Has(kEditReadWhole);
    s.read_whole = o.Has(kEditReadWhole);
    s.stop_at_ctrl_z = o.load.stop_at_ctrl_z;
    s.split_at_once = o.load.split_at_once;
    s.first_line_end = o.first_line_end;
    s.last_line_end = o.last_line_end;
    s.line_ends_given = o.Has(kEditLineEndsGiven);
    s.lock_word = o.Has(kEditLock) ? kLockKeepOpen : 0;
    s.count_lines = o.load.count_lines;
    s.binary = o.load.binary;
    s.keep_ctrl_z = o.load.keep_ctrl_z;
    s.show_line_ends = o.load.show_line_ends;
    return s;
}

// Loads `name` into a new buffer (an empty one for a new file). 0 or an error.
int32_t LoadNamedFile(const std::string& name, EditCommandOptions* o, BufferRecord** out) {
    if (o->Has(kEditNewFile)) return CreateAndLoadBuffer(SettingsFor(name, -1, 0, *o), out);
    uint8_t reason = 0;
    OsFileStatus status;
    const bool exists = OsStatPath(name.c_str(), &status) == 0;
    // A FIFO, socket or device is no text to edit, and opening a FIFO would wait for a writer
    // for ever. (A folder is refused by the open itself.)
    OsFileFacts facts;
    if (OsQueryFileFacts(name.c_str(), true, &facts) == 0 && facts.exists && !facts.is_regular &&
        !facts.is_directory) {
        return kErrNotRegularFile;
    }
    if (exists && status.read_only) reason = kReasonAttribute;
    int32_t fd = OpenForLoad(name, o, &reason);
    if (fd == kErrFileNotFound) {
        fd = -1;
        reason = 0;
        o->result = kErrNewFile;
    } else if (fd < 0) {
        return fd;
    }
    const int32_t rc = CreateAndLoadBuffer(SettingsFor(name, fd, reason, *o), out);
    if (rc != 0) return rc;
    if (fd >= 0) {
        GetFileDateTime(name.c_str(), &(*out)->file_date);
        RememberLoadedFile(*out);
    } else {
        RememberDiskFile(*out, name);  // no file yet: one that appears is another program's
    }
    return 0;
}

// The view the current window shows (null when none) keeps its place in its buffer's home
// position when it is left, unless M asks not to.
void RememberViewLeft(const EditCommandOptions& o) {
    WindowRecord* current = CurrentWindow();
    if (o.Has(kEditDoNotRemember) || current == nullptr || current->current_view == nullptr) {
        return;
    }
    PositionRecord* view = current->current_view;
    CopyViewPlace(HomePosition(view->buffer), view);
}

bool IsEditorControlWindow(const WindowRecord* w) {
    return w->editor_control != 0 || w->object_type == kTypeEditorControl;
}

// With W and no new window pending, picks the window that shows `name`: the current one when
// it shows that file, else an MDI child that does (made current), else a new window. T, D and
// C always ask for a new window.
void ChooseWindowShowing(std::string_view name, EditCommandOptions* o) {
    if (!o->Has(kEditShowWhereShown) || o->new_window_pending) return;
    if (!o->Has(kEditNewFile) && !o->Has(kEditDuplicate) && !o->Has(kEditNewView)) {
        WindowRecord* current = CurrentWindow();
        if (current != nullptr && current->current_view != nullptr &&
            !IsEditorControlWindow(current) && (current->window_flags & kWindowHidden) == 0 &&
            BufferFileNameMatches(current->current_view->buffer, name, true)) {
            return;
        }
        WindowRecord* shown =
            FindWindowShowingName(name, kWindowMatchWhole | kWindowMatchNoEditorControls);
        if (shown != nullptr) {
            RememberViewLeft(*o);
            MakeWindowCurrent(shown);
            return;
        }
    }
    o->new_window_pending = true;
    o->geometry = EditWindowGeometry{};
}

// How many children the MDI frame has.
int32_t MdiChildCount() {
    const WindowRecord* frame = MdiFrameObject();
    if (frame == nullptr || frame->first_child == nullptr) return 0;
    int32_t n = 0;
    const WindowRecord* w = frame->first_child;
    do {
        ++n;
        w = w->sibling_next;
    } while (w != nullptr && w != frame->first_child);
    return n;
}

// Where the pending window appears: as "+i:" gave it, else at the default place, maximized
// when it joins a single window and the default options ask for maximized windows.
WindowPlacement PendingPlacement(const EditCommandOptions& o, int32_t children_before) {
    if (o.geometry.given) return o.geometry;
    WindowPlacement p;
    if (children_before == 1 && Options().open_maximized != 0) p.state = 'M';
    return p;
}

// Shows the buffer in the current window, in a new MDI editor window first when one is
// pending. A buffer `made` for this name is freed again when that fails.
int32_t ShowBuffer(BufferRecord* buffer, bool made, EditCommandOptions* o) {
    if (buffer->reload_state > kReasonRead) buffer->reload_state = kReasonRead;
    if (o->new_window_pending) {
        RememberViewLeft(*o);
        WindowRecord* current = CurrentWindow();
        if (current != nullptr && current->current_view == nullptr) CloseCurrentWindow();
        const int32_t children = MdiChildCount();
        if (int32_t rc = CreateMdiEditWindowRecord(); rc != 0) {
            if (made) DestroyLoadedBuffer(buffer);
            return rc;
        }
        Host().PlaceNewWindow(CurrentWindow(), PendingPlacement(*o, children));
        o->new_window_pending = false;
    }
    int32_t mode = 0;
    if (o->Has(kEditDoNotRemember)) mode |= kAttachDoNotRemember;
    if (o->Has(kEditNewView)) mode |= kAttachNewView;
    const int32_t rc = AttachBufferToWindow(HomePosition(buffer), buffer, nullptr, mode, false);
    if (rc != 0 && made) DestroyLoadedBuffer(buffer);
    return rc;
}

// A buffer just made: with R its text replaces that of the buffer the current window shows
// (when that buffer may be replaced), else it is shown.
int32_t ReplaceOrShow(BufferRecord* made, EditCommandOptions* o) {
    WindowRecord* current = CurrentWindow();
    BufferRecord* shown = current != nullptr && current->current_view != nullptr
                              ? current->current_view->buffer
                              : nullptr;
    if (!o->Has(kEditReplace) || !MayReplaceBufferText(shown)) return ShowBuffer(made, true, o);
    ReplaceBufferText(shown, made);
    return 0;
}

// A buffer already loaded ("+b", "+bi", "+v"): the window is chosen by its file name.
int32_t ShowKnownBuffer(BufferRecord* buffer, EditCommandOptions* o) {
    ChooseWindowShowing(std::string(buffer->file_name.view()), o);
    return ShowBuffer(buffer, false, o);
}

// One file name, absolute: found among the loaded buffers or loaded, then shown.
int32_t EditOneFile(const std::string& name, EditCommandOptions* o) {
    ChooseWindowShowing(name, o);
    if (!o->Has(kEditNewFile) && !o->Has(kEditDuplicate)) {
        if (PositionRecord* home = FindBufferByName(name, 0); home != nullptr) {
            return ShowBuffer(home->buffer, false, o);
        }
    }
    BufferRecord* buffer = nullptr;
    if (int32_t rc = LoadNamedFile(name, o, &buffer); rc != 0) return rc;
    return ReplaceOrShow(buffer, o);
}

// A name with wildcards edits every ordinary file its last step matches, in name order; one
// that matches nothing ends the command with -2 "File not found".
int32_t EditMatchingFiles(const std::string& pattern, EditCommandOptions* o) {
    int slot = kNewDirSearchSlot;
    FileInfoRecord found;
    int32_t rc = OpenDirSearch(pattern.c_str(), &slot, 0, &found);
    if (rc == kErrNoMoreFiles) return kErrFileNotFound;
    if (rc != 0) return rc;
    const std::string directory = pattern.substr(0, pattern.rfind('/') + 1);
    do {
        rc = EditOneFile(directory + found.name, o);
    } while (rc == 0 && NextDirSearch(slot, &found) == 0);
    CloseDirSearch(slot);
    return rc;
}

int32_t EditFileName(std::string_view word, EditCommandOptions* o) {
    char absolute[PATH_MAX];
    if (int rc = MakeAbsolutePath(absolute, sizeof absolute, word); rc != 0) return rc;
    const std::string name(absolute);
    if (!o->Has(kEditNewFile) && HasWildcards(name)) return EditMatchingFiles(name, o);
    return EditOneFile(name, o);
}

int32_t RunAction(const EditOptionAction& a, EditCommandOptions* o) {
    switch (a.kind) {
        case EditOptionKind::kNone:
            return 0;
        case EditOptionKind::kShowByName: {
            PositionRecord* home = FindBufferByName(a.text, a.flags);
            if (home == nullptr) return kErrFileNotFound;
            return ShowKnownBuffer(home->buffer, o);
        }
        case EditOptionKind::kShowById: {
            BufferRecord* b = BufferRecordByHandle(a.number);
            return b == nullptr ? kErrInvalidArgument : ShowKnownBuffer(b, o);
        }
        case EditOptionKind::kShowView: {
            PositionRecord* view = PositionRecordByHandle(~a.number);
            if (a.number >= 0 || view == nullptr || !IsAttachedToWindow(view)) {
                return kErrInvalidArgument;
            }
            return ShowKnownBuffer(view->buffer, o);
        }
        case EditOptionKind::kShowCurrentView: {
            WindowRecord* w = CurrentWindow();
            if (w == nullptr) return 0;
            PositionRecord* view = w->current_view;
            if (view == nullptr && w->sibling_prev != nullptr) view = w->sibling_prev->current_view;
            return view == nullptr ? 0 : ShowKnownBuffer(view->buffer, o);
        }
        case EditOptionKind::kNewUnnamed: {
            BufferRecord* buffer = nullptr;
            if (int32_t rc = CreateAndLoadBuffer(SettingsFor("", -1, 0, *o), &buffer); rc != 0) {
                return rc;
            }
            return ReplaceOrShow(buffer, o);
        }
    }
    return 0;
}

}  // namespace

int32_t ParseEditCommand(std::string_view command, EditCommandOptions* out) {
    EditCommandOptions o;
    StartEditCommand(&o);
    std::string_view rest = command, word;
    bool quoted = false;
    int32_t rc = 0;
    while (rc == 0 && TakeEditWord(&rest, &word, &quoted)) {
        if (!quoted && !word.empty() && (word[0] == '+' || word[0] == '-')) {
            EditOptionAction action;
            rc = ApplyEditOption(word, &rest, &o, &action);
            if (rc == 0) rc = RunAction(action, &o);
        } else {
            rc = EditFileName(word, &o);
        }
    }
    if (rc != 0) o.result = rc;
    if (out != nullptr) *out = o;
    return o.result;
}

int32_t EditFiles(std::string_view command, EditCommandOptions* options) {
    BufferRecord* before = CurrentBuffer();
    const bool suppressed = BufferSwitchMarksSuppressed();
    SuppressBufferSwitchMarks(true);
    const int32_t rc = ParseEditCommand(command, options);
    CloseCurrentWindowIfViewless(rc);
    SuppressBufferSwitchMarks(suppressed);
    NoteBufferSwitch(before);
    return rc;
}

int NXLOADFILES(const char* command) {
    WindowRecord* window = CurrentWindow();
    if (window == nullptr || window->current_view == nullptr) {
        Macros().HandleRunTimeError(kErrNotAllowedOnObject);
        return kErrNotAllowedOnObject;
    }
    EditCommandOptions options;
    const int32_t rc = EditFiles(command != nullptr ? command : "", &options);
    if (rc != 0 && options.Has(kEditQuiet)) Macros().HandleRunTimeError(rc);
    return rc;
}

}  // namespace engine
