// `nx_input_field`: the one-line text field of the system. Text boxes on forms, the text part of
// a combo box and the command line are input fields. The field keeps its own text, caret,
// selection, horizontal scroll and insert mode (input_field_text.h) and paints its one row.
//
// Everything that changes the field goes through its requests (WM_USER + n below), sent by
// the window-object operations for text boxes and by the command-line operations for the
// command line. Keys reach the macros first, as events, through the procedure in front of the
// field (the control procedure of a text box, the command-line procedure of the command line);
// a key or a click those leave alone is passed on, and the field turns it into the same
// requests (input_field_keys.h). So read-only, password and insert mode hold for the user and
// the macros alike.
//
// Requests (positions 0-based; "refused" means: when the field is read-only nothing changes and
// the answer is 0):
//   +31 insert mp1 bytes at mp2, replacing an active selection (also with no bytes); refused
//   +33 delete the selection or the character at the caret; refused
//   +34 caret one character left   +35 caret one character right (no upper limit)
//   +36 rubout: the selection, or the character before the caret; refused
//   +37 insert mode: when mp1 is not 0 it becomes the low byte of mp2 (1 insert, 0 overwrite)
//   +38 the character index at pixel x = mp1: mode mp2 0 counts from the start of the text
//       without scroll; any other mode scrolls to the caret first and answers the boundary
//       nearest to window x
//   +39 the insert mode, stored through mp2 (a 32-bit cell)
//   +40 select: anchor mp1, caret mp2
//   +41 the selection: the caret stored through mp2, the anchor answered (with no selection
//       the anchor is the caret)
//   +48 (and +3, the font-changed notice) re-read the font (FieldFontSource), repaint, and send
//       +43 (fit to the font's height) to the parent of the field's frame
//   +45 sent by the field to itself after each change of its text (input_field_change.h)
//   +51 the real text (also in password mode) through mp2, an InputFieldTextRef valid until the
//       text next changes; nothing when mp1 is not 0
//   +52 replace the whole text (mp1 length, mp2 bytes); caret and selection stay; refused
// Text changes raise ON-CHANGE: +31 with some bytes, +33, +36 and +52 even when nothing was
// there to remove.
//
// Every field window's state lives in one table keyed by the window, made at WM_CREATE and
// dropped at WM_DESTROY; nothing else holds it. A field works without an object (the command
// line before the engine linked it): it then has no password or read-only mode and paints
// with the system's entry-field colors in a one-pixel frame.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"
#include "winsys/base/types.h"

namespace desktop {

class InputFieldText;

inline constexpr char kInputFieldClass[] = "nx_input_field";
inline constexpr uint32_t WM_FIELD_INSERT = 0x1000 + 31;
inline constexpr uint32_t WM_FIELD_DELETE = 0x1000 + 33;
inline constexpr uint32_t WM_FIELD_LEFT = 0x1000 + 34;
inline constexpr uint32_t WM_FIELD_RIGHT = 0x1000 + 35;
inline constexpr uint32_t WM_FIELD_RUBOUT = 0x1000 + 36;
inline constexpr uint32_t WM_FIELD_SET_INSERT_MODE = 0x1000 + 37;
inline constexpr uint32_t WM_FIELD_COLUMN_AT_X = 0x1000 + 38;
inline constexpr uint32_t WM_FIELD_GET_INSERT_MODE = 0x1000 + 39;
inline constexpr uint32_t WM_FIELD_SELECT = 0x1000 + 40;
inline constexpr uint32_t WM_FIELD_GET_SELECTION = 0x1000 + 41;
inline constexpr uint32_t WM_FIELD_FONT = 0x1000 + 48;
inline constexpr uint32_t WM_FIELD_GET_TEXT = 0x1000 + 51;
inline constexpr uint32_t WM_FIELD_SET_TEXT = 0x1000 + 52;

inline constexpr uint32_t kFitToFontMessage = 0x1000 + 43;

// The font of the object a field belongs to, as a font-table index (-1: the window's default
// font). The object model installs it; without it a field keeps the default font.
using FieldFontSource = int32_t (*)(winsys::Hwnd field);
FieldFontSource SetInputFieldFontSource(FieldFontSource source);

// The field's border: a one-pixel frame for a field without an object; for a text box, a
// 2-pixel sunken border while property 16 is set, else none.
enum class FieldBorder : uint8_t { kPlain, kSunken, kNone };

// What a field shows and allows, from the properties of its object.
struct InputFieldLook {
    bool enabled = true;  // 2 (and the combo box's 2 for its text part)
    FieldBorder border = FieldBorder::kPlain;
    uint32_t background = 0;      // 31, as a COLORREF
    uint32_t foreground = 0;      // 35, as a COLORREF
    int32_t picture = 0;          // 57: picture names index shown at the start of the row
    int32_t picture_indent = 0;   // 56: pixels between the margin and the picture
    bool password = false;        // 198: the text shows as one '*' per byte
    bool read_only = false;       // 199: the text refuses every change
    bool drop_down_list = false;  // the text part of a combo box of style 2
    bool list_shown = false;      // that combo box's list part is visible (11)
    bool design_mode = false;
};
// Fills the look of the field's object; false when the field has no object. The object model
// installs it; without it every field looks and behaves as one without an object.
using FieldLookSource = bool (*)(winsys::Hwnd field, InputFieldLook* look);
FieldLookSource SetInputFieldLookSource(FieldLookSource source);

struct InputFieldTextRef {
    const char* text = nullptr;
    int32_t length = 0;
};

// Registers the class (again after the window system restarted: the registry forgets it).
int32_t RegisterInputFieldClass();
winsys::MResult InputFieldWindowProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                     winsys::MParam mp2);
// A field at (x, y, width, height), top-down in the parent, hidden, with the window record's
// id in its object word; 0 when the window system refuses it.
winsys::Hwnd NXGUICREATEINPUTFIELD(int32_t x, int32_t y, int32_t width, int32_t height,
                                   winsys::Hwnd parent, uint16_t id, int32_t window_record);
// The height a field needs for its font: the character height, the leading and the border.
int32_t InputFieldHeight(winsys::Hwnd field);
// The field's text and caret (null for a window that is no field), for the engine's readers
// and the tests. The text is the real one, also in password mode.
const InputFieldText* InputFieldOf(winsys::Hwnd field);

}  // namespace desktop
