// The tab control's built-ins, on the current object: 548 the last hit code, 549 delete the
// active page, 550 the active page's window id, 551 the tab of the next row under the active
// one, 552 activate this page, 555 describe a tab, 556 the hit code at a screen point, 557
// enable or disable a tab. On an object of the wrong kind the macro stops with -2073.
#pragma once

#include <cstdint>
#include <string>

#include "desktop/frontend/desktop_namespace.h"

namespace engine { class Interpreter; }
namespace engine { struct WindowRecord; }

namespace desktop {

int TabLastHitBuiltin(Interpreter& in, int32_t argc);      // 548
int TabDeletePageBuiltin(Interpreter& in, int32_t argc);   // 549
int TabActivePageBuiltin(Interpreter& in, int32_t argc);   // 550
int TabNextRowBuiltin(Interpreter& in, int32_t argc);      // 551
int TabActivatePageBuiltin(Interpreter& in, int32_t argc); // 552
int TabDescribeBuiltin(Interpreter& in, int32_t argc);     // 555
int TabHitAtBuiltin(Interpreter& in, int32_t argc);        // 556
int TabEnableBuiltin(Interpreter& in, int32_t argc);       // 557

// The description of built-in 555 ("" for an index outside the tabs).
std::string DescribeTab(WindowRecord* control, int32_t index);
// The hit code of built-in 556 at (x, y), top-down pixels of the control's window.
int32_t TabHitCodeAt(WindowRecord* control, int32_t x, int32_t y);

void InstallTabControlBuiltins();

}  // namespace desktop
