// The callbacks the editor, as its own host, hands to the engine side through the init record:
// the message line's writer and reader (the status line shows the text), the focus fix-up of
// each refresh, window groups and remembered rectangles (kept in the window records), and the
// rectangles of the document windows' frames. Program start installs them (SetHostCallbacks)
// before the engine starts.
#pragma once

#include <cstdint>
#include <string_view>

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/host_callbacks.h"

namespace desktop {

// The record's callbacks of this program.
HostCallbacks ProgramHostCallbacks();

// Keeps the text as the message line's (the engine's reader answers it) and has the status line
// show it.
void ShowMessageLineText(std::string_view text);

// Brings every shown MDI child among the children of window `id` whose group key is `key` to
// the top; key 0 does nothing. The last move's result (0 when nothing moved).
int32_t RaiseWindowGroupHook(int32_t id, int32_t key);

// The focus left on the main frame's client, the MDI client or the hidden default window's
// client, while nobody holds the mouse, goes to the active editor window. 1 when it moved.
int32_t RestoreEditorFocus();

}  // namespace desktop
