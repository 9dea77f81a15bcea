// What an X key event means to the stand-in: the hardware scan code and the virtual key.
//
// Scan codes are the PC keyboard's (set 1), with the extended keys numbered as the front end's
// key translation expects them: keypad Enter 90, right Ctrl 91, keypad "/" 92, Print Screen 93,
// right Alt 94, Pause 95, then Home, Up, Page Up, Left, Right, End, Down, Page Down, Insert and
// Delete as 96 ... 105. X servers with the evdev key codes (every current one) number a key as
// its Linux input code plus 8, and Linux numbers the keys of the original keyboard (1 ... 88) by
// their set-1 scan code.
#pragma once

#include <cstdint>

namespace winsys {

// 0 for keys without a scan code of their own.
uint8_t ScanCodeFromKeycode(unsigned keycode);

struct KeyMeaning {
    uint16_t virtualKey = 0;  // 0: a character key (its text comes from the input method)
    uint16_t character = 0;   // the character a virtual key carries (Enter 13, Tab 9, ...)
};
// The meaning of the keysym an event produced with its modifiers applied.
KeyMeaning MeaningOfKeysym(unsigned long keysym);
// The Unicode character a keysym types, or -1: Latin-1 keysyms are their own code, Unicode
// keysyms are 0x1000000 plus the code point, and the keypad types its digits and operators.
int32_t UnicodeOfKeysym(unsigned long keysym);

}  // namespace winsys
