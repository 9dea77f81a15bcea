// The engine's own functions that run after the start: the ones registered for macros to call
// like library functions ("_GetVisibleScreen", "_DragDropStart", "_AppHasFocus",
// "_DumpHelpKeywords"), and the server-name query of the API. What they report of the screen,
// the focus and the instance comes from the start host the front end installed (a neutral one
// answers until then: no screen, the focus, no server name).
#pragma once

#include "engine/macro/modules/engine_start_host.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

class Interpreter;

// The host the engine functions ask; null puts the neutral one back. The front end installs
// its own for the program's life.
void InstallEngineStartHost(EngineStartHost* host);

// The help file reader lives with the help viewer, above the engine: the controls install the
// body of "_DumpHelpKeywords" (null: none, and a call answers -3015 "Invalid argument").
using HelpKeywordDump = int (*)(const char* help_file);
void InstallHelpKeywordDump(HelpKeywordDump dump);

// Registers the engine functions in the names table (no library, flags 0, the engine's own
// addresses):
//   void _GetVisibleScreen(NXHREFVAR x, NXHREFVAR y, NXHREFVAR screen_width,
//                          NXHREFVAR screen_height)   0, 0 and the screen's size
//   int _DragDropStart(int wid)                        0, nothing else
//   int _AppHasFocus()                                 1 while the program has the focus
//   int _DumpHelpKeywords(NXPSZ help_file)             the installed dump's result
void RegisterEngineFunctions(Interpreter& in);

// Copies this instance's server name into the buffer (cut to `size` bytes with its zero;
// nothing for a null buffer); *length, when asked, becomes the name's length + 1. 0.
int NXGETSERVERNAME(char* buffer, int size, int* length);

}  // namespace engine
