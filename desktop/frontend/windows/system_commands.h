// System commands and system-menu texts of the main frame and of the MDI editor windows, as
// the engine asks for them: the engine speaks its own system-command codes (0xF000 size ...
// 0xF130 task list); they are mapped to the window system's (SC_SIZE ...) before use. A code
// outside the table is not supported: the answer is 1 and nothing is sent or changed.
//
// A command goes as WM_SYSCOMMAND with source 3 (neither menu nor accelerator), so it takes the
// road a chosen system-menu item takes: a document's Close reaches its client, which asks about
// unsaved text as Ctrl+W does; the main frame's Close is the program's close request.
#pragma once

#include <cstdint>
#include <string_view>

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

inline constexpr uint16_t kUnsupportedSystemCommand = 1;

// The window system's code for an engine system-command code, 1 when there is none.
uint16_t WinsysSystemCommand(int32_t engine_code);

// WM_SYSCOMMAND to the main frame: 1 unsupported, 0 when the frame has no system menu, else
// the frame's answer.
int32_t MainFrameSysCommand(int32_t ignored, int32_t engine_code);
// WM_SYSCOMMAND to the editor window's client when its frame has a system menu; answers as
// MainFrameSysCommand (0 also for an unknown window).
int32_t MdiChildSysCommand(int32_t window_id, int32_t engine_code);
// The text of that item of the main frame's system menu ("&" marks the mnemonic); 1 when the
// code is unsupported, else 0.
int32_t SetMainSysMenuText(int32_t ignored, int32_t engine_code, std::string_view text);
// The text of the item of the editor window's system menu; while the window is maximised also
// of the copy in the main menu bar (that copy's ids carry the bit that passes the command on
// to the active document). 1 when the code is unsupported, else 0.
int32_t SetMdiSysMenuText(int32_t window_id, int32_t engine_code, std::string_view text);

}  // namespace desktop
