// The callbacks the editor, as its own host, hands to the engine side through the init record:
// the message line's writer and reader (the status line shows the text) and the focus fix-up of
// each refresh. Program start installs them (SetHostCallbacks) before the engine starts.
#pragma once

#include <cstdint>
#include <string_view>

#include "pm/frontend/host_callbacks.h"

// The record's callbacks of this program.
HostCallbacks ProgramHostCallbacks();

// Keeps the text as the message line's (the engine's reader answers it) and has the status line
// show it.
void ShowMessageLineText(std::string_view text);

// The focus left on the main frame's client, the MDI client or the hidden default window's
// client, while nobody holds the mouse, goes to the active editor window. 1 when it moved.
int32_t RestoreEditorFocus();
