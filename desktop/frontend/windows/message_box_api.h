// Every message box of the editor: NXMESSAGEBOX speaks the program's message-box flags (the
// Windows numbering), limits nesting to four open boxes, tells the host around each box
// (modal-notification hook) and lets the host replace the box (message-box hook); the engine's
// own boxes (errors, warnings, the spill-file retry question) are built on it. While a window
// control holds the mouse capture, an error goes to the message line instead, since a box
// would not get the mouse.
//
// Flags: low 4 bits the buttons (0 OK, 1 OK/Cancel, 2 Abort/Retry/Ignore, 3 Yes/No/Cancel,
// 4 Yes/No, 5 Retry/Cancel); bits 4-7 the icon (0x10 hand, 0x20 question, 0x30 exclamation,
// 0x40 asterisk); 0x100, 0x200 the default button; 0x1000 system-modal, 0x2000 task-modal.
// Results: 1 OK, 2 Cancel, 3 Abort, 4 Retry, 5 Ignore, 6 Yes, 7 No.
#pragma once

#include <cstdint>

#include "common/lstr.h"
#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

inline constexpr int32_t kMaxOpenMessageBoxes = 4;
inline constexpr int32_t kBoxAnswerOk = 1;
inline constexpr int32_t kBoxAnswerCancel = 2;
inline constexpr int32_t kBoxAnswerRetry = 4;
inline constexpr int32_t kBoxAnswerYes = 6;
inline constexpr int32_t kBoxAnswerNo = 7;
inline constexpr uint32_t kBoxTaskModal = 0x2000;
inline constexpr uint32_t kBoxSystemModal = 0x1000;
inline constexpr uint32_t kBoxIconMask = 0xF0;
inline constexpr uint32_t kBoxIconExclamation = 0x30;
inline constexpr uint32_t kBoxRetryCancel = 0x5;

// The flags a box is shown with: no icon -> exclamation, all icon bits -> none; no modality ->
// task-modal, both -> neither (application-modal).
uint32_t CompleteMessageBoxFlags(uint32_t flags);

// The box (a fifth one nested in four open boxes answers 2 at once, without hooks). No caption:
// the product title.
int NXMESSAGEBOX(const char* text, const char* caption, int flags);
// Whether one of those boxes is open now (also while a host's replacement answers it).
bool MessageBoxOpen();

// The modal nesting count: raised while the editor's own boxes run (and by the macro timers and
// the focus poll while they run a macro); the process poll waits while it is not 0.
int32_t ModalNestingCount();
class ModalNesting {
  public:
    ModalNesting();
    ~ModalNesting();
    ModalNesting(const ModalNesting&) = delete;
    ModalNesting& operator=(const ModalNesting&) = delete;
};

// The texts made zero-terminated (the caption cut at 1024 bytes), with the nesting raised.
int ShowMessageBoxLstr(const lstr* text, const lstr* caption, uint32_t flags);
// The text (cut at 1024 bytes) in a task-modal box; no caption: the product title. While a
// window control holds the mouse capture the text goes to the message line instead, with two
// warning alarms and a 2-second wait, and the answer is the wait's (0).
int ShowMessageText(const char* text, const char* caption);
// ShowMessageText of the status's message text, without a caption.
int ShowErrorMessage(int32_t status);
// The retry question of a failed spill-file or module read: "Spill file I/O error", captioned
// "Error", Retry and Cancel; true for Retry.
bool AskSpillIoRetry();

}  // namespace desktop
