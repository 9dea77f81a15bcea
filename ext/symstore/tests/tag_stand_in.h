// The stand-in editor as the tag library's tests have it: the current view an editor window
// on a buffer of lines 10 bytes long (line k holds the offsets 10(k - 1) to 10k - 1), the tree
// control's window and a list window.
#pragma once

#include <string>

#include "api/testing/stand_in_editor.h"

namespace symstore {

inline constexpr int kListWindow = 9;

inline stand_in::Editor& ResetTagEditor() {
    stand_in::Editor& editor = stand_in::Editor::Reset();
    std::string text;
    for (int line = 1; line <= 200; ++line) text += "line " + std::to_string(1000 + line) + "\n";
    editor.AddView("", text);
    editor.AddViewWithId(stand_in::kTreeWindow, "tree", "");
    editor.AddViewWithId(kListWindow, "list", "");
    return editor;
}

// The current buffer named `name`, with the cursor at `offset`.
inline void ShowBuffer(stand_in::Editor& editor, const std::string& name, int offset = 0) {
    editor.current_buffer().name = name;
    editor.MoveCursorTo(editor.current_, offset);
}

}  // namespace symstore
