/*
 * Moves text between the marked selection and the clipboard port, and answers whether there is
 * something to paste. A copy writes the text along with a header giving the process id and the
 * selection's shape. Negative results from reading the selection or the clipboard go straight back
 * to the caller.
 */
#include "engine/editing/clipboard_text.h"

#include <cstdio>

#include "common/error_codes.h"
#include "common/file_info.h"
#include "engine/editing/clipboard.h"
#include "engine/editing/macro_services.h"
#include "engine/editing/selection_marks.h"
#include "engine/editing/selection_text.h"
#include "engine/editing/text_insertion.h"

std::string ClipboardHeader(const PositionRecord* begin) {
    char header[64];
    const int pid = mygetpid();
    switch (begin->selection_type) {
        case kSelectionLine:
            std::snprintf(header, sizeof header, "pid=%d line", pid);
            break;
        case kSelectionBlock: {
            // A single mark is its own end, giving width 1; otherwise the next position in the
            // ring is the end. Both columns count: 4 to 9 is 6 wide.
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
    // With a line count below 1 nothing is read, yet an empty text is still written with its
    // header.
    if (line_count >= 1) {
        const int rc = SelectionText(begin, kClipboardLineEnd, line_count, &text, &lines);
        if (rc < 0) return rc;
    }
    if (int64_t(text.size()) > size) text.resize(size_t(size));
    return Clipboard().WriteText(text, ClipboardHeader(begin));
}

int PasteClipboardText() {
    std::string text;
    const int rc = Clipboard().Read(kClipboardTextFormat, &text);
    if (rc < 0) return rc;
    return NXINSERTTEXT(text.c_str(), -1, 0, '\r', '\n');
}

int32_t ClipboardEmptyForPaste() {
    ClipboardPort& clipboard = Clipboard();
    const bool text = clipboard.QueryFormat(kClipboardTextFormat) != 0;
    const bool controls = clipboard.QueryFormat(clipboard.PrivateFormat(kNorvexControlsFormat)) != 0;
    return text || controls ? 0 : 1;
}

// The answer is the global variable rc as the macro leaves it, not the call's own status; a macro
// that is not found or fails counts as 0.
int NXHAVECLIPBOARD() {
    MacroServices& macros = Macros();
    const int32_t command = macros.FindMacroProcedure("_HaveClipboard");
    if (command <= 0) return 0;
    if (macros.CallMacroNested(command, nullptr, 0) < 0) return 0;
    const int32_t rc = macros.FindGlobalVariable("rc");
    return rc > 0 ? macros.GetVariableInt(rc) : 0;
}
