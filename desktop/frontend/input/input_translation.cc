// Input translation. The rules are stated on the window system's WM_CHAR values: KC_ flags in
// the low word of mp1, the repeat count in bits 16-23 and the scan code in bits 24-31 (used
// halved, bits 25-31); the character in the low word of mp2 and the virtual key in the high
// word. What depends on the window's object (menu keys it binds, its scroll bars) is asked of
// the InputTarget its window procedure supplies.
#include "desktop/frontend/input/input_translation.h"

#include <cctype>
#include <cstring>

#include "desktop/frontend/input/event_codes.h"
#include "platform/os/clock.h"
#include "winsys/base/constants.h"
#include "winsys/core/input.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/window.h"

namespace desktop {

using namespace winsys;
using namespace event_codes;

namespace {

// The kind picks the branch of TranslateWmChar. kSpecialOrCharacter is for keys that give their
// character when they bring one without a modifier, and kNone leaves the key to the character
// path.
enum class KeyKind { kNone, kSpecial, kSpecialOrCharacter, kSpace, kFunction, kLock, kBreak };

// For the two special kinds index goes to SpecialKeyCode, for kFunction it is the offset from F1;
// the other kinds do not read it.
struct VirtualKeyMeaning {
    KeyKind kind = KeyKind::kNone;
    int32_t index = 0;
};

// Virtual keys below 60; others give nothing through the virtual-key path.
VirtualKeyMeaning MeaningOfVirtualKey(uint16_t vk) {
    switch (vk) {
        case VK_BREAK: return {KeyKind::kBreak, 0};
        case VK_BACKSPACE: return {KeyKind::kSpecial, kBackspace};
        case VK_TAB:
        case VK_BACKTAB: return {KeyKind::kSpecial, kTab};
        case VK_NEWLINE:
        case VK_ENTER: return {KeyKind::kSpecial, kEnter};
        case VK_ESC: return {KeyKind::kSpecial, kEsc};
        case VK_SPACE: return {KeyKind::kSpace, ' '};
        case VK_PAGEUP: return {KeyKind::kSpecialOrCharacter, kPageUp};
        case VK_PAGEDOWN: return {KeyKind::kSpecialOrCharacter, kPageDown};
        case VK_END: return {KeyKind::kSpecialOrCharacter, kEnd};
        case VK_HOME: return {KeyKind::kSpecialOrCharacter, kHome};
        case VK_LEFT: return {KeyKind::kSpecialOrCharacter, kLeft};
        case VK_UP: return {KeyKind::kSpecialOrCharacter, kUp};
        case VK_RIGHT: return {KeyKind::kSpecialOrCharacter, kRight};
        case VK_DOWN: return {KeyKind::kSpecialOrCharacter, kDown};
        case VK_INSERT: return {KeyKind::kSpecialOrCharacter, kInsert};
        case VK_DELETE: return {KeyKind::kSpecialOrCharacter, kDelete};
        case VK_SCRLLOCK:
        case VK_NUMLOCK: return {KeyKind::kLock, 0};
        default: break;
    }
    if (vk >= VK_F1 && vk < VK_F1 + kFunctionKeyCount) return {KeyKind::kFunction, vk - VK_F1};
    return {};
}

bool HasShift(int32_t m) {
    return (m & kModShift) != 0;
}
bool HasCtrl(int32_t m) {
    return (m & kModCtrl) != 0;
}
bool HasAlt(int32_t m) {
    return (m & kModAlt) != 0;
}

// Alt wins over Ctrl and Shift: Ctrl+Alt+F3 gives kFunctionAlt + 2, the same as Alt+F3.
int32_t FunctionKeyCode(int32_t index, int32_t m) {
    if (HasAlt(m)) return kFunctionAlt + index;
    if (HasCtrl(m)) return (HasShift(m) ? kFunctionCtrlShift : kFunctionCtrl) + index;
    if (HasShift(m)) return kFunctionShift + index;
    return kFunctionPlain + index;
}

// Only ASCII letters change; characters from 128 up come back as they are.
int32_t UpperCase(int32_t c) {
    return c >= 'a' && c <= 'z' ? c - 32 : c;
}
int32_t LowerCase(int32_t c) {
    return c >= 'A' && c <= 'Z' ? c + 32 : c;
}
bool IsLetter(int32_t c) {
    return UpperCase(c) >= 'A' && UpperCase(c) <= 'Z';
}

// Flags other than the modifiers and the repeat mark: "KC_SCANCODE alone" means a key that
// carries only its scan code.
bool ScanCodeAlone(uint16_t flags) {
    // KC_SCANCODE with KC_SHIFT still passes; KC_SCANCODE with KC_VIRTUALKEY or KC_KEYUP does not.
    return (flags & ~(KC_SHIFT | KC_CTRL | KC_ALT | KC_PREVDOWN)) == KC_SCANCODE;
}

// Leaves argument_valid alone, so callers clear it beforehand.
void SetEvent(InputState& state, int32_t code, int32_t repeat) {
    state.last.code = code;
    state.last.repeat = repeat;
}

// Shift and Ctrl are always tracked, Alt only while a wait wants mouse reports. Answers
// kEventReady with ON-KEYSTATECHANGE when the state changed and is to be reported, -1 when the
// message goes on to the key translation.
int32_t TrackModifierKey(InputState& state, uint16_t flags, uint16_t vk, int32_t wait) {
    int32_t bits = 0;
    if (vk == VK_SHIFT) bits = kModShift;
    else if (vk == VK_CTRL) bits = kModCtrl;
    else if (vk == VK_ALT && wait == kInsideWait && state.mouse_reports_wanted) bits = kModAlt;
    if (bits == 0) return -1;
    // The state keeps only the bit of the key that moved last, not a sum: Shift down and then Ctrl
    // down stores kModShift, then kModCtrl. A release stores 0. The auto-repeat of a held Shift
    // finds its own bit already stored and is not reported again.
    const int32_t key_state = (flags & KC_KEYUP) ? 0 : bits;
    if (key_state == state.last_modifier_state) return -1;
    state.last_modifier_state = key_state;
    // Such a wait wants no report, but the new state is already stored, so a later wait does not
    // report it as a change.
    if (wait == kInsideWait && !state.mouse_reports_wanted) return -1;
    state.last.argument_valid = 0;
    state.scroll_event = false;
    SetEvent(state, kOnKeyStateChange, 1);
    return kEventReady;
}

// Auto-repeats already queued behind a press are folded into it.
int32_t FoldQueuedRepeats(MParam mp2) {
    int32_t count = 1;
    QueueMessage next;
    // Equal mp2 means the same character and virtual key. The message is looked at first and
    // removed only when it matches, so the first one of another kind ends the run and stays queued
    // in its order. A press with three repeats behind it gives 4.
    while (PeekMsg(&next, 0, 0, 0, false) && next.msg == WM_CHAR &&
           !(next.mp1 & KC_KEYUP) && next.mp2 == mp2) {
        PeekMsg(&next, 0, WM_CHAR, WM_CHAR, true);
        ++count;
    }
    return count;
}

// Keys the window system keeps for itself.
bool LeftToWindowSystem(uint16_t flags, uint16_t character, uint16_t vk) {
    const bool alt = flags & KC_ALT;
    // Alt+Space is recognised by its virtual key or by its character, whichever the message
    // brings.
    if (alt && (vk == VK_TAB || vk == VK_BACKTAB || vk == VK_ESC || vk == VK_SPACE ||
                character == ' '))
        return true;
    if (vk == VK_CAPSLOCK) return true;
    return (flags & KC_SHIFT) && vk == VK_ESC;
}

// The order matters: modifier keys are tracked before anything can drop them, keys of the window
// system are let go before translation, and the menu test needs the finished code.
// TrackModifierKey answers -1 to let a key go on, so an answer from 0 up ends the work here.
int32_t TranslateCharMessage(InputState& state, MParam mp1, MParam mp2, int32_t wait,
                             bool alt_opens_menu, int32_t menu_mode, InputTarget* target) {
    uint16_t flags = uint16_t(mp1 & 0xFFFF);
    const int32_t repeat = int32_t((mp1 >> 16) & 0xFF);
    // Leaving out bit 24 halves the scan code: 54 and 55 both arrive as 27, the value
    // TranslateCharacter compares for '*'.
    const int32_t halved_scan = int32_t((mp1 >> 25) & 0x7F);
    uint16_t character = uint16_t(mp2 & 0xFFFF);
    const uint16_t vk = (flags & KC_VIRTUALKEY) ? uint16_t((mp2 >> 16) & 0xFFFF) : 0;
    if (flags & (KC_DEADKEY | KC_INVALIDCOMP)) return kDefaultProcessing;
    const int32_t tracked = TrackModifierKey(state, flags, vk, wait);
    if (tracked >= 0) return tracked;
    int32_t count = repeat;
    // Folding removes messages from the queue. Inside a wait it is left out, because
    // PeekInputEvent translates a message that must stay queued and must not take others away.
    if (!(flags & KC_KEYUP) && repeat == 1 && (flags & KC_SCANCODE) && wait != kInsideWait)
        count = FoldQueuedRepeats(mp2);
    // Cleared before the translation, since a lock key sets it again in TranslateWmChar.
    state.last.argument_valid = 0;
    state.scroll_event = false;
    if (flags & KC_COMPOSITE) {
        // A composed character is taken as it is, without the Ctrl and Alt mappings.
        SetEvent(state, character, 1);
        return kEventReady;
    }
    // A character without KC_CHAR is kept only for a key with its scan code alone. The keypad 5
    // test in TranslateWmChar needs this, as its 0x4C00 comes without KC_CHAR.
    if (!(flags & KC_CHAR) && !ScanCodeAlone(flags)) character = 0;
    if (LeftToWindowSystem(flags, character, vk)) return kDefaultProcessing;
    // KC_LONEKEY marks an Alt released with no other key pressed in between, so the Alt of a
    // combination never opens the menu here.
    if ((flags & KC_KEYUP) && (flags & KC_LONEKEY) && vk == VK_ALT)
        return alt_opens_menu ? kDefaultProcessing : kDropMessage;
    const int32_t code = TranslateWmChar(state, flags, halved_scan, character, vk);
    // Other key releases end here, as TranslateWmChar gives 0 for them. Ctrl+Alt+Break gives 0
    // too, so a reader has to look at break_requested as well.
    if (code == 0) return kDropMessage;
    // F10 and Alt+letter open the menu (or select its mnemonic) unless the object binds them.
    if (menu_mode != kNoMenuAccess && IsMenuAccessKey(code) &&
        (target == nullptr || target->MenuKeyBound(code, menu_mode) != 1))
        return kDefaultProcessing;
    state.last.repeat = count;
    return kEventReady;
}

uint32_t ButtonMaskOf(uint32_t msg) {
    switch (msg) {
        case WM_BUTTON1DOWN:
        case WM_BUTTON1DBLCLK:
        case WM_BUTTON1UP: return 1;
        case WM_BUTTON2DOWN:
        case WM_BUTTON2DBLCLK:
        case WM_BUTTON2UP: return 2;
        case WM_BUTTON3DOWN:
        case WM_BUTTON3DBLCLK:
        case WM_BUTTON3UP: return 4;
        default: return 0;
    }
}

// Masks 1, 2 and 4 give 0, 1 and 2. Any other mask would also give 2, so only masks of button
// messages may come in.
int32_t ButtonIndexOf(uint32_t mask) {
    return mask == 1 ? 0 : mask == 2 ? 1 : 2;
}

// Ctrl with Shift is tested first, or the single tests would take it. Alt counts only without the
// other two.
int32_t MouseGroupBase(int32_t m) {
    if (HasCtrl(m) && HasShift(m)) return kMouseCtrlShift;
    if (HasShift(m)) return kMouseShift;
    if (HasCtrl(m)) return kMouseCtrl;
    if (HasAlt(m)) return kMouseAlt;
    return kMousePlain;
}

}  // namespace

InputState& FrontEndInput() {
    static InputState state;
    return state;
}

int64_t MonotonicMilliseconds() {
    return MonotonicMillis();
}

// Serves mouse messages, whose modifiers are asked of the keyboard; key messages bring theirs in
// the KC_ flags.
int32_t QueryModifierState() {
    int32_t m = 0;
    if (GetKeyState(VK_SHIFT) & kKeyDown) m |= kModShift;
    if (GetKeyState(VK_CTRL) & kKeyDown) m |= kModCtrl;
    if (GetKeyState(VK_ALT) & kKeyDown) m |= kModAlt;
    return m;
}

int32_t KcFlagsToModifiers(uint16_t flags) {
    int32_t m = 0;
    if (flags & KC_SHIFT) m |= kModShift;
    if (flags & KC_CTRL) m |= kModCtrl;
    if (flags & KC_ALT) m |= kModAlt;
    return m;
}

int32_t SpecialKeyCode(int32_t i, int32_t m) {
    // With Alt, Shift is ignored. Ctrl+Alt has its own codes only for indexes up to kBackspace; a
    // higher index gets the plain Alt code.
    if (HasAlt(m)) return HasCtrl(m) && i <= kBackspace ? kSpecialCtrlAlt + i : kSpecialAlt + i;
    if (HasShift(m)) return (HasCtrl(m) ? kSpecialCtrlShift : kSpecialShift) + i;
    return (HasCtrl(m) ? kSpecialCtrl : kSpecialPlain) + i;
}

int32_t TranslateCharacter(int32_t c, int32_t halved_scan, int32_t m) {
    // Also stops values such as 0x4C00, which are no character.
    if (c < 0 || c >= 256) return 0;
    // The keypad's operators, told from the main keyboard's by their scan codes.
    if (c == '*' && halved_scan == 27) return SpecialKeyCode(kPadStar, m);
    if (c == '-' && halved_scan == 37) return SpecialKeyCode(kPadMinus, m);
    if (c == '+' && halved_scan == 39) return SpecialKeyCode(kPadPlus, m);
    if (c == '/' && halved_scan == 46) return SpecialKeyCode(kPadSlash, m);
    if (HasCtrl(m)) {
        // Settled before the Alt branch, so Ctrl+Alt+',' gives kCtrlComma as well; only space and
        // '-' look at a second modifier.
        switch (c) {
            case ' ': return HasShift(m) ? kCtrlShiftSpace : kCtrlSpace;
            case ',': return kCtrlComma;
            case '-': return HasAlt(m) ? kCtrlAltMinus : 31;
            case '.': return kCtrlPeriod;
            case '/': return kCtrlSlash;
            case '=': return kCtrlEquals;
            default: break;
        }
    }
    if (HasAlt(m)) {
        const int32_t u = UpperCase(c);
        // Ctrl+Alt+C: 67 - 64 = 3, so the answer is kAltBase + 3.
        if (HasCtrl(m) && u >= 'A' && u <= '^') c = u - 64;
        else if (IsLetter(c)) c = HasShift(m) ? u : LowerCase(c);
        // Alt with 128-255 would collide with the special and function keys: no event.
        if (c >= 128) return 0;
        return kAltBase + c;
    }
    if (HasCtrl(m)) {
        static constexpr char kShiftedDigits[] = ")!@#$%^&*(";
        // strchr also finds the closing null, so a c of 0 would match at position 10 and turn into
        // ':'.
        if (c != 0) {
            // Turns a shifted digit back into its digit: '@' stands at position 2 and becomes '2',
            // so Ctrl+Shift+2 ends as kCtrlShiftDigit + 2.
            if (const char* p = std::strchr(kShiftedDigits, c)) c = '0' + int32_t(p - kShiftedDigits);
        }
        const int32_t u = UpperCase(c);
        if (u >= '0' && u <= '9') return (HasShift(m) ? kCtrlShiftDigit : kCtrlDigit) + (u - '0');
        if (HasShift(m) && IsLetter(u)) return kCtrlShiftLetterBase + u;
        // Ctrl+C gives 67 - 64 = 3 and Ctrl+']' gives 29. The range stops before '^', which has
        // already become '6' above.
        if (u >= 'A' && u <= ']') return u - 64;
        // With Shift these keys can bring other characters than ',' and '.', which the switch
        // above does not catch, so the scan code tells them.
        if (HasShift(m) && halved_scan == 25) return kCtrlShiftComma;
        if (HasShift(m) && halved_scan == 26) return kCtrlShiftPeriod;
        // A character that is already a control code, such as 3, passes unchanged.
        return c;
    }
    if (HasShift(m) && c == ' ') return kShiftSpace;
    return c;
}

int32_t TranslateWmChar(InputState& state, uint16_t flags, int32_t halved_scan,
                        uint16_t character, uint16_t vk) {
    // Cleared first, so a key that gives nothing does not leave the code of the event before it.
    state.last.code = 0;
    if ((flags & KC_KEYUP) || vk == VK_ALTGRAF) return 0;
    const int32_t m = KcFlagsToModifiers(flags);
    // A virtual key from 60 up counts as kNone and can still give an event through its character.
    const VirtualKeyMeaning meaning =
        (flags & KC_VIRTUALKEY) && vk < 60 ? MeaningOfVirtualKey(vk) : VirtualKeyMeaning{};
    int32_t code = 0;
    switch (meaning.kind) {
        case KeyKind::kBreak:
            if (!HasCtrl(m)) break;
            // Ctrl+Alt+Break gives no code. It frees the pointer capture and, only while a reading
            // loop runs, leaves a request that makes ReadLoop end with kBreak.
            if (HasAlt(m)) {
                SetCapture(0);
                if (state.reading_input) state.break_requested = true;
                break;
            }
            code = kCtrlBreak;
            break;
        case KeyKind::kLock:
            code = vk == VK_SCRLLOCK ? kOnScrollLock : kOnNumLock;
            state.last.argument = (GetKeyState(vk) & kKeyDown) ? 1 : 0;
            state.last.argument_valid = 1;
            break;
        case KeyKind::kSpecialOrCharacter:
            // A keypad key can carry both VK_HOME and '7'. Without a modifier the '7' wins; with
            // Shift the key is Home, from the Shift group.
            if ((flags & KC_CHAR) && m == 0) {
                code = TranslateCharacter(character, halved_scan, m);
                break;
            }
            [[fallthrough]];
        case KeyKind::kSpecial: code = SpecialKeyCode(meaning.index, m); break;
        // The space is passed outright, because a key without KC_CHAR arrives with its character
        // set to 0.
        case KeyKind::kSpace: code = TranslateCharacter(' ', halved_scan, m); break;
        case KeyKind::kFunction: code = FunctionKeyCode(meaning.index, m); break;
        case KeyKind::kNone:
            // The keypad "5" with Num Lock off carries neither a virtual key nor a character.
            if (!(flags & (KC_CHAR | KC_SHIFT)) && character == 0x4C00 && halved_scan == 0x26)
                code = SpecialKeyCode(kPad5, m);
            else if ((flags & KC_CHAR) || ScanCodeAlone(flags))
                code = TranslateCharacter(character, halved_scan, m);
            break;
    }
    state.last.code = code;
    return code;
}

// Half the system's size is allowed to each side, the limit included: a width of 6 lets x differ
// by up to 3.
bool WithinDoubleClickDistance(const ClickRecord& click, int32_t x, int32_t y) {
    const int32_t dx = x > click.x ? x - click.x : click.x - x;
    const int32_t dy = y > click.y ? y - click.y : click.y - y;
    return dx <= QuerySysValue(SV_CXDBLCLK) / 2 && dy <= QuerySysValue(SV_CYDBLCLK) / 2;
}

void ResetClickCount(InputState& state) {
    state.click.count = 0;
}

// Answers base + b for a first press, 3 more for the second and 6 more for the third; a fourth
// starts again at one. The left button (b = 0) pressed twice without modifiers gives kMousePlain,
// then kMousePlain + 3. The caller stores x and y only after this call, so the record still holds
// the earlier point for the comparison.
int32_t ClickEventCode(InputState& state, int32_t b, int32_t x, int32_t y, Hwnd window,
                       int32_t modifiers, int64_t now_ms) {
    ClickRecord& c = state.click;
    const int32_t base = MouseGroupBase(modifiers);
    // A double_click_ms of 0 stands for the system's setting.
    const int64_t limit = c.double_click_ms ? c.double_click_ms : QuerySysValue(SV_DBLCLKTIME);
    // A press time later than now_ms does not count as quick, so a clock that went back starts a
    // new series.
    const bool quick = now_ms - c.press_ms <= limit && now_ms >= c.press_ms && window == c.window;
    const bool same = quick && c.button == b && c.group == base && WithinDoubleClickDistance(c, x, y);
    int32_t code;
    if (same && c.count == 1) {
        code = base + b + 3;
        c.count = 2;
    } else if (same && c.count == 2) {
        code = base + b + 6;
        c.count = 3;
    } else {
        c.count = 1;
        c.button = b;
        c.group = base;
        code = base + b;
    }
    // Time runs from the latest press: the third click must follow the second within the limit,
    // not the first.
    c.press_ms = now_ms;
    c.window = window;
    return code;
}

int32_t TranslateMouseMessage(InputState& state, uint32_t msg, bool reports_wanted, int32_t x,
                              int32_t y, Hwnd window, int32_t modifiers, int64_t now_ms) {
    const uint32_t mask = ButtonMaskOf(msg);
    int32_t code = 0;
    switch (msg) {
        case WM_BUTTON1DOWN:
        case WM_BUTTON2DOWN:
        case WM_BUTTON3DOWN:
        case WM_BUTTON1DBLCLK:
        case WM_BUTTON2DBLCLK:
        case WM_BUTTON3DBLCLK:
            // A double-click message is handled like a plain press, because ClickEventCode counts
            // the clicks itself.
            code = ClickEventCode(state, ButtonIndexOf(mask), x, y, window, modifiers, now_ms);
            break;
        case WM_BUTTON1UP:
        case WM_BUTTON2UP:
        case WM_BUTTON3UP:
            if (!reports_wanted) {
                // The button is noted although there is no event; the stored point stays as it
                // was.
                state.click.buttons = mask;
                return 0;
            }
            // Releases and moves use the plain group whatever modifiers are held.
            code = kMousePlain + kLeftUp + ButtonIndexOf(mask);
            break;
        case WM_MOUSEMOVE:
            if (!reports_wanted) return 0;
            // Moving too far ends the click series, so the next press counts as a first click.
            if (!WithinDoubleClickDistance(state.click, x, y)) ResetClickCount(state);
            code = kMousePlain + kMouseMove;
            break;
        default: return 0;
    }
    state.click.buttons = mask;
    // Moves store their point too, so the next distance check measures from the last reported
    // position and not from the press.
    state.click.x = x;
    state.click.y = y;
    return code;
}

bool IsMenuAccessKey(int32_t code) {
    // F1 has offset 0, so F10 has 9.
    constexpr int32_t kF10 = 9;
    for (int32_t group : {kFunctionPlain, kFunctionShift, kFunctionAlt, kFunctionCtrl,
                          kFunctionCtrlShift}) {
        if (code == group + kF10) return true;
    }
    // Both cases are needed, as Alt+letter comes in lower case without Shift. Ctrl+Alt+letter
    // gives kAltBase + 1 to kAltBase + 26 and so is no menu key.
    return (code >= kAltBase + 'A' && code <= kAltBase + 'Z') ||
           (code >= kAltBase + 'a' && code <= kAltBase + 'z');
}

int32_t TranslateScrollMessage(InputState& state, uint32_t msg, MParam mp2, InputTarget* target) {
    const int32_t command = int32_t((mp2 >> 16) & 0xFFFF);
    // The cast keeps the sign: 0xFFFF is -1.
    const int32_t position = int32_t(int16_t(mp2 & 0xFFFF));
    state.last.argument_valid = 0;
    // While this is set, PeekFirstInputMessage passes over mouse messages; the next translated key
    // or reported mouse event clears it.
    state.scroll_event = true;
    // Command 0 would give a code below base, so it is turned away before the sum.
    if (command == 0 || command > SB_ENDSCROLL) return kDefaultProcessing;
    const bool vertical = msg == WM_VSCROLL;
    const int32_t base = vertical ? kOnVsbLineUp : kOnHsbLineUp;
    // Command 1 gives base itself and command 4 gives base + 3, so the event codes of a bar must
    // keep the order of the SB_ commands.
    int32_t code = base + command - 1;  // line and page up and down
    switch (command) {
        case SB_SLIDERTRACK:
            if (target) target->SetScrollTracking(true);
            state.last.argument = position;
            break;
        case SB_SLIDERPOSITION:
            if (target) target->SetScrollTracking(false);
            state.last.argument = position;
            if (!vertical && target) target->EndScroll();
            break;
        case SB_ENDSCROLL:
            if (!vertical && target) target->EndScroll();
            if (target) target->SetScrollTracking(false);
            code = kOnSbEndScroll;
            break;
        default: break;
    }
    SetEvent(state, code, 1);
    // Tracking scrolls the target right here, so no event is announced: the answer is default
    // processing, though state.last already holds the code.
    if (code == kOnVsbThumbTrack || code == kOnHsbThumbTrack) {
        if (target && vertical) target->ScrollVertically(position);
        if (target && !vertical) target->ScrollHorizontally(position);
        return kDefaultProcessing;
    }
    if (code == kOnVsbThumbPos || code == kOnHsbThumbPos) return kDefaultProcessing;
    return kEventReady;
}

int32_t TranslateInputMessage(InputState& state, Hwnd window, uint32_t msg, MParam mp1,
                              MParam mp2, int32_t wait, bool alt_opens_menu, int32_t menu_mode,
                              InputTarget* target) {
    if (msg == WM_CHAR)
        return TranslateCharMessage(state, mp1, mp2, wait, alt_opens_menu, menu_mode, target);
    if (msg == WM_VSCROLL || msg == WM_HSCROLL)
        return TranslateScrollMessage(state, msg, mp2, target);
    if (!IsMouseMessage(msg)) return kDefaultProcessing;
    // Outside a wait every mouse message is reported, and the request of an earlier wait ends
    // here.
    if (wait != kInsideWait) state.mouse_reports_wanted = false;
    // Both halves are signed, since a captured pointer can lie left of or below the window: 0xFFFE
    // is -2.
    Point at{int16_t(mp1 & 0xFFFF), int16_t((mp1 >> 16) & 0xFFFF)};
    MapWindowPoints(window, kDesktop, &at, 1);
    // The window system counts y from the bottom and the click record from the top: on a screen
    // 1080 high, 0 becomes 1079.
    const int32_t y = QuerySysValue(SV_CYSCREEN) - at.y - 1;
    const bool reports = wait != kInsideWait || state.mouse_reports_wanted;
    const int32_t code = TranslateMouseMessage(state, msg, reports, at.x, y, window,
                                               QueryModifierState(), MonotonicMilliseconds());
    state.last.code = code;
    // A move or release that no wait asked for is dropped, and repeat and scroll_event stay as
    // they were.
    if (code == 0) return kDropMessage;
    state.last.repeat = 1;
    state.last.argument_valid = 0;
    state.scroll_event = false;
    return kEventReady;
}

}  // namespace desktop
