// The functions of input.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "winsys/core/input.h"

namespace winsys {

// A character typed and released (the scan code is left 0). Injected input of the headless
// desktop, which only the tests that drive it type.
bool InjectChar(char ch);
// Two presses and releases at `at` (the second press becomes WM_BUTTONnDBLCLK). Injected input
// of the headless desktop, which only the tests that drive it click.
bool InjectDoubleClick(int button, Point at);
bool QueryCursorInfo(CursorInfo* out);
bool SetSysValue(int32_t index, int32_t value);
// Changes system colors and sends WM_SYSCOLORCHANGE to every top-level window.
bool SetSysColor(int32_t index, int32_t rgb);
int32_t AlarmCount();  // alarms sounded since start

}  // namespace winsys
