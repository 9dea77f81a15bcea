// The miscellaneous built-ins that need the front end or the object model (paths and file
// names, font and name lists, the stack trace, the mouse, the last event and waiting for the
// next one). Their bodies live above the interpreter and are installed when the program
// starts; until then each cell answers -3014 "Illegal opcode", as an unwired cell would. Every
// cell reads its argument count and hands it on.
#pragma once

#include <cstdint>

class Interpreter;

enum class MiscBuiltin : uint8_t {
    kPlatformName,        // 197
    kChangeDirectory,     // 220
    kSearchFile,          // 204
    kAbsolutePath,        // 225
    kRelativePath,        // 245
    kFileAttributes,      // 358
    kWriteStackTrace,     // 583
    kInsertStackTrace,    // 584
    kFontList,            // 392
    kFontExists,          // 438
    kFontKind,            // 437
    kControlFontList,     // 491
    kNamesList,           // 441
    kLastMouseX,          // 362
    kLastMouseY,          // 363
    kSetPointerPosition,  // 366
    kPointerPosition,     // 445
    kIgnoredIntegers,     // 399
    kMouseMoveFlag,       // 364
    kPointerModeFlag,     // 431
    kNextEvent,           // 192
    kLastEvent,           // 191
    kCount
};

using MiscBuiltinBody = int (*)(Interpreter& in, int32_t argc);

// Installs one body (null: unwired again); returns the one it replaces.
MiscBuiltinBody SetMiscBuiltin(MiscBuiltin cell, MiscBuiltinBody body);

void RunMiscBuiltin(Interpreter& in, MiscBuiltin cell);

template <MiscBuiltin kCell>
void OpMiscBuiltin(Interpreter& in) {
    RunMiscBuiltin(in, kCell);
}
