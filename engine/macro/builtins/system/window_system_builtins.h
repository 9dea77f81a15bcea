// The small built-ins that reach object windows through the window system: activating,
// ordering and sizing them, their states, system menus, host callbacks and keys, bubble help,
// help books, the focus, mapping points between windows, and the DDE built-ins that this
// system does not have.
//
// The current object is the one the macro runs on. "A window" is an object that has a PM
// window (a frame or client handle). -2073 "This property or method is not allowed on this
// object" and -3015 "Invalid argument" halt the macro; other statuses only set rc. Every
// argument is popped before anything is reported: a halt takes the stack back to the level's
// base.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

struct ValueMemory;
class Interpreter;

// 357: x variable [, y variable], source object, destination object [, scale]: the point goes
// from the source's coordinates into the destination's (object 0: the screen); scale 1 twips,
// else pixels. An object id that names nothing halts with -3015.
int BuiltinMapObjectPoint(ValueMemory* vm, int32_t argc);
int BuiltinActivateByTitle(ValueMemory* vm, int32_t argc);     // 508: rc 0 or -3022
int BuiltinActivateObject(ValueMemory* vm, int32_t argc);      // 447: [order]
int BuiltinDdeUnavailable(ValueMemory* vm, int32_t argc);      // 448: rc -2097
int BuiltinDdeViewUnavailable(ValueMemory* vm, int32_t argc);  // 451: letter "PL": rc -2097
int BuiltinShowHelpBook(ValueMemory* vm, int32_t argc);        // 449: book, topic [, flags]
int BuiltinSysMenuItemText(ValueMemory* vm, int32_t argc);     // 434: text, item id
int BuiltinFocusObjectId(ValueMemory* vm);                     // 463
int BuiltinHostWindowCallback(ValueMemory* vm, int32_t argc);  // 375: value: rc the answer
int BuiltinSendKey(ValueMemory* vm, int32_t argc);             // 469: key
int BuiltinPlaceBehind(ValueMemory* vm, int32_t argc);         // 481: object (0 top, -1 bottom)
int BuiltinBubbleHelp(ValueMemory* vm, int32_t argc);          // 497
int BuiltinWindowState(ValueMemory* vm, int32_t argc);         // 535: [state]
int BuiltinTopWindowRect(ValueMemory* vm, int32_t argc);       // 565: four variables

void OpMapObjectPoint(Interpreter& in);
void OpActivateByTitle(Interpreter& in);
void OpActivateObject(Interpreter& in);
void OpDdeUnavailable(Interpreter& in);
void OpDdeViewUnavailable(Interpreter& in);
void OpShowHelpBook(Interpreter& in);
void OpSysMenuItemText(Interpreter& in);
// 462: checks the break key at once, then sends the focus-change events waiting.
void OpCheckBreakAndFocus(Interpreter& in);
void OpFocusObjectId(Interpreter& in);
void OpHostWindowCallback(Interpreter& in);
void OpSendKey(Interpreter& in);
void OpPlaceBehind(Interpreter& in);
void OpBubbleHelp(Interpreter& in);
void OpWindowState(Interpreter& in);
void OpTopWindowRect(Interpreter& in);

}  // namespace engine
