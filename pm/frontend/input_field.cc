// The one-line input field window: editing keys, painting with the selection and the cursor,
// sideways scrolling and the field messages.
#include "pm/frontend/input_field.h"

#include <algorithm>
#include <unordered_map>

#include "engine/editing/window_record.h"
#include "platform/pm/font.h"
#include "platform/pm/message_loop.h"
#include "platform/pm/pm_constants.h"
#include "platform/pm/window.h"
#include "pm/frontend/colors.h"
#include "pm/frontend/font_services.h"
#include "pm/frontend/font_table.h"
#include "pm/frontend/host_windows.h"
#include "pm/frontend/input_field_change.h"
#include "pm/frontend/input_field_text.h"
#include "pm/frontend/input_wrappers.h"
#include "pm/frontend/paint_context.h"
#include "pm/frontend/window_classes.h"
#include "pm/frontend/window_geometry.h"

namespace {

// Pixels between the border and the text, and the border's width.
constexpr int32_t kTextInset = 3;
constexpr int32_t kBorder = 1;

// The local font id under which a field's own font is selected while it is measured or drawn.
constexpr int32_t kFieldFontId = 12;

struct FieldState {
    InputFieldText text;
    int32_t first = 0;  // the first byte shown (sideways scrolling)
    int32_t font = -1;  // font-table index of the field's font; -1 the window's default
};

FieldFontSource& FontSource() {
    static FieldFontSource source = nullptr;
    return source;
}

// The state of every field window, made at WM_CREATE, dropped at WM_DESTROY.
std::unordered_map<pm::Hwnd, FieldState>& Fields() {
    static std::unordered_map<pm::Hwnd, FieldState> fields;
    return fields;
}

FieldState* StateOf(pm::Hwnd hwnd) {
    auto it = Fields().find(hwnd);
    return it == Fields().end() ? nullptr : &it->second;
}

std::string_view View(pm::MParam text, pm::MParam length) {
    if (!text) return {};
    return {reinterpret_cast<const char*>(text), size_t(uint32_t(length))};
}

// Selects the field's own font into a space taken for the field (each space starts with the
// window's default font).
void SelectFieldFont(PaintContext* c, const FieldState& s) {
    if (s.font < 0) return;
    if (const pm::FontAttrs* attrs = GetFontAttrs(s.font)) SelectLogicalFont(c, *attrs, kFieldFontId);
}

bool FieldSpace(PaintContext* c, pm::Hwnd hwnd, const FieldState& s) {
    if (!GetWindowPS(c, hwnd)) return false;
    SelectFieldFont(c, s);
    return true;
}

int32_t PrefixWidth(PaintContext* c, const FieldState& s, int32_t from, int32_t to) {
    if (to <= from) return 0;
    return GetTextWidth(c, s.text.text().data() + from, to - from);
}

int32_t TextRoom(pm::Hwnd hwnd) {
    TopDownRect r;
    GetWindowSizeRect(hwnd, &r);
    return std::max(1, r.right - r.left - 2 * (kBorder + kTextInset));
}

// Scrolls so that the cursor lies inside the field.
void KeepCursorInView(pm::Hwnd hwnd, FieldState& s) {
    const int32_t cursor = s.text.cursor();
    s.first = std::min(s.first, s.text.size());
    if (cursor < s.first) {
        s.first = cursor;
        return;
    }
    PaintContext c;
    if (!FieldSpace(&c, hwnd, s)) return;
    const int32_t room = TextRoom(hwnd);
    while (s.first < cursor && PrefixWidth(&c, s, s.first, cursor) > room) ++s.first;
    ReleasePS(&c);
}

void Changed(pm::Hwnd hwnd, FieldState& s) {
    KeepCursorInView(hwnd, s);
    InvalidateWindowRect(hwnd, nullptr);
}

// The editing keys; false for a key the field leaves alone. *edited tells a key that edits the
// text (typing, Backspace, Delete) from one that only moves the cursor.
bool EditKey(FieldState& s, uint16_t flags, uint16_t character, uint16_t virtual_key,
             bool* edited) {
    const bool shift = (flags & pm::KC_SHIFT) != 0;
    *edited = false;
    if (flags & pm::KC_VIRTUALKEY) {
        switch (virtual_key) {
        case pm::VK_LEFT: s.text.Left(shift); return true;
        case pm::VK_RIGHT: s.text.Right(shift); return true;
        case pm::VK_HOME: s.text.Home(shift); return true;
        case pm::VK_END: s.text.End(shift); return true;
        case pm::VK_BACKSPACE: s.text.Rubout(); *edited = true; return true;
        case pm::VK_DELETE: s.text.DeleteAtCursor(); *edited = true; return true;
        case pm::VK_SPACE: break;  // typed as its character
        default: return false;
        }
    }
    const bool command_key = (flags & (pm::KC_CTRL | pm::KC_ALT)) != 0;
    if (!(flags & pm::KC_CHAR) || command_key || character < 0x20 || character == 0x7F ||
        character > 0xFF) {
        return false;
    }
    const char byte = char(uint8_t(character));
    s.text.ReplaceSelection(std::string_view(&byte, 1));
    *edited = true;
    return true;
}

// The byte boundary nearest to x (pixels in the window).
int32_t PositionAt(pm::Hwnd hwnd, const FieldState& s, int32_t x) {
    PaintContext c;
    if (!FieldSpace(&c, hwnd, s)) return s.text.cursor();
    const int32_t target = x - kBorder - kTextInset;
    int32_t position = s.first;
    int32_t left = 0;
    while (position < s.text.size()) {
        const int32_t right = PrefixWidth(&c, s, s.first, position + 1);
        if (target < (left + right) / 2) break;
        left = right;
        ++position;
    }
    ReleasePS(&c);
    return position;
}

void Paint(pm::Hwnd hwnd, FieldState& s) {
    PaintContext c;
    pm::Rect update;
    if (!BeginPaintPS(&c, hwnd, &update)) return;
    SelectFieldFont(&c, s);
    TopDownRect r;
    GetWindowSizeRect(hwnd, &r);
    BrushRecord brush;
    FillRectWithBrush(&c, r, *MakeSolidBrush(&brush, GetSysColorRef(pm::SYSCLR_BUTTONDARK)));
    const TopDownRect inner{r.left + kBorder, r.top + kBorder, r.right - kBorder,
                            r.bottom - kBorder};
    const uint32_t back = GetSysColorRef(pm::SYSCLR_ENTRYFIELD);
    const uint32_t fore = GetSysColorRef(pm::SYSCLR_WINDOWTEXT);
    FillRectWithBrush(&c, inner, *MakeSolidBrush(&brush, back));

    const int32_t height = GetCharHeight(&c);
    const int32_t y = inner.top + std::max(0, (inner.bottom - inner.top - height) / 2);
    const int32_t x0 = inner.left + kTextInset;
    const std::string& text = s.text.text();
    // Three runs: before the selection, the selection, after it.
    const int32_t cuts[4] = {s.first, std::max(s.first, s.text.SelectionStart()),
                             std::max(s.first, s.text.SelectionEnd()), s.text.size()};
    for (int run = 0; run < 3; ++run) {
        const int32_t from = cuts[run], to = cuts[run + 1];
        if (to <= from) continue;
        const bool selected = run == 1;
        SetTextColorRef(&c, selected ? GetSysColorRef(pm::SYSCLR_HILITEFOREGROUND) : fore);
        SetBackColorRef(&c, selected ? GetSysColorRef(pm::SYSCLR_HILITEBACKGROUND) : back);
        // The opaque fill covers the run's own rectangle, never the runs drawn before it.
        const int32_t left = x0 + PrefixWidth(&c, s, s.first, from);
        const TopDownRect box{left, inner.top,
                              std::min(inner.right, x0 + PrefixWidth(&c, s, s.first, to)),
                              inner.bottom};
        if (box.left >= box.right) break;
        DrawTextAt(&c, left, y, pm::CHS_OPAQUE | pm::CHS_CLIP, &box, text.data() + from,
                   to - from, nullptr);
    }
    if (QueryFocus() == hwnd) {
        const int32_t x = x0 + PrefixWidth(&c, s, s.first, s.text.cursor());
        const TopDownRect caret{x, y, x + 1, std::min(inner.bottom, y + height)};
        if (caret.left < inner.right) FillRectWithBrush(&c, caret, *MakeSolidBrush(&brush, fore));
    }
    EndPaintPS(&c, hwnd);
}

// The font changed: the field takes its object's font again, keeps its cursor in view, and asks
// the window that holds it to fit it to the new height (WM_USER+43 to the parent of the
// field's frame, with the field's object; for the command line that lays out the status line).
void ReadFieldFont(pm::Hwnd hwnd, FieldState& s) {
    s.font = FontSource() != nullptr ? FontSource()(hwnd) : -1;
    KeepCursorInView(hwnd, s);
    InvalidateWindowRect(hwnd, nullptr);
    WindowRecord* object = WindowObjectFromHwnd(hwnd);
    const pm::Hwnd frame = object != nullptr && object->frame_handle != 0
                               ? pm::Hwnd(object->frame_handle)
                               : hwnd;
    const pm::Hwnd parent = pm::QueryWindow(frame, pm::Relation::kParent);
    if (parent != 0 && parent != pm::kDesktop) {
        pm::SendMsg(parent, kFitToFontMessage, 0, reinterpret_cast<pm::MParam>(object));
    }
}

// The requests that change the text raise ON-CHANGE: an insert of some text (an empty one
// only re-synchronises), a delete or rubout even when nothing was there to remove, and a
// replacement of the whole text even by an empty one.
bool ChangesText(uint32_t msg, pm::MParam mp1) {
    switch (msg) {
    case WM_FIELD_INSERT: return mp1 != 0;
    case WM_FIELD_DELETE:
    case WM_FIELD_RUBOUT:
    case WM_FIELD_SET_TEXT: return true;
    default: return false;
    }
}

// The field messages; `handled` is cleared for a message that is none of them.
pm::MResult FieldMessage(pm::Hwnd hwnd, FieldState& s, uint32_t msg, pm::MParam mp1,
                         pm::MParam mp2, bool* handled) {
    *handled = true;
    switch (msg) {
    case WM_FIELD_INSERT: s.text.ReplaceSelection(View(mp2, mp1)); break;
    case WM_FIELD_DELETE: s.text.DeleteAtCursor(); break;
    case WM_FIELD_LEFT: s.text.Left(false); break;
    case WM_FIELD_RIGHT: s.text.Right(false); break;
    case WM_FIELD_RUBOUT: s.text.Rubout(); break;
    case WM_FIELD_SET_COLUMN: s.text.SetCursor(int32_t(mp2) - 1); break;
    case WM_FIELD_GET_COLUMN: {
        const int32_t column = s.text.cursor() + 1;
        if (mp2) *reinterpret_cast<int32_t*>(mp2) = column;
        return pm::MResult(column);
    }
    case WM_FIELD_SELECT: s.text.Select(int32_t(mp1), int32_t(mp2)); break;
    case WM_FIELD_GET_SELECTION:
        if (mp2) *reinterpret_cast<int32_t*>(mp2) = s.text.SelectionStart();
        return pm::MResult(s.text.SelectionEnd());
    case WM_FIELD_FONT: ReadFieldFont(hwnd, s); return 0;
    case WM_FIELD_POSITION_AT: return pm::MResult(PositionAt(hwnd, s, int32_t(mp1)));
    case WM_FIELD_GET_TEXT:
        if (mp2) {
            auto* out = reinterpret_cast<InputFieldTextRef*>(mp2);
            out->text = s.text.text().data();
            out->length = s.text.size();
        }
        return pm::MResult(s.text.size());
    case WM_FIELD_SET_TEXT:
        s.text.SetText(View(mp2, mp1));
        s.first = 0;
        break;
    default: *handled = false; return 0;
    }
    Changed(hwnd, s);
    if (ChangesText(msg, mp1)) NotifyFieldChanged(hwnd);
    return 1;
}

}  // namespace

int32_t RegisterInputFieldClass() {
    if (FindWindowClass(kInputFieldClass)) return 0;
    return RegisterWindowClass(kInputFieldClass, InputFieldWindowProc, ObjectWordOffset + 8, 0)
               ? 0
               : -1;
}

pm::MResult InputFieldWindowProc(pm::Hwnd hwnd, uint32_t msg, pm::MParam mp1, pm::MParam mp2) {
    if (msg == pm::WM_CREATE) Fields()[hwnd] = FieldState{};
    if (msg == pm::WM_DESTROY) {
        Fields().erase(hwnd);
        return DefaultWindowProc(hwnd, msg, mp1, mp2);
    }
    FieldState* s = StateOf(hwnd);
    if (!s) return DefaultWindowProc(hwnd, msg, mp1, mp2);
    bool handled = false;
    const pm::MResult answer = FieldMessage(hwnd, *s, msg, mp1, mp2, &handled);
    if (handled) return answer;
    switch (msg) {
    case pm::WM_CHAR: {
        const uint16_t flags = uint16_t(mp1 & 0xFFFF);
        if (flags & pm::KC_KEYUP) return 0;
        bool edited = false;
        if (!EditKey(*s, flags, uint16_t(mp2 & 0xFFFF), pm::HighWord(mp2), &edited)) break;
        Changed(hwnd, *s);
        if (edited) NotifyFieldChanged(hwnd);
        return 1;
    }
    case pm::WM_BUTTON1DOWN: {
        int32_t x = 0, y = 0;
        PointFromMouseMsg(hwnd, mp1, 0, &x, &y);
        s->text.SetCursor(PositionAt(hwnd, *s, x));
        SetFocusWindow(hwnd);
        Changed(hwnd, *s);
        return 1;
    }
    case WM_FOCUS_GAINED:
    case WM_FOCUS_LOST: InvalidateWindowRect(hwnd, nullptr); break;
    case WM_OWN_FONT_SET: ReadFieldFont(hwnd, *s); return 0;
    case pm::WM_SIZE: KeepCursorInView(hwnd, *s); break;
    case pm::WM_PAINT: Paint(hwnd, *s); return 0;
    default: break;
    }
    return DefaultWindowProc(hwnd, msg, mp1, mp2);
}

pm::Hwnd NXGUICREATEINPUTFIELD(int32_t x, int32_t y, int32_t width, int32_t height,
                               pm::Hwnd parent, uint16_t id, int32_t window_record) {
    if (RegisterInputFieldClass() != 0) return 0;
    const pm::Hwnd field = CreateStdWindow(kCreateWithParent, 0, kInputFieldClass, "", 0, x, y,
                                           width, height, parent, id, nullptr, nullptr);
    if (field) SetWindowWord32(field, ObjectWordOffset, uint32_t(window_record));
    return field;
}

int32_t InputFieldHeight(pm::Hwnd field) {
    PaintContext c;
    const FieldState* s = StateOf(field);
    if (!field || !GetWindowPS(&c, field)) return 0;
    if (s != nullptr) SelectFieldFont(&c, *s);
    const int32_t height = GetCharHeight(&c) + GetFontLeading(&c) + 2 * kBorder + 2;
    ReleasePS(&c);
    return height;
}

FieldFontSource SetInputFieldFontSource(FieldFontSource source) {
    const FieldFontSource previous = FontSource();
    FontSource() = source;
    return previous;
}

int32_t InputFieldFont(pm::Hwnd field) {
    const FieldState* s = StateOf(field);
    return s != nullptr ? s->font : -1;
}

const InputFieldText* InputFieldOf(pm::Hwnd field) {
    const FieldState* s = StateOf(field);
    return s ? &s->text : nullptr;
}
