// The engine a program runs and the front end's implementations of its interfaces.
//
// Order of a start: InitEngineMemory (values, names, the block heap, the environment, the
// interpreter), InitEditingEngine (text storage, the fixed records), InstallFrontEndHooks.
// The shut-down takes them out in the reverse order: RemoveFrontEndHooks before the engine
// they point into goes, ReleaseEngineMemory last.
#pragma once

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

struct ProgramSession;

// False (with the reason on the standard error) when memory runs short.
bool InitEngineMemory(ProgramSession& program, char** environment);
// Also after a start that failed part-way: what was never made is zeroed, which each release
// takes as empty.
void ReleaseEngineMemory(ProgramSession& program);
bool InitEditingEngine();
void InstallFrontEndHooks(ProgramSession& program);
// Safe to call again: the session's destructor calls it for a program that never shut down.
void RemoveFrontEndHooks(ProgramSession& program);

}  // namespace desktop
