// The editor windows the engine makes for itself (MDI editor windows and its hidden system
// window) are window objects too: they get the MDI editor window's object type and default
// properties in their property block when they are made, so macros and extension libraries can
// read and set their properties.
#pragma once

struct WindowRecord;

void InitEngineEditorWindow(WindowRecord* window);

// Installs InitEngineEditorWindow as the engine's hook for its new editor windows, and the
// string store the defaults keep the font face with.
void InstallEditorWindowObjects();
