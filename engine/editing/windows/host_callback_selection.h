// Which window's host callbacks (command line and message line) are current is the front end's
// callback registry's; the editing engine and the interpreter ask for a selection through the
// selector the front end installs: when a window is activated, before a key's command runs in
// an editor window or control, and when the command-line interpreter runs a line.
#pragma once

#include "engine/storage/engine_namespace.h"

namespace engine {

struct WindowRecord;

using HostCallbackSelector = void (*)(WindowRecord* window);

// Installs the selector (null: none); returns the one it replaces.
HostCallbackSelector SetHostCallbackSelector(HostCallbackSelector selector);
// Selects the window's host callbacks (null: the defaults); nothing without a selector.
void SelectHostCallbacksFor(WindowRecord* window);

}  // namespace engine
