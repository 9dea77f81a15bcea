// Window messages handed to macros by name prefix: drag-and-drop messages go to the procedures
// named "_os2drop_...", DDE messages to those named "_os2dde_...". Each procedure is called in
// turn, in names-table order, with the message number as an integer and the window, mp1 and mp2
// as their decimal texts; it claims the message by setting value cell 2 (a predefined global)
// to non-zero, and leaves its reply in rc. The macros run synchronously inside the window
// procedure that received the message, on the user-interface thread.
#pragma once

#include <cstdint>
#include <string_view>

#include "desktop/frontend/desktop_namespace.h"
#include "winsys/base/types.h"

namespace engine { class Interpreter; }

namespace desktop {

inline constexpr std::string_view kDropMacroPrefix = "_os2drop_";
inline constexpr std::string_view kDdeMacroPrefix = "_os2dde_";

// Calls the procedures whose names start with `prefix` with (p3, text of p2, p4, p5) until one
// sets cell 2: then *out is the integer value of rc and the answer 1 (handled). 0 when none
// claims the message (or none matches): the default processing runs.
int32_t CallMacrosByPrefix(Interpreter& in, std::string_view prefix, int32_t p2, int32_t p3,
                           int32_t p4, int32_t p5, int32_t* out);

// The main frame's drag messages to the "_os2drop_..." procedures of the installed interpreter
// (the front end's DragMessageMacros): true when one took the message, its rc as the answer.
bool DragMessageToMacros(winsys::Hwnd window, uint32_t msg, winsys::MParam mp1, winsys::MParam mp2,
                         winsys::MResult* answer);

}  // namespace desktop
