// The command line of the main frame as the engine drives it: the 17 command-line operations
// of the host's table (`CommandLineOpsTable`, host_callbacks.h) over the status line's input
// field, the engine's view of the command-line control (its text and selection, read and set
// through the table in force) and the refresh cycle's two calls for the command-line object.
//
// Operations, in table order (the first argument of most is the owner's window id, ignored
// here; selections and columns are 1-based):
//    0 (owner)                              repaint the field now
//    1 ()                                   show the command line and give it the focus
//    2 (owner)                              window id of the active editor window, 0 none
//    3-6 ()                                 cursor left, cursor right, rubout, delete
//    7 (owner, start, end)                  select start - 1 .. end - 1
//    8 (owner, out start, out end)          the selection
//    9 (owner, text, length)                the prompt left of the command line
//   10 (owner, text, length)                replace the text; the caret goes to its end
//   11 (owner, text, length)                insert at the cursor, replacing the selection
//   12 (owner, buffer or 0, size, out length or 0)  copy min(size, length) bytes of the text
//   13 (same)                               the same for the prompt
//   14 ()                                   the cursor column (the caret + 1)
//   15 (owner, column)                      the caret at column - 1, nothing selected
//   16 (owner, show)                        show (1) or hide (0) the command line
#pragma once

#include <cstdint>
#include <string_view>

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/host_callbacks.h"
#include "engine/editing/windows/window_host.h"

namespace engine { struct WindowRecord; }

namespace desktop {

// The operations' types (the table keeps them as plain function pointers).
using CommandLineSelectOp = int32_t (*)(int32_t owner, int32_t start, int32_t end);
using CommandLineQuerySelectionOp = int32_t (*)(int32_t owner, int32_t* start, int32_t* end);
using CommandLineTextOp = int32_t (*)(int32_t owner, const char* text, int32_t length);
using CommandLineGetTextOp = int32_t (*)(int32_t owner, char* buffer, int32_t size,
                                         int32_t* length);
using CommandLineValueOp = int32_t (*)(int32_t owner, int32_t value);
using CommandLineQueryOp = int32_t (*)();
using CommandLineWindowOp = int32_t (*)(int32_t owner);

enum CommandLineOpIndex : int {
    kOpUpdate = 0,
    kOpShowAndFocus = 1,
    kOpHostWindow = 2,
    kOpLeft = 3,
    kOpRight = 4,
    kOpRubout = 5,
    kOpDelete = 6,
    kOpSelect = 7,
    kOpQuerySelection = 8,
    kOpSetPrompt = 9,
    kOpSetText = 10,
    kOpInsertText = 11,
    kOpGetText = 12,
    kOpGetPrompt = 13,
    kOpCursorColumn = 14,
    kOpSetCursorColumn = 15,
    kOpShow = 16,
};

// The program's table over the status line's command line.
const CommandLineOpsTable& MainCommandLineOps();

// The table in force: the current window's (a host program's command line), else the
// program's own, which its editor windows share; null before either exists.
const CommandLineOpsTable* CommandLineTableInForce();

// Makes the table the host's default command line, gives the engine its view of the control
// and records the field as the command-line object's window (window record 4). Undone by
// RemoveMainCommandLine.
void InstallMainCommandLine();
void RemoveMainCommandLine();

// A cursor primitive, or typed text replacing the selection, in a text field: the command
// line's object (or none named) through the table in force, a text box in its own field.
int32_t EditTextField(const WindowRecord* field, TextBoxEdit edit);
int32_t InsertTextFieldText(const WindowRecord* field, std::string_view text);

// The insert mode (1 insert, 0 overwrite) of a text field: a text box's own, or the command
// line's (the object, or none named) while the program's own table is in force. A host's
// command line answers 1 and ignores a change: its table has no insert-mode operations.
int32_t QueryTextFieldInsertState(const WindowRecord* field);
void SetTextFieldInsertState(const WindowRecord* field, int32_t mode);

// Records the field as window record 4's frame and client (nothing before the record exists).
int NXGUICMDLINEINIT(uint32_t frame, uint32_t window);

}  // namespace desktop
