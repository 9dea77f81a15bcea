// The per-window state of an input field and the pieces of the field that share it: the
// requests (input_field.cc), the painting and measuring (input_field_paint.cc). Internal to
// the field.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/windows/input_field.h"
#include "desktop/frontend/windows/input_field_text.h"

namespace desktop {

struct FieldState {
    InputFieldText text;
    // Pixels from the start of the text to the left edge of the text area (sideways scroll).
    int32_t scroll = 0;
    int32_t font = -1;  // font-table index of the field's font; -1 the window's default
};

// The field's state; null for a window that is no field.
FieldState* FieldStateOf(winsys::Hwnd field);
// The look of the field's object, or that of a field without an object.
InputFieldLook FieldLookOf(winsys::Hwnd field);

// Scrolls so that the character at the caret is in view; true when the scroll changed.
bool ScrollFieldToCaret(winsys::Hwnd field, FieldState& s);
// +38: the character index at pixel x (see input_field.h).
int32_t FieldColumnAtX(winsys::Hwnd field, FieldState& s, int32_t x, int32_t mode);
void PaintField(winsys::Hwnd field, FieldState& s);
// The height the field needs for its font and the widest border.
int32_t FieldHeightFor(winsys::Hwnd field, const FieldState* s);

}  // namespace desktop
