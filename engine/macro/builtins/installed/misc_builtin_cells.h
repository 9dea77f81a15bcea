// The miscellaneous built-ins that need the front end or the object model (paths and file
// names, font and name lists, the stack trace, the mouse, the last event and waiting for the
// next one). Their bodies live above the interpreter and are installed when the program
// starts; until then each cell answers -3014 "Illegal opcode", as an unwired cell would. Every
// cell reads its argument count and hands it on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "engine/storage/engine_namespace.h"

namespace engine {

class Interpreter;

// The cells, by the names of the opcode table.
inline constexpr int32_t kOpLastEvent = 191;
inline constexpr int32_t kOpNextEvent = 192;
inline constexpr int32_t kOpPlatformName = 197;
inline constexpr int32_t kOpSearchFile = 204;
inline constexpr int32_t kOpChangeDirectory = 220;
inline constexpr int32_t kOpAbsolutePath = 225;
inline constexpr int32_t kOpRelativePath = 245;
inline constexpr int32_t kOpSetFileAttributes = 358;
inline constexpr int32_t kOpLastMouseX = 362;
inline constexpr int32_t kOpLastMouseY = 363;
inline constexpr int32_t kOpMouseMoveFlag = 364;
inline constexpr int32_t kOpSetPointerPosition = 366;
inline constexpr int32_t kOpInsertFontList = 392;
inline constexpr int32_t kOpIgnoredIntegers = 399;
inline constexpr int32_t kOpPointerModeFlag = 431;
inline constexpr int32_t kOpFontKind = 437;
inline constexpr int32_t kOpFontExists = 438;
inline constexpr int32_t kOpInsertNamesList = 441;
inline constexpr int32_t kOpPointerPosition = 445;
inline constexpr int32_t kOpControlFontList = 491;
inline constexpr int32_t kOpWriteStackTrace = 583;
inline constexpr int32_t kOpInsertStackTrace = 584;

// The body slots, one per cell.
enum class MiscBuiltin : uint8_t {
    kPlatformName,
    kChangeDirectory,
    kSearchFile,
    kAbsolutePath,
    kRelativePath,
    kFileAttributes,
    kWriteStackTrace,
    kInsertStackTrace,
    kFontList,
    kFontExists,
    kFontKind,
    kControlFontList,
    kNamesList,
    kLastMouseX,
    kLastMouseY,
    kSetPointerPosition,
    kPointerPosition,
    kIgnoredIntegers,
    kMouseMoveFlag,
    kPointerModeFlag,
    kNextEvent,
    kLastEvent,
    kCount
};

// Each slot beside the cell it serves, in slot order. The opcode table checks when it is
// compiled that the row at each cell's number runs that cell's slot.
struct MiscBuiltinCell {
    MiscBuiltin slot;
    int32_t opcode;
};

inline constexpr MiscBuiltinCell kMiscBuiltinCells[] = {
    {MiscBuiltin::kPlatformName, kOpPlatformName},
    {MiscBuiltin::kChangeDirectory, kOpChangeDirectory},
    {MiscBuiltin::kSearchFile, kOpSearchFile},
    {MiscBuiltin::kAbsolutePath, kOpAbsolutePath},
    {MiscBuiltin::kRelativePath, kOpRelativePath},
    {MiscBuiltin::kFileAttributes, kOpSetFileAttributes},
    {MiscBuiltin::kWriteStackTrace, kOpWriteStackTrace},
    {MiscBuiltin::kInsertStackTrace, kOpInsertStackTrace},
    {MiscBuiltin::kFontList, kOpInsertFontList},
    {MiscBuiltin::kFontExists, kOpFontExists},
    {MiscBuiltin::kFontKind, kOpFontKind},
    {MiscBuiltin::kControlFontList, kOpControlFontList},
    {MiscBuiltin::kNamesList, kOpInsertNamesList},
    {MiscBuiltin::kLastMouseX, kOpLastMouseX},
    {MiscBuiltin::kLastMouseY, kOpLastMouseY},
    {MiscBuiltin::kSetPointerPosition, kOpSetPointerPosition},
    {MiscBuiltin::kPointerPosition, kOpPointerPosition},
    {MiscBuiltin::kIgnoredIntegers, kOpIgnoredIntegers},
    {MiscBuiltin::kMouseMoveFlag, kOpMouseMoveFlag},
    {MiscBuiltin::kPointerModeFlag, kOpPointerModeFlag},
    {MiscBuiltin::kNextEvent, kOpNextEvent},
    {MiscBuiltin::kLastEvent, kOpLastEvent},
};
static_assert(std::size(kMiscBuiltinCells) == std::size_t(MiscBuiltin::kCount));

using MiscBuiltinBody = int (*)(Interpreter& in, int32_t argc);

// Installs one body (null: unwired again); returns the one it replaces.
MiscBuiltinBody SetMiscBuiltin(MiscBuiltin cell, MiscBuiltinBody body);

void RunMiscBuiltin(Interpreter& in, MiscBuiltin cell);

template <MiscBuiltin kCell>
void OpMiscBuiltin(Interpreter& in) {
    RunMiscBuiltin(in, kCell);
}

}  // namespace engine
