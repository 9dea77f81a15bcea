// The API exports answered by the macros: they read a global macro variable by name, or call a
// macro procedure or command by name and hand back what it returned. Policy (project names,
// emulations, keyboard-macro state, temporary views, the current word, saved positions, print
// settings, the save, name, find and replace commands) stays in the macros; these exports only
// find the names, pass the arguments and convert the results.
//
// Text results follow one shape: the output buffer (may be null; emptied first), its size, and
// an optional out-length that receives the text's length + 1 (the size the caller needs). A
// variable or macro that does not exist gives the empty text, 0, or 1 where noted; no error is
// raised. Outside a library call (no interpreter serving the API) every export answers as for a
// missing name.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

// Size of the print settings record the print macros exchange: a 256-byte text (element 0),
// three integers (1-3), six 256-byte texts (4-9), nine integers (10-18).
inline constexpr int kPrintConfigBytes = 1840;
inline constexpr int kSavedPositionBytes = 150;

extern "C" {

// Texts of global variables: "_project_name", "def-keys", "_macro_filename".
int NXGETPROJECTNAME(char* buffer, int size, int* length);
int NXGETEMULATION(char* buffer, int size, int* length);
int NXMACROGETFILENAME(char* buffer, int size, int* length);
// Integers of global variables ("Nofclipboards", "_defining_macro", "_macro_defined"); 0 when
// the variable does not exist.
int NXCLIPBOARDQNOFINTERNAL();
int NXMACROQDEFINING();
int NXMACROQDEFINED();
// 1 when "_grep_buffer" holds the id of a buffer that exists.
int NXQMFLAST_ENABLED();
// The first byte of "old_search_string" (non-zero when there is an old search string).
int NXQNEXTOCCURRENCEENABLED();
// The names index of the event table "default-keys".
int NXQDEFAULTEVENTTAB();

// Calls of macros. Window id 0 runs in the current window.
int NXQMFNEXTOCCURRENCEENABLED(int value);            // _mffindActive(value)
int NXDELETETEMPVIEW(int view, int flag);             // _delete_temp_view(view, flag); 0
// _open_temp_view(file, variable, variable[, options]): its return value, the two view ids
// from the variables; 1 when the procedure does not exist.
int NXOPENTEMPVIEW(int window, const char* file, int* temp_view, int* previous_view,
                   const char* options);
// A temporary view of an existing buffer: NXOPENTEMPVIEW of "+bi <buffer id>" in the current
// window (its answer and view ids); NXBUFDELETETEMPVIEW deletes the temporary view and
// activates `view` again (0, or NXACTIVATEVIEW's error).
int NXBUFCREATETEMPVIEW(int buffer_id, int* temp_view, int* previous_view);
int NXBUFDELETETEMPVIEW(int temp_view, int view);
// cur_word(variable, kind is 1, kind is 2): 0 with the word and the variable's integer as the
// start column when the word is not empty, else 1.
int NXCURWORD(int window, char* buffer, int size, int* start, int kind, int* length);
// _MouCurWord(a, b, c, d, variable, last): as NXCURWORD.
int NXMOUCURWORD(int window, int a, int b, int c, int d, char* buffer, int size, int* start,
                 int last, int* length);
int NXSELECTEDITMODE(int window, const char* mode, int unused);  // select_edit_mode(mode); 0
// _BufEdit(a, b, c, d, e) in the current window: its integer result; -3022 "String not found"
// when the procedure does not exist.
int NXBUFEDIT(int a, int b, int c, int d, int e);
// The commands, with the window's host callbacks selected first. The file name and the name
// are passed quoted (common/command_words.h), so they can never add options or commands.
int NXCOMMANDSAVE(int window, const char* file, const char* options);  // save("file" options)
int NXCOMMANDNAME(int window, const char* name);                        // name("name"); 0
int NXCOMMANDFIND(int window, const char* search, const char* options);
int NXCOMMANDREPLACE(int window, const char* search, const char* replacement,
                     const char* options);
// save_pos(variable): the variable's text, at most `size` (and 150) bytes; restore_pos(text).
int NXSAVEPOS(int window, char* buffer, int size);
int NXRESTOREPOS(int window, const char* saved);
int NXSAVEPOS2(int window, int* out);      // _save_pos2(variable): its integer
int NXRESTOREPOS2(int window, int value);  // _restore_pos2(value)
// _PrintGetConfig(variable): the record zeroed, then filled from the array the macro made;
// _PrintSetConfig(the record as an array of 19 elements). 0.
int NXPRINTGETCONFIG(int window, void* record);
int NXPRINTSETCONFIG(int window, const void* record);

// The name of a buffer: 0, or -2088 "Invalid object handle" (buffer emptied, length 0) for an
// id that names no buffer.
int NXBUFGETNAME(int buffer_id, char* buffer, int size, int* length);

}  // extern "C"

}  // namespace engine
