// The built-ins through which macros place and query windows: screen metrics, the current
// object's rectangle, moving it, creating one object, the pixel positions of text, list column
// stops, the mouse capture and pointer, beeps, message boxes, calls posted for later and the
// drive list. Their bodies belong to the object model, which sits above the interpreter and
// installs them when the program starts; until then each cell answers -3014 "Illegal opcode", as
// an unwired cell would. Every cell reads its argument count and hands it on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "engine/storage/engine_namespace.h"

namespace engine {

class Interpreter;

// The cells, by the names of the opcode table.
inline constexpr int32_t kOpTwipsPerPixelX = 136;
inline constexpr int32_t kOpTwipsPerPixelY = 137;
inline constexpr int32_t kOpTextIndexAtX = 139;
inline constexpr int32_t kOpColumnAtX = 140;
inline constexpr int32_t kOpObjectRectangle = 234;
inline constexpr int32_t kOpMoveObject = 235;
inline constexpr int32_t kOpCaptureMouse = 371;
inline constexpr int32_t kOpReleaseMouse = 372;
inline constexpr int32_t kOpScreenHeight = 388;
inline constexpr int32_t kOpScreenWidth = 389;
inline constexpr int32_t kOpCreateObject = 390;
inline constexpr int32_t kOpFontResolution = 393;
inline constexpr int32_t kOpDiscardArguments = 395;
inline constexpr int32_t kOpBeep = 396;
inline constexpr int32_t kOpInsertDriveList = 406;
inline constexpr int32_t kOpIgnoreText = 407;
inline constexpr int32_t kOpColumnStop = 419;
inline constexpr int32_t kOpRepaintView = 420;
inline constexpr int32_t kOpPostCall = 421;
inline constexpr int32_t kOpMessageBox = 426;
inline constexpr int32_t kOpPointerShape = 456;

// The body slots, one per cell.
enum class WindowToolBuiltin : uint8_t {
    kTwipsPerPixelX,
    kTwipsPerPixelY,
    kFontResolution,
    kScreenHeight,
    kScreenWidth,
    kObjectRectangle,
    kMoveObject,
    kTextIndexAtX,
    kColumnAtX,
    kCreateObject,
    kCaptureMouse,
    kReleaseMouse,
    kPointerShape,
    kDiscardArguments,
    kBeep,
    kDriveList,
    kIgnoreText,
    kColumnStop,
    kRepaintView,
    kPostCall,
    kMessageBox,
    kCount
};

// Each slot beside the cell it serves, in slot order. The opcode table checks when it is
// compiled that the row at each cell's number runs that cell's slot.
struct WindowToolCell {
    WindowToolBuiltin slot;
    int32_t opcode;
};

inline constexpr WindowToolCell kWindowToolCells[] = {
    {WindowToolBuiltin::kTwipsPerPixelX, kOpTwipsPerPixelX},
    {WindowToolBuiltin::kTwipsPerPixelY, kOpTwipsPerPixelY},
    {WindowToolBuiltin::kFontResolution, kOpFontResolution},
    {WindowToolBuiltin::kScreenHeight, kOpScreenHeight},
    {WindowToolBuiltin::kScreenWidth, kOpScreenWidth},
    {WindowToolBuiltin::kObjectRectangle, kOpObjectRectangle},
    {WindowToolBuiltin::kMoveObject, kOpMoveObject},
    {WindowToolBuiltin::kTextIndexAtX, kOpTextIndexAtX},
    {WindowToolBuiltin::kColumnAtX, kOpColumnAtX},
    {WindowToolBuiltin::kCreateObject, kOpCreateObject},
    {WindowToolBuiltin::kCaptureMouse, kOpCaptureMouse},
    {WindowToolBuiltin::kReleaseMouse, kOpReleaseMouse},
    {WindowToolBuiltin::kPointerShape, kOpPointerShape},
    {WindowToolBuiltin::kDiscardArguments, kOpDiscardArguments},
    {WindowToolBuiltin::kBeep, kOpBeep},
    {WindowToolBuiltin::kDriveList, kOpInsertDriveList},
    {WindowToolBuiltin::kIgnoreText, kOpIgnoreText},
    {WindowToolBuiltin::kColumnStop, kOpColumnStop},
    {WindowToolBuiltin::kRepaintView, kOpRepaintView},
    {WindowToolBuiltin::kPostCall, kOpPostCall},
    {WindowToolBuiltin::kMessageBox, kOpMessageBox},
};
static_assert(std::size(kWindowToolCells) == std::size_t(WindowToolBuiltin::kCount));

using WindowToolBody = int (*)(Interpreter& in, int32_t argc);

// Installs one body (null: unwired again); returns the one it replaces.
WindowToolBody SetWindowToolBuiltin(WindowToolBuiltin cell, WindowToolBody body);

void RunWindowToolBuiltin(Interpreter& in, WindowToolBuiltin cell);

template <WindowToolBuiltin kCell>
void OpWindowTool(Interpreter& in) {
    RunWindowToolBuiltin(in, kCell);
}

}  // namespace engine
