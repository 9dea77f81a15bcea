// The message line: the text last put on the message field of the status line, whether it must
// survive the next key (sticky), an error status waiting to be drawn, and queued messages shown
// after a delay.
//
// State machine of one message:
//   SetMessageLine       -> shown, MessageDirty set, not sticky, no pending error
//   (NXSTICKYMESSAGE)    -> sticky: survives ShowPendingMessage("") until the next set or clear
//   refresh cycle        -> TakeMessageLineRedraw: MessageDirty cleared; a non-sticky message
//                           becomes clearable
//   ClearMessageLine     -> empty, nothing pending, not clearable
// The interpreter's error path records a status with RecordPendingError instead of a box; the
// next refresh draws that status's text in place of CurrentMessage.
#pragma once

#include <cstdint>

#include "common/lstr.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

struct MessageLineState {
    LstrWork current;            // CurrentMessage, up to 1024 bytes
    uint8_t sticky = 0;          // StickyMessage
    int32_t pending_status = 0;  // PendingErrorStatus
    uint8_t clearable = 0;       // MessageClearable
    uint16_t delay = 0;          // MessageDelay, hundredths of a second; 0 = at once
};

MessageLineState& MessageLine();

// Shows the text, copies it into CurrentMessage (cut at 1024), clears the pending error and
// the sticky flag, sets MessageDirty.
void SetMessageLine(const lstr* text);
// Empties the message line and forgets the pending error and the clearable mark.
void ClearMessageLine();
// SetMessageLine with a zero-terminated text (null is empty), cut at 1024 bytes.
void NXMESSAGE(const char* text);
// NXMESSAGE, then the message is sticky.
void NXSTICKYMESSAGE(const char* text);
// Key-binding resolution's message: a non-empty text is shown after MessageDelay unless input
// arrives first; an empty text clears a message that is not sticky.
void ShowPendingMessage(const lstr* text);
// The interpreter's error path: the status's text is drawn at the next refresh.
void RecordPendingError(int32_t status);

// For the refresh cycle. When MessageDirty is set: clears it, marks a non-sticky message
// clearable, and returns true with what to draw: `pending_status` non-zero means the text of
// that status, else `current` (the CurrentMessage). False when nothing needs drawing.
bool TakeMessageLineRedraw(int32_t* pending_status, const lstr** current);

// The status's message text, cut at 1024 bytes.
void GetMessageText(int32_t status, LstrWork* out);

// Built-in helpers. The message text of `code`, or without a code the text now on the
// message line, with rc set to the sticky flag.
void QueryMessageText(const int32_t* code, LstrWork* out);
// The current window's id; when it shows no buffer, the id of the first child of the MDI
// frame object (0 when there is none).
int32_t CurrentWindowIdForMacros();

}  // namespace engine
