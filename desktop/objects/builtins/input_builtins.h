// The built-ins and exports about the mouse and the events: the last mouse position (362, 363,
// NXMOUQLASTX, NXMOUQLASTY), moving and asking the pointer (366, 445), the mouse-move and
// pointer-mode flags (364, 431), the last event (191, NXQLASTEVENT), waiting for the next one
// (192), and 399, which takes four integers and does nothing with them.
//
// Events reach macros as key strings: a length-prefixed text of 0 to 3 bytes that stands for an
// event code: empty for 0, one byte for a code below 256, two bytes (low byte first) below
// 0x10000, and for a code of 0x10000 or more three: the character of the named key (or the
// code's low byte), then the low 16 bits of the code, low byte first.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "desktop/frontend/desktop_namespace.h"

namespace engine { class Interpreter; }

namespace desktop {

std::string EventCodeToKeyString(int32_t code);
// Decodes the first three bytes at most; empty is 0.
int32_t KeyStringToEventCode(std::string_view text);

// The last mouse position for the window id (0: the current object): option 'D' the screen
// position itself; otherwise relative to the object's window (a windowless object's
// rectangle), and with 'M' in the object's scale mode instead of pixels. False for a bad id.
bool LastMousePosition(int32_t window_id, char option, int32_t* x, int32_t* y);

// Exports (API slots 235, 236, 237). A bad window id gives 0; NXQLASTEVENT sets the last event
// first unless the code is -1, and answers it (its window id is not used: the last event is the
// program's).
int NXMOUQLASTX(int window_id, char option);
int NXMOUQLASTY(int window_id, char option);
int NXQLASTEVENT(int window_id, int code);
void RegisterInputApiSlots();

int LastMouseXBuiltin(Interpreter& in, int32_t argc);          // 362
int LastMouseYBuiltin(Interpreter& in, int32_t argc);          // 363
int SetPointerPositionBuiltin(Interpreter& in, int32_t argc);  // 366
int PointerPositionBuiltin(Interpreter& in, int32_t argc);     // 445
int IgnoredIntegersBuiltin(Interpreter& in, int32_t argc);     // 399
int MouseMoveFlagBuiltin(Interpreter& in, int32_t argc);       // 364
int PointerModeFlagBuiltin(Interpreter& in, int32_t argc);     // 431
int NextEventBuiltin(Interpreter& in, int32_t argc);           // 192
int LastEventBuiltin(Interpreter& in, int32_t argc);           // 191

}  // namespace desktop
