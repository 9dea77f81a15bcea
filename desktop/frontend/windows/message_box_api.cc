/*
 * Puts up the editor's modal boxes and counts how deep the program is inside them. Errors and
 * plain texts pass from ShowErrorMessage through ShowMessageText to NXMESSAGEBOX, which completes
 * the flags, sends the notices and lets ShowBox get the answer. Two counts in one shared record
 * move separately: NXMESSAGEBOX raises the box depth, while ModalNesting objects raise the modal
 * count around the wrappers that hold one.
 */
#include "desktop/frontend/windows/message_box_api.h"

#include <algorithm>
#include <string>

#include "common/error_codes.h"
#include "desktop/frontend/api_host.h"
#include "desktop/frontend/callback_registry.h"
#include "desktop/frontend/input/mouse_pointer.h"
#include "desktop/frontend/windows/message_boxes.h"
#include "engine/editing/messages/message_line.h"
#include "engine/editing/user_interface.h"
#include "winsys/base/constants.h"
#include "winsys/core/input.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

constexpr size_t kTextMax = 1024;
constexpr int32_t kCaptureWaitHundredths = 200;
constexpr uint32_t kWarningAlarm = 0;

// How deep the program is in its boxes: the message boxes open now (one inside another's
// procedure), and the modal windows and loops entered and not yet left.
struct BoxNesting {
    uint8_t box_depth = 0;
    int32_t modal_nesting = 0;
};

BoxNesting& Nesting() {
    static BoxNesting nesting;
    return nesting;
}

// Raises the box depth for the time of one box.
class BoxDepth {
  public:
    BoxDepth() { ++Nesting().box_depth; }
    ~BoxDepth() { --Nesting().box_depth; }
    BoxDepth(const BoxDepth&) = delete;
    BoxDepth& operator=(const BoxDepth&) = delete;
};

// Null gives an empty string; otherwise the copy ends at the first zero byte or after 1024 bytes,
// whichever comes first.
std::string Bounded(const char* text) {
    if (text == nullptr) return {};
    return std::string(text, std::find(text, text + kTextMax, '\0'));
}

// The host's replacement is asked before the window system is checked, so it can answer even when
// headless, and its answer goes back unchanged.
int32_t ShowBox(const char* text, const char* caption, uint32_t flags) {
    if (MessageBoxHook replace = CurrentMessageBoxHook()) return replace(text, caption, flags);
    if (!winsys::IsInitialized()) return kBoxAnswerCancel;  // headless: nobody could answer
    const uint16_t answer = ShowMessageBox(0, text, caption, flags);
    return answer == winsys::MBID_ERROR ? kBoxAnswerCancel : answer;
}

}  // namespace

// Icon and modality are completed independently, and the other bits stay: 0x5 becomes 0x2035, 0xF0
// becomes 0x2000, and 0x3010 becomes 0x0010.
uint32_t CompleteMessageBoxFlags(uint32_t flags) {
    if ((flags & kBoxIconMask) == 0) {
        flags |= kBoxIconExclamation;
    } else if ((flags & kBoxIconMask) == kBoxIconMask) {
        flags &= ~kBoxIconMask;
    }
    const uint32_t modality = kBoxTaskModal | kBoxSystemModal;
    if ((flags & modality) == 0) {
        flags |= kBoxTaskModal;
    } else if ((flags & modality) == modality) {
        flags &= ~modality;
    }
    return flags;
}

int NXMESSAGEBOX(const char* text, const char* caption, int flags) {
    if (Nesting().box_depth >= kMaxOpenMessageBoxes) return kBoxAnswerCancel;
    // Raised after the limit check, so a refused box leaves the count alone, and lowered on
    // return, so MessageBoxOpen is true during both notices.
    BoxDepth depth;
    const uint32_t completed = CompleteMessageBoxFlags(uint32_t(flags));
    const char* title = caption ? caption : GetProductTitle();
    if (ModalNoticeHook notice = CurrentModalNoticeHook()) notice(1, 0, 0, nullptr);
    const int32_t result = ShowBox(text ? text : "", title, completed);
    // The hook is looked up again, since it may have changed while the box ran.
    if (ModalNoticeHook notice = CurrentModalNoticeHook()) notice(0, 0, 0, nullptr);
    return result;
}

bool MessageBoxOpen() {
    return Nesting().box_depth > 0;
}

int32_t ModalNestingCount() {
    return Nesting().modal_nesting;
}

ModalNesting::ModalNesting() {
    ++Nesting().modal_nesting;
}

ModalNesting::~ModalNesting() {
    --Nesting().modal_nesting;
}

int ShowMessageBoxLstr(const lstr* text, const lstr* caption, uint32_t flags) {
    ModalNesting nesting;
    const std::string body = text ? std::string(text->view()) : std::string();
    // A null caption is passed on as null to get the product title; an empty one stays empty.
    if (caption == nullptr) return NXMESSAGEBOX(body.c_str(), nullptr, int(flags));
    const std::string title(caption->view().substr(0, kTextMax));
    return NXMESSAGEBOX(body.c_str(), title.c_str(), int(flags));
}

int ShowMessageText(const char* text, const char* caption) {
    ModalNesting nesting;
    const std::string copy = Bounded(text);
    if (GetMouseCaptureState() == kCaptureByControl) {
        LstrWork line;
        line.assign(copy);
        SetMessageLine(line);
        winsys::Alarm(kWarningAlarm);
        winsys::Alarm(kWarningAlarm);
        // The modal count stays raised during this wait, as it does for a box.
        Ui().DelayWithInput(kCaptureWaitHundredths, false);
        return 0;
    }
    return NXMESSAGEBOX(copy.c_str(), caption, int(kBoxTaskModal));
}

int ShowErrorMessage(int32_t status) {
    LstrWork text;
    GetMessageText(status, &text);
    const std::string copy(text.view());
    return ShowMessageText(copy.c_str(), nullptr);
}

// Only an explicit Retry gives true: a refused, headless or failed box answers Cancel, which ends
// a caller's retrying.
bool AskSpillIoRetry() {
    LstrWork text;
    GetMessageText(kErrSpillFileIo, &text);
    const std::string copy(text.view());
    return NXMESSAGEBOX(copy.c_str(), "Error", int(kBoxTaskModal | kBoxRetryCancel)) ==
           kBoxAnswerRetry;
}

}  // namespace desktop
