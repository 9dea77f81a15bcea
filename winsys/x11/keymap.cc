/*
 * Translates the numbers X puts in a key event by plain range checks and linear searches of two
 * constant tables. Keycodes go one way, to a scan code; keysyms go the other, to a virtual key
 * with its character or to the Unicode character they type. The functions share no changing state
 * and can be called in any order. A number that none of the checks or tables knows yields 0, an
 * empty KeyMeaning or -1, never an error.
 */
#include "winsys/x11/keymap.h"

#include <X11/keysym.h>

#include "winsys/base/constants.h"

namespace winsys {

namespace {

// Linux input codes of the keys beyond the original keyboard, with their scan codes.
struct ExtendedKey {
    uint16_t input;
    uint8_t scan;
};
constexpr ExtendedKey kExtendedKeys[] = {
    {96, 90},    // keypad Enter
    {97, 91},    // right Ctrl
    {98, 92},    // keypad /
    {99, 93},    // Print Screen / SysRq
    {100, 94},   // right Alt (AltGr)
    {119, 95},   // Pause
    {102, 96},   // Home
    {103, 97},   // Up
    {104, 98},   // Page Up
    {105, 99},   // Left
    {106, 100},  // Right
    {107, 101},  // End
    {108, 102},  // Down
    {109, 103},  // Page Down
    {110, 104},  // Insert
    {111, 105},  // Delete
    {125, 126},  // left logo key
    {126, 127},  // right logo key
    {127, 124},  // menu key
};

constexpr unsigned kFirstEvdevKeycode = 8;
constexpr unsigned kLastClassicInput = 88;  // F12
// Both lie inside the 1 ... 88 range but yield 0, so the range check must be paired with this
// exception.
constexpr unsigned kNoClassicScanA = 84, kNoClassicScanB = 85;

struct KeysymMeaning {
    unsigned long keysym;
    KeyMeaning meaning;
};
// The first match wins. Keypad navigation keysyms such as XK_KP_Home give the same virtual key as
// the main ones, while XK_KP_Enter keeps its own, VK_ENTER instead of VK_NEWLINE.
constexpr KeysymMeaning kKeysyms[] = {
    {XK_BackSpace, {VK_BACKSPACE, 8}},
    {XK_Tab, {VK_TAB, 9}},
    {XK_ISO_Left_Tab, {VK_BACKTAB, 9}},
    {XK_Return, {VK_NEWLINE, 13}},
    {XK_KP_Enter, {VK_ENTER, 13}},
    {XK_Escape, {VK_ESC, 27}},
    {XK_space, {VK_SPACE, ' '}},
    {XK_Pause, {VK_PAUSE, 0}},
    {XK_Break, {VK_BREAK, 0}},
    {XK_Scroll_Lock, {VK_SCRLLOCK, 0}},
    {XK_Num_Lock, {VK_NUMLOCK, 0}},
    {XK_Caps_Lock, {VK_CAPSLOCK, 0}},
    {XK_Print, {VK_PRINTSCRN, 0}},
    {XK_Sys_Req, {VK_SYSRQ, 0}},
    {XK_Home, {VK_HOME, 0}},
    {XK_KP_Home, {VK_HOME, 0}},
    {XK_End, {VK_END, 0}},
    {XK_KP_End, {VK_END, 0}},
    {XK_Prior, {VK_PAGEUP, 0}},
    {XK_KP_Prior, {VK_PAGEUP, 0}},
    {XK_Next, {VK_PAGEDOWN, 0}},
    {XK_KP_Next, {VK_PAGEDOWN, 0}},
    {XK_Left, {VK_LEFT, 0}},
    {XK_KP_Left, {VK_LEFT, 0}},
    {XK_Right, {VK_RIGHT, 0}},
    {XK_KP_Right, {VK_RIGHT, 0}},
    {XK_Up, {VK_UP, 0}},
    {XK_KP_Up, {VK_UP, 0}},
    {XK_Down, {VK_DOWN, 0}},
    {XK_KP_Down, {VK_DOWN, 0}},
    {XK_Insert, {VK_INSERT, 0}},
    {XK_KP_Insert, {VK_INSERT, 0}},
    {XK_Delete, {VK_DELETE, 0}},
    {XK_KP_Delete, {VK_DELETE, 0}},
    {XK_Shift_L, {VK_SHIFT, 0}},
    {XK_Shift_R, {VK_SHIFT, 0}},
    {XK_Control_L, {VK_CTRL, 0}},
    {XK_Control_R, {VK_CTRL, 0}},
    {XK_Alt_L, {VK_ALT, 0}},
    {XK_Alt_R, {VK_ALT, 0}},
    {XK_Meta_L, {VK_ALT, 0}},
    {XK_Meta_R, {VK_ALT, 0}},
    {XK_ISO_Level3_Shift, {VK_ALTGRAF, 0}},
    {XK_Mode_switch, {VK_ALTGRAF, 0}},
};

}  // namespace

uint8_t ScanCodeFromKeycode(unsigned keycode) {
    // The subtraction below is unsigned, so a smaller keycode would wrap to a huge input code.
    // Keycode 36 gives input 28 and scan code 28; keycode 104 gives input 96, found in the table
    // as 90.
    if (keycode < kFirstEvdevKeycode) return 0;
    unsigned input = keycode - kFirstEvdevKeycode;
    if (input >= 1 && input <= kLastClassicInput)
        return input == kNoClassicScanA || input == kNoClassicScanB ? 0 : uint8_t(input);
    for (const ExtendedKey& k : kExtendedKeys)
        if (k.input == input) return k.scan;
    return 0;
}

KeyMeaning MeaningOfKeysym(unsigned long keysym) {
    // Needs both the keysyms and the VK codes of F1 ... F24 to be consecutive: XK_F3 becomes VK_F1
    // + 2.
    if (keysym >= XK_F1 && keysym <= XK_F24) return {uint16_t(VK_F1 + (keysym - XK_F1)), 0};
    for (const KeysymMeaning& k : kKeysyms)
        if (k.keysym == keysym) return k.meaning;
    return {};
}

int32_t UnicodeOfKeysym(unsigned long keysym) {
    if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF))
        return int32_t(keysym);
    constexpr unsigned long kUnicodeKeysyms = 0x1000000;
    if (keysym >= kUnicodeKeysyms + 0xA0 && keysym <= kUnicodeKeysyms + 0x10FFFF) {
        const unsigned long cp = keysym - kUnicodeKeysyms;
        // Surrogates are not characters by themselves. Keysym 0x10020AC gives 0x20AC, the euro
        // sign.
        return cp >= 0xD800 && cp <= 0xDFFF ? -1 : int32_t(cp);
    }
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return int('0' + (keysym - XK_KP_0));
    switch (keysym) {
        case XK_KP_Multiply:
            return '*';
        case XK_KP_Add:
            return '+';
        case XK_KP_Subtract:
            return '-';
        case XK_KP_Divide:
            return '/';
        case XK_KP_Decimal:
            return '.';
        case XK_KP_Separator:
            return ',';
        case XK_KP_Equal:
            return '=';
        case XK_KP_Space:
            return ' ';
        default:
            return -1;
    }
}

}  // namespace winsys
