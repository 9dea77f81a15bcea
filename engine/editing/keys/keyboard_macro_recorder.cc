/*
 * Turns user actions into macro source lines at the end of an edit buffer, which one shared record
 * holds together with the running and record-source flags. A typed character reaches
 * RecordKeyinChar, which extends the last keyin statement or adds a new one; a command line
 * reaches RecordExecutedCommandLine, which escapes it and passes it to AppendRecordedLine. Both
 * find the last line afresh for each write, so text added to the buffer in between is kept. The
 * buffer pointer alone decides whether recording is on, so nothing is written until
 * StartMacroRecording sets it.
 */
#include "engine/editing/keys/keyboard_macro_recorder.h"

#include "common/error_codes.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/keys/command_step.h"
#include "engine/editing/macro_services.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/refresh_flags.h"
#include "engine/editing/window_call.h"
#include "engine/storage/line_reading.h"
#include "engine/storage/line_walk.h"
#include "engine/storage/undo_state.h"

namespace engine {

namespace {

// The editor's keyboard macro recording: the one record of what is being recorded and run.
struct KeyboardMacroRecording {
    BufferRecord* buffer = nullptr;  // the buffer being recorded into; null when not recording
    int32_t running = 0;
    RecordSourceFlag source;
};
KeyboardMacroRecording g_keyboard_macro;

constexpr uint32_t kRefreshRecordingState = 0x20000;
constexpr uint32_t kRefreshRecordedLines = 0x1033;
constexpr std::string_view kKeyinOpening = "keyin(\"";
constexpr std::string_view kKeyinClosing = "\");";

const uint8_t* Bytes(const std::string& s) {
    return reinterpret_cast<const uint8_t*>(s.data());
}

// The last line of the recording buffer.
int LastRecordedLine(LinePosition* line) {
    // A buffer whose text is null is refused too, because both calls below dereference it.
    if (g_keyboard_macro.buffer == nullptr || g_keyboard_macro.buffer->text == nullptr)
        return kErrNotAllowedOnObject;
    InitPositionAtBufferStart(line, *g_keyboard_macro.buffer->text);
    return GotoBottom(TextCache(), line, *g_keyboard_macro.buffer->text);
}

void CutToLineMax(std::string* line) {
    if (line->size() > size_t(kRecordedLineMax)) line->resize(size_t(kRecordedLineMax));
}

// Takes the line by value because it may be cut here. A negative result from finding the last line
// is passed on before any edit is opened.
int InsertAfterLast(std::string line) {
    LinePosition last;
    const int rc = LastRecordedLine(&last);
    if (rc < 0) return rc;
    CutToLineMax(&line);
    BufferEdit edit(g_keyboard_macro.buffer);
    return hinsertline(edit.edit(), &last, Bytes(line), int64_t(line.size()));
}

}  // namespace

bool IsMacroRecording() {
    return g_keyboard_macro.buffer != nullptr;
}

bool IsRecordingBuffer(const BufferRecord* buffer) {
    return buffer != nullptr && buffer == g_keyboard_macro.buffer;
}

void NoteRecordingChanged() {
    SetGlobalRefreshBits(kRefreshRecordingState);
    if (UndoReplay().note_update_reason) UndoReplay().note_update_reason(8);
}

// When called during a recording it only redirects later lines; those already written stay in the
// former buffer.
void StartMacroRecording(BufferRecord* buffer) {
    g_keyboard_macro.buffer = buffer;
    NoteRecordingChanged();
}

void EndMacroRecording() {
    g_keyboard_macro.buffer = nullptr;
    NoteRecordingChanged();
}

int32_t GetMacroRunningFlag() {
    return g_keyboard_macro.running;
}
void ClearMacroRunningFlag() {
    g_keyboard_macro.running = 0;
}
void SetMacroRunningFlag(int32_t value) {
    g_keyboard_macro.running = value;
}

RecordSourceFlag& RecordSource() {
    return g_keyboard_macro.source;
}

// Moves the value instead of copying it, so that it holds for one command: last_set 1 gives
// in_force 1 at the next command and 0 at the one after, unless it is set again.
void TakeRecordSourceForCommand() {
    g_keyboard_macro.source.in_force = g_keyboard_macro.source.last_set;
    g_keyboard_macro.source.last_set = 0;
}

// Only the quote passed in is escaped, the other kind stays as it is: with ' as the quote, it's
// "x" becomes it\'s "x".
std::string EscapeMacroText(std::string_view text, char quote) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\0') {
            out += "\\000";
        } else if (c == quote || c == '\\') {
            out += '\\';
            out += c;
        } else {
            out += c;
        }
    }
    return out;
}

void AppendRecordedLine(std::string_view line) {
    if (!IsMacroRecording()) return;
    if (InsertAfterLast(std::string(line)) == 0) {
        MarkBufferRefresh(g_keyboard_macro.buffer, kRefreshRecordedLines);
    }
}

int RecordKeyinChar(uint8_t c) {
    if (!IsMacroRecording()) return 0;
    LinePosition last;
    int rc = LastRecordedLine(&last);
    if (rc < 0) return rc;
    const uint8_t* text = nullptr;
    const int64_t length =
        GetLineText(TextCache(), &text, false, last, *g_keyboard_macro.buffer->text);
    if (length < 0) return int(length);
    // Copied before the buffer is edited, since `text` points to storage this function does not
    // own.
    std::string line(reinterpret_cast<const char*>(text),
                     size_t(std::min<int64_t>(length, kRecordedLineMax)));
    const std::string escaped = EscapeMacroText(std::string_view(reinterpret_cast<char*>(&c), 1), '"');
    // The minimum of 7 + 3 = 10 bytes lets the merge drop the closing and still keep the opening
    // whole.
    const bool merge = line.size() < size_t(kKeyinMergeLimit) &&
                       line.size() >= kKeyinOpening.size() + kKeyinClosing.size() &&
                       line.compare(0, kKeyinOpening.size(), kKeyinOpening) == 0;
    if (merge) {
        // Typing c after keyin("ab"); drops the last three bytes, then adds c and the closing
        // again: keyin("abc");. A line under 75 bytes grows by at most 4, the length of an escaped
        // NUL, so it stays far below the cut.
        line.resize(line.size() - kKeyinClosing.size());
        line += escaped;
        line += kKeyinClosing;
        CutToLineMax(&line);
        BufferEdit edit(g_keyboard_macro.buffer);
        rc = hreplacelineb(edit.edit(), last, Bytes(line), int64_t(line.size()), true);
    } else {
        rc = InsertAfterLast(std::string(kKeyinOpening) + escaped + std::string(kKeyinClosing));
    }
    if (rc == 0) MarkBufferRefresh(g_keyboard_macro.buffer, kRefreshRecordedLines);
    return rc;
}

void RecordExecutedCommandLine(std::string_view command) {
    if (!IsMacroRecording()) return;
    AppendRecordedLine("execute('" + EscapeMacroText(command, '\'') + "');");
}

int NXMACROSTARTRECORDING(int32_t window_id) {
    WindowRecord* window = window_id == 0 ? CurrentWindow() : GetWindowRecord(window_id);
    if (window == nullptr) return Macros().HandleRunTimeError(kErrInvalidObjectHandle);
    PositionRecord* view = TextView(window);
    if (view == nullptr) return Macros().HandleRunTimeError(kErrNotAllowedOnObject);
    StartMacroRecording(view->buffer);
    return 0;
}

int NXMACROENDRECORDING() {
    EndMacroRecording();
    return 0;
}

int NXMACROQRECORDING() {
    return IsMacroRecording() ? 1 : 0;
}

int NXMACROQRUNNING() {
    return g_keyboard_macro.running;
}

int NXMACROSETRUNNING(int32_t value) {
    // The step is finished while the flag still reads 0, before the new value is stored; going
    // from one non-zero value to another finishes none.
    if (g_keyboard_macro.running == 0 && TextView(CurrentWindow()) != nullptr)
        FinishCommandStep(CurrentWindow());
    g_keyboard_macro.running = value;
    return value;
}

int NXMACROQRECORDSOURCE() {
    return g_keyboard_macro.source.in_force;
}

int NXMACROSETRECORDSOURCE(int32_t value) {
    // Sets both copies: in_force so that a query answers the new value at once, last_set so that
    // the next TakeRecordSourceForCommand keeps it in force for the command being started.
    g_keyboard_macro.source.last_set = value;
    g_keyboard_macro.source.in_force = value;
    return value;
}

}  // namespace engine
