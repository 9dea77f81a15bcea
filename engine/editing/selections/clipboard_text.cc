#include "engine/editing/selections/clipboard_text.h"

#include <cstdio>

#include "common/error_codes.h"
#include "common/file_info.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/cursor/text_insertion.h"
#include "engine/editing/macro_services.h"
#include "engine/editing/position_updates.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/selections/clipboard.h"
#include "engine/editing/selections/selection_marks.h"
#include "engine/editing/selections/selection_text.h"
#include "engine/editing/window_call.h"
#include "engine/storage/line_edit.h"
#include "engine/storage/line_reading.h"
#include "engine/storage/line_walk.h"
#include "engine/storage/text_store.h"

namespace engine {

std::string ClipboardHeader(const PositionRecord* begin) {
    char header[64];
    const int pid = mygetpid();
    switch (begin->selection_type) {
        case kSelectionLine:
            std::snprintf(header, sizeof header, "pid=%d line", pid);
            break;
        case kSelectionBlock: {
            const PositionRecord* end = IsSingleMark(begin) ? begin : begin->buffer_next;
            std::snprintf(header, sizeof header, "pid=%d block %d", pid,
                          end->column - begin->column + 1);
            break;
        }
        default:
            std::snprintf(header, sizeof header, "pid=%d char", pid);
    }
    return header;
}

int CopySelectionToClipboard(PositionRecord* begin, int64_t size, int32_t line_count) {
    std::string text;
    int32_t lines = 0;
    if (line_count >= 1) {
        const int rc = SelectionText(begin, kClipboardLineEnd, line_count, &text, &lines);
        if (rc < 0) return rc;
    }
    if (int64_t(text.size()) > size) text.resize(size_t(size));
    return Clipboard().WriteText(text, ClipboardHeader(begin));
}

namespace {

// True when the buffer holds no text of its own: an empty file, or a document not yet on disk
// whose only line is the empty line a new buffer starts with. That line's line end (or the one
// of the line a paste makes in an empty file) is nobody's text.
bool HoldsNoText(const BufferRecord& buffer) {
    TextStore& store = *buffer.text;
    if (store.record_length > 0) return false;
    if (store.size == 0) return true;
    if (buffer.file_date.year != 0 || store.size != store.line_end_length()) return false;
    LinePosition first{};
    return PositionAtFirstLine(TextCache(), &first, store) == 0 &&
           QueryLineLength(TextCache(), false, first, store) == 0;
}

// After a paste into a buffer that held no text, the buffer's last line, where the paste
// ended, still carries the line end that stood there before: it goes, so that the buffer holds
// exactly the pasted bytes.
int DropLineEndAfterPaste(PositionRecord* view) {
    BufferRecord* buffer = view->buffer;
    TextStore& store = *buffer->text;
    const LinePosition last = LineOf(*view);
    const int64_t length = QueryLineLength(TextCache(), false, last, store);
    if (length < 0) return int(length);
    if (QueryLineLength(TextCache(), true, last, store) == length) return 0;  // none left
    BufferEdit edit(buffer);
    return hDeleteLineText(edit.edit(), last, length, store.line_end_length());
}

}  // namespace

int PasteClipboardText() {
    std::string text;
    const int rc = Clipboard().Read(kClipboardTextFormat, &text);
    if (rc < 0) return rc;
    PositionRecord* view = TextView(CurrentWindow());
    const bool fills_empty = view != nullptr && view->buffer != nullptr &&
                             view->buffer->text != nullptr && text.c_str()[0] != '\0' &&
                             HoldsNoText(*view->buffer);
    const int inserted = NXINSERTTEXT(text.c_str(), -1, 0, '\r', '\n');
    if (inserted < 0 || !fills_empty) return inserted;
    return DropLineEndAfterPaste(view);
}

int32_t ClipboardEmptyForPaste() {
    ClipboardPort& clipboard = Clipboard();
    const bool text = clipboard.QueryFormat(kClipboardTextFormat) != 0;
    const bool controls = clipboard.QueryFormat(clipboard.PrivateFormat(kNorvexControlsFormat)) != 0;
    return text || controls ? 0 : 1;
}

int NXHAVECLIPBOARD() {
    MacroServices& macros = Macros();
    const int32_t command = macros.FindMacroProcedure("_HaveClipboard");
    if (command <= 0) return 0;
    if (macros.CallMacroNested(command, nullptr, 0) < 0) return 0;
    const int32_t rc = macros.FindGlobalVariable("rc");
    return rc > 0 ? macros.GetVariableInt(rc) : 0;
}

}  // namespace engine
