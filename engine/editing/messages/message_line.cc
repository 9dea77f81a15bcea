/*
 * Keeps one shared message state and draws it in two steps: a setter displays the text at once and
 * raises the dirty bit, then the refresh cycle takes that bit and learns what to draw. New text
 * goes through SetMessageLine, which drops the pending error and the sticky flag, so a message can
 * be marked sticky only afterwards. A recorded error status leaves the stored text untouched.
 */
#include "engine/editing/messages/message_line.h"

#include <cstring>

#include "common/messages.h"
#include "engine/editing/macro_services.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/refresh_flags.h"
#include "engine/editing/user_interface.h"

namespace engine {

namespace {
MessageLineState g_message_line;
}  // namespace

MessageLineState& MessageLine() {
    return g_message_line;
}

void SetMessageLine(const lstr* text) {
    Ui().DisplayMessageText(text);
    g_message_line.current.assign(text->view());
    g_message_line.pending_status = 0;
    g_message_line.sticky = 0;
    SetGlobalRefreshBits(kRefreshMessageDirty);
}

void ClearMessageLine() {
    ClearGlobalRefreshBits(kRefreshMessageDirty);
    LstrBuf<1> empty;
    // Raises the dirty bit again, so the next refresh takes the emptied line too.
    SetMessageLine(empty);
    g_message_line.current.len = 0;
    g_message_line.pending_status = 0;
    g_message_line.clearable = 0;
}

void NXMESSAGE(const char* text) {
    LstrWork line;
    // The bounded length lets a text of the full work size or more go without a terminator in that
    // range.
    line.assign(text ? std::string_view(text, strnlen(text, kLstrWorkSize)) : std::string_view(""));
    SetMessageLine(line);
}

void NXSTICKYMESSAGE(const char* text) {
    NXMESSAGE(text);
    g_message_line.sticky = 1;
}

void ShowPendingMessage(const lstr* text) {
    if (text->len == 0) {
        if (!g_message_line.sticky) ClearMessageLine();
        return;
    }
    // Input during the delay drops this message and leaves the earlier one in place.
    if (g_message_line.delay != 0 && Ui().DelayWithInput(g_message_line.delay, true)) return;
    ClearGlobalRefreshBits(kRefreshMessageDirty);
    SetMessageLine(text);
}

void RecordPendingError(int32_t status) {
    g_message_line.pending_status = status;
    SetGlobalRefreshBits(kRefreshMessageDirty);
}

bool TakeMessageLineRedraw(int32_t* pending_status, const lstr** current) {
    if (!(GlobalRefreshFlags() & kRefreshMessageDirty)) return false;
    ClearGlobalRefreshBits(kRefreshMessageDirty);
    // The pending status is not reset here; it lasts until the next SetMessageLine. The text
    // handed out is the shared state itself, not a copy.
    if (!g_message_line.sticky) g_message_line.clearable = 1;
    *pending_status = g_message_line.pending_status;
    *current = g_message_line.current;
    return true;
}

void GetMessageText(int32_t status, LstrWork* out) {
    const char* text = GetErrorMessage(status, nullptr);
    out->assign(std::string_view(text, strnlen(text, kLstrWorkSize)));
}

void QueryMessageText(const int32_t* code, LstrWork* out) {
    if (code) {
        GetMessageText(*code, out);
        return;
    }
    Ui().GetMessageLineText(out);
    Macros().SetMacroRc(g_message_line.sticky);
}

int32_t CurrentWindowIdForMacros() {
    WindowRecord* w = CurrentWindow();
    if (w && w->current_view) return w->id;
    // A current window without a view still gives its own id when the frame has no child.
    WindowRecord* frame = MdiFrameObject();
    if (frame && frame->first_child) return frame->first_child->id;
    return w ? w->id : 0;
}

}  // namespace engine
