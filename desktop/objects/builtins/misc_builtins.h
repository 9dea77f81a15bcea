// Installs the bodies of the miscellaneous built-ins (paths and file names, lists, fonts, the
// mouse and the events), their exports, and the macro timers into the engine's cells.
#pragma once

void InstallMiscBuiltins();
