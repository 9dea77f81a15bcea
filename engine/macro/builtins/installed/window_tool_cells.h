// The built-ins through which macros place and query windows: screen metrics, the current
// object's rectangle, moving it, creating one object, the pixel positions of text, list column
// stops, the mouse capture and pointer, beeps, message boxes, calls posted for later and the
// drive list. Their bodies belong to the object model, which sits above the interpreter and
// installs them when the program starts; until then each cell answers -3014 "Illegal opcode", as
// an unwired cell would. Every cell reads its argument count and hands it on.
#pragma once

#include <cstdint>

class Interpreter;

enum class WindowToolBuiltin : uint8_t {
    kTwipsPerPixelX,    // 136
    kTwipsPerPixelY,    // 137
    kFontResolution,    // 393
    kScreenHeight,      // 388
    kScreenWidth,       // 389
    kObjectRectangle,   // 234
    kMoveObject,        // 235
    kTextIndexAtX,      // 139
    kColumnAtX,         // 140
    kCreateObject,      // 390
    kCaptureMouse,      // 371
    kReleaseMouse,      // 372
    kPointerShape,      // 456
    kDiscardArguments,  // 395
    kBeep,              // 396
    kDriveList,         // 406
    kIgnoreText,        // 407
    kColumnStop,        // 419
    kRepaintView,       // 420
    kPostCall,          // 421
    kMessageBox,        // 426
    kCount
};

using WindowToolBody = int (*)(Interpreter& in, int32_t argc);

// Installs one body (null: unwired again); returns the one it replaces.
WindowToolBody SetWindowToolBuiltin(WindowToolBuiltin cell, WindowToolBody body);

void RunWindowToolBuiltin(Interpreter& in, WindowToolBuiltin cell);

template <WindowToolBuiltin kCell>
void OpWindowTool(Interpreter& in) {
    RunWindowToolBuiltin(in, kCell);
}
