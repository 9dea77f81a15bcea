#include "engine/editing/messages/undo_loss_notice.h"

#include <string>

#include "engine/editing/buffer_text.h"
#include "engine/editing/messages/message_line.h"

namespace engine {

namespace {

constexpr char kSeparator[] = " - ";

BufferRecord* BufferWithUntoldLoss() {
    return FindBuffer([](const BufferRecord* b) { return b->undo.undoLossUnreported != 0; });
}

// What the message line shows now: the command's own message, or its pending error's text.
std::string MessageShown() {
    const MessageLineState& line = MessageLine();
    if (line.pending_status == 0) return std::string(line.current.view());
    LstrWork text;
    GetMessageText(line.pending_status, &text);
    return std::string(text.view());
}

}  // namespace

bool ReportLostUndo() {
    bool lost = false;
    while (BufferRecord* buffer = BufferWithUntoldLoss()) {
        buffer->undo.undoLossUnreported = 0;
        lost = true;
    }
    if (!lost) return false;
    std::string text = MessageShown();
    text = text.empty() ? std::string(kUndoLostNotice) : text + kSeparator + kUndoLostNotice;
    // A message too long to keep the notice whole gives way to it.
    if (text.size() > size_t(kLstrWorkSize)) text = kUndoLostNotice;
    NXSTICKYMESSAGE(text.c_str());
    return true;
}

}  // namespace engine
