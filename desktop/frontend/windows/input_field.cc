// The input field window: its state table, the requests, and what it does with the keys and
// clicks passed on to it.
#include "desktop/frontend/windows/input_field.h"

#include <algorithm>
#include <unordered_map>

#include "desktop/frontend/fonts/font_services.h"
#include "desktop/frontend/host_windows.h"
#include "desktop/frontend/input/input_wrappers.h"
#include "desktop/frontend/windows/colors.h"
#include "desktop/frontend/windows/input_field_change.h"
#include "desktop/frontend/windows/input_field_keys.h"
#include "desktop/frontend/windows/input_field_state.h"
#include "desktop/frontend/windows/window_classes.h"
#include "desktop/frontend/windows/window_geometry.h"
#include "engine/editing/window_record.h"
#include "winsys/base/constants.h"
#include "winsys/core/input.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

// The input fields' state (user-interface thread only). `font_source` and `look_source` are
// installed by the layers above (null: none). `fields` holds the state of every field window,
// made at WM_CREATE, dropped at WM_DESTROY.
struct InputFields {
    FieldFontSource font_source = nullptr;
    FieldLookSource look_source = nullptr;
    // References to an element survive the insertion of others, so a FieldState& stays good while
    // a nested message creates another field. Erasing the field's own entry ends it.
    std::unordered_map<winsys::Hwnd, FieldState> fields;
};
InputFields g_input_fields;

FieldFontSource& FontSource() {
    return g_input_fields.font_source;
}

FieldLookSource& LookSource() {
    return g_input_fields.look_source;
}

std::unordered_map<winsys::Hwnd, FieldState>& Fields() {
    return g_input_fields.fields;
}

// Reads a pointer and a length from message parameters without copying. The length alone sets the
// end, so no terminating zero is needed; only its low 32 bits count, and a null pointer gives an
// empty view.
std::string_view View(winsys::MParam text, winsys::MParam length) {
    if (!text) return {};
    return {reinterpret_cast<const char*>(text), size_t(uint32_t(length))};
}

// Scrolls first, so that the repaint asked for next shows the new position. This covers the
// display only; the ON-CHANGE notice is sent separately by ChangeText.
void Changed(winsys::Hwnd hwnd, FieldState& s) {
    ScrollFieldToCaret(hwnd, s);
    InvalidateWindowRect(hwnd, nullptr);
}

// The font changed: the field takes its object's font again, keeps its caret in view, and asks
// the window that holds it to fit it to the new height (WM_USER+43 to the parent of the
// field's frame, with the field's object; for the command line that lays out the status line).
void ReadFieldFont(winsys::Hwnd hwnd, FieldState& s) {
    s.font = FontSource() != nullptr ? FontSource()(hwnd) : -1;
    Changed(hwnd, s);
    WindowRecord* object = WindowObjectFromHwnd(hwnd);
    // An object with a frame is represented by that frame, whose parent is the holder; otherwise
    // the field window itself is the starting point.
    const winsys::Hwnd frame =
        object != nullptr && object->frame_handle != 0 ? winsys::Hwnd(object->frame_handle) : hwnd;
    const winsys::Hwnd parent = winsys::QueryWindow(frame, winsys::Relation::kParent);
    // A field directly on the desktop has no holder to ask. Elsewhere the message also goes out
    // for a field without an object, with a null object pointer.
    if (parent != 0 && parent != winsys::kDesktop) {
        winsys::SendMsg(parent, kFitToFontMessage, 0, reinterpret_cast<winsys::MParam>(object));
    }
}

bool ChangesText(uint32_t msg) {
    return msg == WM_FIELD_INSERT || msg == WM_FIELD_DELETE || msg == WM_FIELD_RUBOUT ||
           msg == WM_FIELD_SET_TEXT;
}

// The requests that change the text, applied; false when the field refused them (read-only).
bool ChangeText(winsys::Hwnd hwnd, FieldState& s, uint32_t msg, winsys::MParam mp1,
                winsys::MParam mp2) {
    // The look is asked for at each request, so a change of the read-only property holds from the
    // next one on.
    if (FieldLookOf(hwnd).read_only) return false;
    switch (msg) {
        case WM_FIELD_INSERT:
            s.text.Insert(View(mp2, mp1));
            break;
        case WM_FIELD_DELETE:
            s.text.Delete();
            break;
        case WM_FIELD_RUBOUT:
            s.text.Rubout();
            break;
        // This can only be WM_FIELD_SET_TEXT, as Request sends nothing here that ChangesText does
        // not list. A message added there needs its own case here.
        default:
            s.text.SetText(View(mp2, mp1));
            break;
    }
    Changed(hwnd, s);
    // An insert of no text only deletes the selection (or re-synchronises): no event.
    if (msg != WM_FIELD_INSERT || mp1 != 0) NotifyFieldChanged(hwnd);
    // The notice is sent, not posted, so event commands may already have run. One that destroyed
    // the field would have erased the state behind `s`, so `s` must not be used from here on.
    return true;
}

// The cell is an address passed as a message parameter; a caller that does not want the value
// passes 0.
void Store(winsys::MParam cell, int32_t value) {
    if (cell) *reinterpret_cast<int32_t*>(cell) = value;
}

// The requests; `handled` is cleared for a message that is none of them.
winsys::MResult Request(winsys::Hwnd hwnd, FieldState& s, uint32_t msg, winsys::MParam mp1,
                        winsys::MParam mp2, bool* handled) {
    *handled = true;
    // Handled apart from the rest because these need the read-only check. The answer is 0 whether
    // the change was made or refused, so the sender cannot tell.
    if (ChangesText(msg)) {
        ChangeText(hwnd, s, msg, mp1, mp2);
        return 0;
    }
    // Cases that break move the caret or change the mode, and share the scroll and repaint at the
    // end. Cases that return only answer, or have refreshed the field themselves.
    switch (msg) {
        case WM_FIELD_LEFT:
            s.text.Left();
            break;
        case WM_FIELD_RIGHT:
            s.text.Right();
            break;
        case WM_FIELD_SET_INSERT_MODE:
            // Only the low byte counts: 0x0101 turns insert mode on, 0x0100 turns it off.
            if (mp1 != 0) s.text.set_insert_mode((mp2 & 0xFF) != 0);
            break;
        case WM_FIELD_COLUMN_AT_X:
            return winsys::MResult(FieldColumnAtX(hwnd, s, int32_t(mp1), int32_t(mp2)));
        case WM_FIELD_GET_INSERT_MODE:
            Store(mp2, s.text.insert_mode() ? 1 : 0);
            return 0;
        case WM_FIELD_SELECT:
            s.text.Select(int32_t(mp1), int32_t(mp2));
            break;
        case WM_FIELD_GET_SELECTION:
            // Two values go back by two ways: after selecting from 2 to 5 in a longer text, the
            // cell gets 5 and the answer is 2.
            Store(mp2, s.text.cursor());
            return winsys::MResult(s.text.anchor());
        case WM_FIELD_FONT:
            ReadFieldFont(hwnd, s);
            return 0;
        case WM_FIELD_GET_TEXT:
            // With other parameters the caller's record stays as it was, yet the message still
            // counts as handled.
            if (mp1 == 0 && mp2 != 0) {
                auto* out = reinterpret_cast<InputFieldTextRef*>(mp2);
                out->text = s.text.text().data();
                out->length = s.text.size();
            }
            return 0;
        default:
            *handled = false;
            return 0;
    }
    Changed(hwnd, s);
    return 0;
}

}  // namespace

// The pointer leads into the table and is good until the field's WM_DESTROY; a window that is not
// a field gives null.
FieldState* FieldStateOf(winsys::Hwnd field) {
    auto it = Fields().find(field);
    return it == Fields().end() ? nullptr : &it->second;
}

InputFieldLook FieldLookOf(winsys::Hwnd field) {
    InputFieldLook look;
    if (LookSource() != nullptr && LookSource()(field, &look)) return look;
    // The source may have written to the record before it answered false, so the defaults are set
    // again.
    look = InputFieldLook{};
    look.background = GetSysColorRef(winsys::SYSCLR_ENTRYFIELD);
    look.foreground = GetSysColorRef(winsys::SYSCLR_WINDOWTEXT);
    return look;
}

int32_t RegisterInputFieldClass() {
    // An existing registration counts as success, which lets NXGUICREATEINPUTFIELD call this
    // before each creation.
    if (FindWindowClass(kInputFieldClass)) return 0;
    // The size covers the object word, which NXGUICREATEINPUTFIELD writes as 32 bits at
    // object_offset.
    return RegisterWindowClass(kInputFieldClass, InputFieldWindowProc,
                               g_window_words.object_offset + 8, 0)
               ? 0
               : -1;
}

// State comes first, then the field's requests, then ordinary window messages. What no step
// answers goes to DefaultWindowProc.
winsys::MResult InputFieldWindowProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                     winsys::MParam mp2) {
    // Made before the lookup below, so WM_CREATE itself already finds a state. The assignment also
    // resets an entry left under the same handle.
    if (msg == winsys::WM_CREATE) Fields()[hwnd] = FieldState{};
    if (msg == winsys::WM_DESTROY) {
        Fields().erase(hwnd);
        return DefaultWindowProc(hwnd, msg, mp1, mp2);
    }
    FieldState* s = FieldStateOf(hwnd);
    // Messages that arrive before WM_CREATE or after WM_DESTROY have no state to work on.
    if (!s) return DefaultWindowProc(hwnd, msg, mp1, mp2);
    bool handled = false;
    const winsys::MResult answer = Request(hwnd, *s, msg, mp1, mp2, &handled);
    if (handled) return answer;
    switch (msg) {
        case winsys::WM_CHAR: {
            const uint16_t flags = uint16_t(mp1 & 0xFFFF);
            // Releases are swallowed, so that one keystroke acts once.
            if (flags & winsys::KC_KEYUP) return 0;
            // The two halves of mp2 are passed separately: 0x00250041 gives 0x41 and 0x25. A key
            // the field does not use falls through to the default procedure.
            if (ApplyFieldKey(hwnd, flags, uint16_t(mp2 & 0xFFFF), winsys::HighWord(mp2))) return 1;
            break;
        }
        case winsys::WM_BUTTON1DOWN: {
            int32_t x = 0, y = 0;
            // Only x is used, since the field has a single row.
            PointFromMouseMsg(hwnd, mp1, 0, &x, &y);
            ApplyFieldClick(hwnd, x);
            return 1;
        }
        case WM_SET_POINTER:
            winsys::SetPointer(winsys::QuerySysPointer(winsys::SPTR_TEXT));
            return 0;
        case WM_FOCUS_GAINED:
        case WM_FOCUS_LOST:
        case winsys::WM_ENABLE:
            // The field is drawn again and the message still gets its default processing.
            InvalidateWindowRect(hwnd, nullptr);
            break;
        case WM_OWN_FONT_SET:
            ReadFieldFont(hwnd, *s);
            return 0;
        case winsys::WM_SIZE:
            // A narrower field could leave the caret outside the visible part.
            Changed(hwnd, *s);
            break;
        case winsys::WM_PAINT:
            PaintField(hwnd, *s);
            return 0;
        default:
            break;
    }
    return DefaultWindowProc(hwnd, msg, mp1, mp2);
}

winsys::Hwnd NXGUICREATEINPUTFIELD(int32_t x, int32_t y, int32_t width, int32_t height,
                                   winsys::Hwnd parent, uint16_t id, int32_t window_record) {
    if (RegisterInputFieldClass() != 0) return 0;
    const winsys::Hwnd field = CreateStdWindow(kCreateWithParent, 0, kInputFieldClass, "", 0, x, y,
                                               width, height, parent, id, nullptr, nullptr);
    // The object word is set only once creation has returned, so messages handled during it find
    // no record id from here.
    if (field) SetWindowWord32(field, g_window_words.object_offset, uint32_t(window_record));
    return field;
}

// A window that is not a field reaches FieldHeightFor with a null state; only a zero handle is
// answered here.
int32_t InputFieldHeight(winsys::Hwnd field) {
    return field ? FieldHeightFor(field, FieldStateOf(field)) : 0;
}

// The previous source is returned so that a caller can put it back. Open fields are not told: each
// keeps its font until ReadFieldFont next runs for it.
FieldFontSource SetInputFieldFontSource(FieldFontSource source) {
    const FieldFontSource previous = FontSource();
    FontSource() = source;
    return previous;
}

// FieldLookOf asks the source each time, so a new one counts from the next query, but no repaint
// is requested here.
FieldLookSource SetInputFieldLookSource(FieldLookSource source) {
    const FieldLookSource previous = LookSource();
    LookSource() = source;
    return previous;
}

// The answer -1 has two meanings: the default font, or a window that is not a field.
int32_t InputFieldFont(winsys::Hwnd field) {
    const FieldState* s = FieldStateOf(field);
    return s != nullptr ? s->font : -1;
}

const InputFieldText* InputFieldOf(winsys::Hwnd field) {
    const FieldState* s = FieldStateOf(field);
    return s ? &s->text : nullptr;
}

}  // namespace desktop
