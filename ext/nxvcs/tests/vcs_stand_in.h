// The stand-in editor as the version-control library's tests have it: with the macro
// "delete-all", the only one the library runs by name, which empties the current buffer.
#pragma once

#include "api/testing/stand_in_editor.h"

inline stand_in::Editor& ResetVcsEditor(size_t block_bytes = 64) {
    stand_in::Editor& editor = stand_in::Editor::Reset(block_bytes);
    editor.procedures["delete-all"] = [](int, const NXCALLARG*) {
        stand_in::Editor& e = stand_in::Editor::Get();
        e.SetViewText(e.current_, "");
        e.current().line = 0;
        return 0;
    };
    return editor;
}
