// The small window built-ins macros use around their forms: capturing the mouse (371, 372), the
// pointer shape (456), the no-op built-ins kept for old macros (395, 407), a beep (396), the
// repaint of the current object's view (420), a call posted for later (421) and a message box
// (426). InstallWindowToolBuiltins also installs the bodies of the other window built-ins
// (placement, text positions, column stops, the drive list, creating one object) and their
// exports.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"

namespace engine { class Interpreter; }

namespace desktop {

// 371 [value]: the mouse captured for the current object. The engine's hidden records of type
// 22 are refused (-2073 stops the macro).
int CaptureMouseBuiltin(Interpreter& in, int32_t argc);
// 372: the capture a macro took is ended.
int ReleaseMouseBuiltin(Interpreter& in, int32_t argc);
// 456 shape: pushes the answer of setting the pointer shape.
int PointerShapeBuiltin(Interpreter& in, int32_t argc);
// 395: up to three arguments, discarded.
int DiscardArgumentsBuiltin(Interpreter& in, int32_t argc);
// 396 [frequency], [duration]: duration -1 means 100 ms; frequency -1 sounds the warning alarm,
// 0 only waits the duration, any other a note for the duration (the window system has no tone
// of a chosen pitch: it sounds its note alarm and waits).
int BeepBuiltin(Interpreter& in, int32_t argc);
// 407 text: the text is ignored; pushes 3.
int IgnoreTextBuiltin(Interpreter& in, int32_t argc);
// 420: the current object's view repainted; -2073 stops the macro when it has none.
int RepaintViewBuiltin(Interpreter& in, int32_t argc);
// 421 function, [text]: posts a call of the function (a names index or a function pointer;
// anything else stops the macro with -3084) with a copy of the text to the utility window,
// which makes it once the running macro has returned to the message loop. rc = 0.
int PostCallBuiltin(Interpreter& in, int32_t argc);
// 426 text, [caption], [flags]: a message box (an empty caption means none); rc the pressed
// button's id. The object current before the box is made current again if the box changed it.
int MessageBoxBuiltin(Interpreter& in, int32_t argc);

// Installs every window built-in's body into its cell and their exports into the API table.
void InstallWindowToolBuiltins();

}  // namespace desktop
