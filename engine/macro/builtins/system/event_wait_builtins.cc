/*
 * Implements two macro operations that pause: a timed delay, and a wait that either answers a
 * settings word or packs the next input event into a key record. Both fetch their argument count
 * from the macro code, pop surplus arguments first and test the break key before they wait. The
 * wait tries its option as a settings word before it reads it as wait letters, so a text starting
 * with B, D or S does not get as far as the letter parser. The option-hook numbers are one pair
 * shared by all callers.
 */
#include "engine/macro/builtins/system/event_wait_builtins.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "common/chars.h"
#include "common/error_codes.h"
#include "engine/editing/keys/key_reading.h"
#include "engine/editing/keys/keystroke_recorder.h"
#include "engine/editing/messages/message_line.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/user_interface.h"
#include "engine/editing/windows/window_switch.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/macro_host.h"
#include "engine/macro/modules/event_table.h"

namespace engine {

namespace {

// Option letters of the wait and their bits.
constexpr const char* kWaitLetters = "RKCNM";
// The bits follow the letter positions in kWaitLetters: R is first and has 0x1, M is fifth and has
// 0x10. Reordering the string means renumbering these constants.
constexpr int32_t kNoRefreshR = 0x1;
constexpr int32_t kReadFlagK = 0x2;
constexpr int32_t kNoRefreshC = 0x4;
constexpr int32_t kReadFlagN = 0x8;
constexpr int32_t kMouseMoves = 0x10;

// The break key is sampled now, not at the next of every few hundred polls.
int32_t CheckBreakNow(Interpreter& in) {
    // Leaves the counter one short of the interval, so that the call below is the poll that
    // completes it.
    in.break_polls = kBreakPollInterval - 1;
    return in.CheckBreakKey();
}

// The leading decimal number of the text (after blanks), and where it ended; false for none.
bool LeadingNumber(std::string_view* text, int32_t* value) {
    *text = TrimBlanksAndTabs(*text);
    size_t n = 0;
    if (n < text->size() && ((*text)[n] == '-' || (*text)[n] == '+')) ++n;
    // Remembers where the digits must start, so that a sign with no digit after it can be told
    // from a number.
    const size_t digits = n;
    while (n < text->size() && (*text)[n] >= '0' && (*text)[n] <= '9') ++n;
    // On failure *value is untouched and the text has lost only its leading blanks, so callers
    // keep their defaults.
    if (n == digits) return false;
    *value = int32_t(std::strtol(std::string(text->substr(0, n)).c_str(), nullptr, 10));
    // Consuming the number lets a second call read the next one: "3 4" gives 3, leaves " 4", and
    // then gives 4.
    text->remove_prefix(n);
    return true;
}

std::string PairText(int32_t a, int32_t b) {
    // Two 32-bit numbers need at most 11 characters each, so with the blank and the terminator 24
    // of the 32 bytes are used.
    char out[32];
    std::snprintf(out, sizeof out, "%d %d", a, b);
    return out;
}

void PushText(ValueMemory* vm, const std::string& text) {
    PushBytes(vm, text.data(), int32_t(text.size()));
}

// Reads events until one arrives (the break key checked after each read).
int32_t WaitForNextEvent(Interpreter& in, int32_t bits) {
    // The refresh bits are for the caller alone, and the mouse bit travels as a separate argument.
    const int32_t flags = bits & (kReadFlagK | kReadFlagN);
    for (;;) {
        const int32_t code = ReadKeyEvent(flags, (bits & kMouseMoves) != 0);
        // Tested before the code is looked at, so a break drops the event just read. A code of 0
        // means nothing usable came, and the loop reads again.
        if (CheckBreakNow(in) != 0) return -1;
        if (code == kNoMoreInput) return 0;
        if (code != 0) return code;
    }
}

// The program's one pair of option-change hook numbers (see the header).
OptionHookNumbers g_option_hooks;

}  // namespace

OptionHookNumbers& OptionChangeHookNumbers() {
    return g_option_hooks;
}

bool WaitOptionSetting(std::string_view text, std::string* out) {
    text = TrimBlanksAndTabs(text);
    if (text.empty()) return false;
    const char letter = char(UpperByte(uint8_t(text.front())));
    // Only the first letter selects the setting, in either case; what follows is read as numbers
    // by D and S and ignored by B.
    std::string_view rest = text.substr(1);
    switch (letter) {
        case 'B':
            Input().ResetClickCount();
            out->clear();
            return true;
        case 'D': {
            int32_t tenths = 0;
            if (LeadingNumber(&rest, &tenths) && tenths >= 0) {
                // Tenths are stored times ten in 16 bits: D5 stores 50 and answers "5". The cap is
                // 6553 because 65530 still fits, while 6554 would need 65540. A missing or
                // negative number changes nothing and just answers the current delay.
                MessageLine().delay = uint16_t(tenths > 6553 ? 65530 : tenths * 10);
            }
            *out = std::to_string(MessageLine().delay / 10);
            return true;
        }
        case 'S': {
            OptionHookNumbers& numbers = OptionChangeHookNumbers();
            int32_t a = 0, b = 0;
            // S alone only reports the pair. With one number the second becomes 0, so "S7" stores
            // and answers "7 0".
            if (LeadingNumber(&rest, &a)) {
                LeadingNumber(&rest, &b);
                numbers = {a, b};
            }
            *out = PairText(numbers.first, numbers.second);
            return true;
        }
        default:
            return false;
    }
}

void OpDelay(Interpreter& in) {
    const int32_t argc = in.FetchByte();
    for (int32_t i = 2; i < argc; ++i) PopCell(in.vm);
    int32_t hundredths = 0;
    // The number lies above the option on the stack, so when it is bad the option still has to be
    // popped here.
    if (argc >= 1 && PopInt(in.vm, &hundredths) != 0) {
        if (argc >= 2) PopCell(in.vm);
        return;
    }
    bool watch_input = false;
    if (argc >= 2) {
        char letter = ' ';
        if (PopOptionLetter(in.vm, &letter, "K") != 0) {
            ReportValueError(in.vm, kErrInvalidArgument);
            return;
        }
        watch_input = letter == 'K';
    }
    if (CheckBreakNow(in) != 0) return;
    // Comes after the break check, so a zero delay or one during playback still notices the break
    // key.
    if (KeysLeftToPlay() || hundredths <= 0) return;
    Ui().DelayWithInput(hundredths, watch_input);
}

void OpWaitForEvent(Interpreter& in) {
    const int32_t argc = in.FetchByte();
    for (int32_t i = 1; i < argc; ++i) PopCell(in.vm);
    std::string option;
    if (argc >= 1) {
        const lstr* text = nullptr;
        if (PopString(in.vm, &text) != 0) return;
        // Copied because the option is used again after the break check, when the popped value's
        // text need not be relied on.
        option.assign(text->view());
    }
    if (CheckBreakNow(in) != 0) return;
    // By id: the window may be destroyed while waiting.
    const int32_t remembered = CurrentWindow() != nullptr ? CurrentWindow()->id : 0;
    std::string setting;
    if (WaitOptionSetting(option, &setting)) {
        PushText(in.vm, setting);
        return;
    }
    const int32_t bits = OptionTextToBits(std::string(TrimBlanksAndTabs(option)).c_str(), kWaitLetters);
    if (bits < 0) {
        // The empty text is pushed after the report so that the operation still leaves a value.
        ReportValueError(in.vm, kErrInvalidArgument);
        PushBytes(in.vm, "", 0);
        return;
    }
    // Either R or C is enough to suppress the redraw before the wait.
    if ((bits & (kNoRefreshR | kNoRefreshC)) == 0) Ui().RefreshScreen();
    const int32_t code = WaitForNextEvent(in, bits);
    if (code < 0) return;
    uint8_t record[kKeyRecordBytes];
    PackKeyRecord(code, in.host->EventCodeToChar(code), record);
    // Code 0 means the input ran out; its length of 0 turns the packed record into the empty text.
    PushBytes(in.vm, reinterpret_cast<const char*>(record), code == 0 ? 0 : kKeyRecordBytes);
    // Goes back to the window that was current before the wait, if it still exists and handling
    // the input made another one current.
    WindowRecord* before = IsWindowIdValid(remembered) ? WindowRecordByHandle(remembered) : nullptr;
    if (before != nullptr && before != CurrentWindow()) ActivateWindow(before, 0);
}

}  // namespace engine
