// The built-ins of units, keys, system values and waiting: converting twips and pixels, the
// state of the Ctrl and Shift keys, system metrics, the platform code, the wait for a
// variable, and two built-ins that do nothing here.
//
// Twips and pixels: a twip is 1/1440 inch; the screen has TwipsPerPixel twips to a pixel
// (1440 / its font resolution). Pixels become twips exactly; twips become the nearest pixel,
// half a pixel rounding up, so pixels -> twips -> pixels gives the pixels back.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

struct ValueMemory;
class Interpreter;

// Lone Ctrl and lone Shift key events, the keys the key-state built-in can ask about.
inline constexpr int32_t kEventLoneCtrl = 0x10001;
inline constexpr int32_t kEventLoneShift = 0x10002;
// How deep waits for a variable may nest; a deeper wait returns at once.
inline constexpr int32_t kMaxVariableWaits = 10;

int32_t TwipsToPixels(int32_t twips, int32_t twips_per_pixel);
int32_t PixelsToTwips(int32_t pixels, int32_t twips_per_pixel);
// The screen's twips per pixel (15, a 96-dpi screen, when the user interface cannot tell).
int32_t ScreenTwipsPerPixel();

// 236 / 237: scale, x variable [, y variable]: with scale 1 the variables are converted from
// twips to pixels (236) or from pixels to twips (237); other scales leave them.
int BuiltinTwipsToPixels(ValueMemory* vm, int32_t argc);
int BuiltinPixelsToTwips(ValueMemory* vm, int32_t argc);
// 446: variable: runs the message loop until the variable holds a non-zero integer, cannot be
// read, or the loop ends. A value that is no variable can never change: it is read once.
int BuiltinWaitForVariable(ValueMemory* vm, int32_t argc);
// 498: index: pushes the system metric.
int BuiltinSystemMetric(ValueMemory* vm, int32_t argc);
// 537: key (lone Ctrl or lone Shift, else -3015 halts): pushes 1 while such a key is down.
int BuiltinKeyState(ValueMemory* vm, int32_t argc);

void OpTwipsToPixels(Interpreter& in);
void OpPixelsToTwips(Interpreter& in);
void OpWaitForVariable(Interpreter& in);
void OpSystemMetric(Interpreter& in);
void OpKeyState(Interpreter& in);
// 450: pushes 0, this system's platform code.
void OpPlatformCode(Interpreter& in);
// 538: value [, value]: pushes 0. 511: text, text: nothing.
void OpIgnoredValues(Interpreter& in);
void OpIgnoredTexts(Interpreter& in);

}  // namespace engine
