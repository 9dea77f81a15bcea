// `nx_input_field`: the one-line text field the command line is made of. It edits its own text
// (typing, Left/Right, Home/End with Shift extending the selection, Backspace, Delete, a click
// placing the cursor), keeps the cursor in view by scrolling the text sideways, and answers the
// field messages through which the engine's command-line operations drive it.
//
// Field messages (WM_USER + n; columns and selections as noted):
//   +31 insert text at the cursor, replacing the selection (mp1 length, mp2 text)
//   +33 delete at the cursor   +34 cursor left   +35 cursor right   +36 rubout
//   +37 set the cursor column (mp1 1, mp2 the 1-based column)
//   +39 the cursor column, 1-based (answered, and stored through mp2 when it is not 0)
//   +40 select mp1 .. mp2 (0-based)
//   +41 the selection: its start (0-based) stored through mp2, its end answered
//   +48 (and +3, the font-changed notice) re-read the font: the field takes its object's font
//       (FieldFontSource), is repainted, and sends +43 (fit to the font's height) to its parent
//   +45 sent by the field to itself after each change of its text (input_field_change.h)
//   +51 the text: an InputFieldTextRef through mp2, valid until the text next changes
//   +52 replace the whole text (mp1 length, mp2 text); the cursor goes to its end
//   +53 the byte boundary a click at x (mp1, pixels in the field) would put the cursor at
//
// Every field window's state lives in one table keyed by the window, made at WM_CREATE and
// dropped at WM_DESTROY; nothing else holds it.
#pragma once

#include <cstdint>

#include "platform/pm/pm_types.h"

class InputFieldText;

inline constexpr char kInputFieldClass[] = "nx_input_field";
inline constexpr uint32_t WM_FIELD_INSERT = 0x1000 + 31;
inline constexpr uint32_t WM_FIELD_DELETE = 0x1000 + 33;
inline constexpr uint32_t WM_FIELD_LEFT = 0x1000 + 34;
inline constexpr uint32_t WM_FIELD_RIGHT = 0x1000 + 35;
inline constexpr uint32_t WM_FIELD_RUBOUT = 0x1000 + 36;
inline constexpr uint32_t WM_FIELD_SET_COLUMN = 0x1000 + 37;
inline constexpr uint32_t WM_FIELD_GET_COLUMN = 0x1000 + 39;
inline constexpr uint32_t WM_FIELD_SELECT = 0x1000 + 40;
inline constexpr uint32_t WM_FIELD_GET_SELECTION = 0x1000 + 41;
inline constexpr uint32_t WM_FIELD_FONT = 0x1000 + 48;
inline constexpr uint32_t WM_FIELD_GET_TEXT = 0x1000 + 51;
inline constexpr uint32_t WM_FIELD_SET_TEXT = 0x1000 + 52;
inline constexpr uint32_t WM_FIELD_POSITION_AT = 0x1000 + 53;

inline constexpr uint32_t kFitToFontMessage = 0x1000 + 43;

// The font of the object a field belongs to, as a font-table index (-1: the window's default
// font). The object model installs it; without it a field keeps the default font.
using FieldFontSource = int32_t (*)(pm::Hwnd field);
FieldFontSource SetInputFieldFontSource(FieldFontSource source);
// The font-table index the field draws with (-1 the default font).
int32_t InputFieldFont(pm::Hwnd field);

struct InputFieldTextRef {
    const char* text = nullptr;
    int32_t length = 0;
};

// Registers the class (again after the window system restarted: the registry forgets it).
int32_t RegisterInputFieldClass();
pm::MResult InputFieldWindowProc(pm::Hwnd hwnd, uint32_t msg, pm::MParam mp1, pm::MParam mp2);
// A field at (x, y, width, height), top-down in the parent, hidden, with the window record's
// id in its object word; 0 when the window system refuses it.
pm::Hwnd NXGUICREATEINPUTFIELD(int32_t x, int32_t y, int32_t width, int32_t height,
                               pm::Hwnd parent, uint16_t id, int32_t window_record);
// The height a field needs for its font: the character height, the leading and the border.
int32_t InputFieldHeight(pm::Hwnd field);
// The field's text and cursor (null for a window that is no field), for the engine's readers
// and the tests.
const InputFieldText* InputFieldOf(pm::Hwnd field);
