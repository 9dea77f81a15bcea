// The numbering of input events: every key, mouse and scroll-bar event that reaches the macros
// is one 32-bit event code. The numbers are fixed: event tables, keyboard macros and the state
// file keep them.
//
//   codes          events
//   0-255          characters; 1-29 also Ctrl+letter or "[", "\", "]"; 31 is Ctrl+"-"
//   65536          Shift+Space
//   65537, 65538   the Ctrl key and the Alt key themselves (named only)
//   65539-65542    Ctrl+".", Ctrl+",", Ctrl+"=", Ctrl+"/"
//   65543, 65544   Ctrl+Shift+",", Ctrl+Shift+"."
//   65545          Ctrl+Shift+Space
//   65546          Context (named only)
//   65547          Ctrl+Shift+"\" (named only)
//   65548          Ctrl+Break
//   65549-65552    no meaning
//   65553 + c      Alt plus character c, c 0-127; 65584 is Ctrl+Alt+"-", 65585 Ctrl+Space
//   65681-65699    the 19 special keys, plain
//   65700-65718    Alt + special key
//   65719-65737    Ctrl + special key
//   65738-65756    Shift + special key
//   65757-65760    Ctrl+Alt + Enter, Tab, Esc, Backspace
//   65761-65772    F1-F12; then Shift (65773), Alt (65785), Ctrl (65797), Ctrl+Shift (65809)
//   65821-65846    Ctrl+Shift+A-Z
//   65847-65856    Ctrl+Shift+0-9
//   65857-65866    Ctrl+0-9
//   65867-65885    Ctrl+Shift + special key
//   65886-65898    the 13 mouse events, plain
//   65899, 65908, 65917, 65926: Shift, Alt, Ctrl, Ctrl+Shift + the first nine mouse events
//   65935-65981    on-events (ON-SELECT ... ON-KEYSTATECHANGE, then five unnamed)
//
// Alt with a character of 128-255 would land on 65681-65808, the codes of the special and
// function keys; such a key therefore gives no event at all.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

namespace event_codes {

inline constexpr int32_t kShiftSpace = 65536;
inline constexpr int32_t kCtrlKey = 65537;
inline constexpr int32_t kAltKey = 65538;
inline constexpr int32_t kCtrlPeriod = 65539;
inline constexpr int32_t kCtrlComma = 65540;
inline constexpr int32_t kCtrlEquals = 65541;
inline constexpr int32_t kCtrlSlash = 65542;
inline constexpr int32_t kCtrlShiftComma = 65543;
inline constexpr int32_t kCtrlShiftPeriod = 65544;
inline constexpr int32_t kCtrlShiftSpace = 65545;
inline constexpr int32_t kContext = 65546;
inline constexpr int32_t kCtrlShiftBackslash = 65547;
inline constexpr int32_t kCtrlBreak = 65548;
inline constexpr int32_t kAltBase = 65553;  // + character 0-127
inline constexpr int32_t kCtrlAltMinus = 65584;
inline constexpr int32_t kCtrlSpace = 65585;
inline constexpr int32_t kLastAltCode = 65680;

// Special keys by index; their groups start at these codes.
enum SpecialKey : int32_t {
    kEnter, kTab, kEsc, kBackspace, kPadStar, kPadPlus, kPadMinus, kHome, kEnd, kLeft, kRight,
    kUp, kDown, kPad5, kPageUp, kPageDown, kDelete, kInsert, kPadSlash,
    kSpecialKeyCount
};
inline constexpr int32_t kSpecialPlain = 65681;
inline constexpr int32_t kSpecialAlt = 65700;
inline constexpr int32_t kSpecialCtrl = 65719;
inline constexpr int32_t kSpecialShift = 65738;
inline constexpr int32_t kSpecialCtrlAlt = 65757;  // only Enter, Tab, Esc, Backspace
inline constexpr int32_t kSpecialCtrlAltLast = 65760;
inline constexpr int32_t kSpecialCtrlShift = 65867;
static_assert(kSpecialAlt - kSpecialPlain == kSpecialKeyCount);

inline constexpr int32_t kFunctionPlain = 65761;  // + 0 ... 11 for F1 ... F12
inline constexpr int32_t kFunctionShift = 65773;
inline constexpr int32_t kFunctionAlt = 65785;
inline constexpr int32_t kFunctionCtrl = 65797;
inline constexpr int32_t kFunctionCtrlShift = 65809;
inline constexpr int32_t kFunctionLast = 65820;
inline constexpr int32_t kFunctionKeyCount = 12;

inline constexpr int32_t kCtrlShiftLetterBase = 65756;  // + "A" (65) ... "Z"
inline constexpr int32_t kCtrlShiftDigit = 65847;       // + 0 ... 9
inline constexpr int32_t kCtrlDigit = 65857;            // + 0 ... 9

// Mouse events by index; the groups start at these codes (the modifier groups hold the first
// nine: presses, double and triple clicks).
enum MouseEvent : int32_t {
    kLeftDown, kRightDown, kMiddleDown, kLeftDouble, kRightDouble, kMiddleDouble, kLeftTriple,
    kRightTriple, kMiddleTriple, kLeftUp, kRightUp, kMiddleUp, kMouseMove, kMouseEventCount
};
inline constexpr int32_t kMousePlain = 65886;
inline constexpr int32_t kMouseShift = 65899;
inline constexpr int32_t kMouseAlt = 65908;
inline constexpr int32_t kMouseCtrl = 65917;
inline constexpr int32_t kMouseCtrlShift = 65926;
inline constexpr int32_t kMouseLast = 65934;
inline constexpr int32_t kMouseGroupSize = 9;

// On-events.
inline constexpr int32_t kFirstOnEvent = 65935;
inline constexpr int32_t kOnNumLock = 65936;
inline constexpr int32_t kOnTimer = 65942;
inline constexpr int32_t kOnVsbLineUp = 65944;
inline constexpr int32_t kOnVsbThumbTrack = 65948;
inline constexpr int32_t kOnVsbThumbPos = 65949;
inline constexpr int32_t kOnHsbLineUp = 65952;
inline constexpr int32_t kOnHsbThumbTrack = 65956;
inline constexpr int32_t kOnHsbThumbPos = 65957;
inline constexpr int32_t kOnSbEndScroll = 65960;
inline constexpr int32_t kOnScrollLock = 65964;
inline constexpr int32_t kOnKeyStateChange = 65976;
inline constexpr int32_t kLastEventCode = 65981;

// Modifier mask: Shift sets both low bits (either Shift key), Ctrl 4, Alt 8.
inline constexpr int32_t kModShift = 3;
inline constexpr int32_t kModCtrl = 4;
inline constexpr int32_t kModAlt = 8;

}  // namespace event_codes

}  // namespace desktop
