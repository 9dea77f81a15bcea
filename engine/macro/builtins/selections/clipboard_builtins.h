// The clipboard built-ins: pasting, asking what the clipboard holds, and copying a selection
// to it.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

struct ValueMemory;
class Interpreter;

// 379 ([ignored]): pastes the clipboard's text at the cursor (rc the status); without text,
// copied controls go to the controls paste when the object model installed one (else -2073
// halts the macro), and anything else halts with -2084; -2073 halts it on an object without a
// view.
int BuiltinPasteClipboard(ValueMemory* vm, int32_t argc);
int PasteClipboardBuiltin(Interpreter& in, int32_t argc);

// Pastes the copied controls on the clipboard into the current object's form; the object
// model, which holds forms, installs it when the program starts. Returns the one replaced.
using ControlsPasteBuiltin = int (*)(Interpreter& in);
ControlsPasteBuiltin SetControlsPasteBuiltin(ControlsPasteBuiltin body);
// 380 (format): a format number, or "NXTEXT" / "NXCONTROLS" (any case; another word halts
// with -3015). Pushes the format's presence (0 when absent); for "NXTEXT" the copy's header
// when one is there.
int BuiltinClipboardFormat(ValueMemory* vm, int32_t argc);
// 381 (): 1 when the clipboard holds neither text nor copied controls, else 0.
int BuiltinClipboardEmpty(ValueMemory* vm, int32_t argc);
// 403 ([selection]): puts the selection on the clipboard; rc the status.
int BuiltinCopyToClipboard(ValueMemory* vm, int32_t argc);

void OpPasteClipboard(Interpreter& in);
void OpClipboardFormat(Interpreter& in);
void OpClipboardEmpty(Interpreter& in);
void OpCopyToClipboard(Interpreter& in);

}  // namespace engine
