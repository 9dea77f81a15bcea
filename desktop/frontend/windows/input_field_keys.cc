/*
 * Turns keystrokes and clicks on an input field into edits. ApplyFieldKey sorts a key onto one of
 * three paths: virtual keys go to VirtualKey, Ctrl letters to ClipboardKey, and other characters
 * are inserted as bytes. The helpers read the text straight from the field's state but change it
 * through messages to the window. ApplyFieldKey and ApplyFieldClick test for that state before
 * anything else, and the helpers rely on the test. A false result hands the key back to the
 * caller.
 */
#include "desktop/frontend/windows/input_field_keys.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "common/file_info.h"
#include "desktop/frontend/clipboard.h"
#include "desktop/frontend/input/input_wrappers.h"
#include "desktop/frontend/windows/input_field.h"
#include "desktop/frontend/windows/input_field_state.h"
#include "winsys/base/constants.h"
#include "winsys/core/message_loop.h"

namespace desktop {

namespace {

struct Selection {
    int32_t anchor = 0;
    int32_t caret = 0;
};

// The answer comes in two parts: the anchor as the message result, the caret through the pointer
// in the second parameter. The caret keeps its initial 0 if nothing is written there.
Selection QuerySelection(winsys::Hwnd field) {
    Selection s;
    s.anchor = int32_t(winsys::SendMsg(field, WM_FIELD_GET_SELECTION, 0, winsys::MParam(&s.caret)));
    return s;
}

void Select(winsys::Hwnd field, int32_t anchor, int32_t caret) {
    winsys::SendMsg(field, WM_FIELD_SELECT, winsys::MParam(anchor), winsys::MParam(caret));
}

void Insert(winsys::Hwnd field, std::string_view bytes) {
    winsys::SendMsg(field, WM_FIELD_INSERT, winsys::MParam(bytes.size()),
                    winsys::MParam(bytes.data()));
}

// Dereferences the state without a test, so the window must be a field. The reference is to the
// live text, not to a snapshot.
const InputFieldText& TextOf(winsys::Hwnd field) {
    return FieldStateOf(field)->text;
}

// A caret that a request left past the end comes back to the end before the user types, so
// that typing never pads the text with blanks.
void KeepCaretInText(winsys::Hwnd field) {
    const InputFieldText& text = TextOf(field);
    const Selection s = QuerySelection(field);
    const int32_t end = text.size();
    // The two ends are clamped separately, so a selection survives in part: with 5 bytes of text,
    // anchor 2 and caret 9 become 2 and 5.
    if (s.anchor > end || s.caret > end)
        Select(field, std::min(s.anchor, end), std::min(s.caret, end));
}

void MoveTo(winsys::Hwnd field, int32_t caret, bool extend) {
    const Selection s = QuerySelection(field);
    Select(field, extend ? s.anchor : caret, caret);
}

void Horizontal(winsys::Hwnd field, bool right, bool extend) {
    const InputFieldText& text = TextOf(field);
    const Selection s = QuerySelection(field);
    // A plain arrow with a selection only collapses it: anchor 2 and caret 6 give 6 for Right and
    // 2 for Left, with no further step.
    if (!extend && s.anchor != s.caret) {
        const int32_t edge = right ? std::max(s.anchor, s.caret) : std::min(s.anchor, s.caret);
        Select(field, edge, edge);
        return;
    }
    if (!right) {
        if (extend) {
            MoveTo(field, text.PreviousChar(s.caret), true);
        } else {
            winsys::SendMsg(field, WM_FIELD_LEFT, 0, 0);
        }
        return;
    }
    // InputFieldText::Right has no upper limit, so the stop at the end of the text is made here.
    if (s.caret >= text.size()) return;
    if (extend) {
        MoveTo(field, s.caret + text.CharLength(text.CharStart(s.caret)), true);
    } else {
        winsys::SendMsg(field, WM_FIELD_RIGHT, 0, 0);
    }
}

std::string SelectedText(winsys::Hwnd field) {
    const InputFieldText& text = TextOf(field);
    // Both edges go back to a character start, the same rounding InputFieldText::RemoveSelection
    // uses. CharStart leaves a position past the end alone, so the clamp is what keeps substr
    // inside the text.
    const int32_t from = std::min(text.CharStart(text.SelectionStart()), text.size());
    const int32_t to = std::min(text.CharStart(text.SelectionEnd()), text.size());
    return to > from ? text.text().substr(size_t(from), size_t(to - from)) : std::string();
}

// Copies the selection; false when nothing was copied (no selection, or a password field,
// whose text never leaves it).
bool Copy(winsys::Hwnd field) {
    if (FieldLookOf(field).password) return false;
    const std::string text = SelectedText(field);
    if (text.empty()) return false;
    void* block = nullptr;
    uint32_t second = 0;
    if (AllocClipboardMemory(&block, &second, int64_t(text.size())) != 0) return false;
    std::memcpy(block, text.data(), text.size());
    char description[64];
    std::snprintf(description, sizeof description, "pid=%d char", mygetpid());
    return WriteClipboardData(block, second, int64_t(text.size()), 0, kClipKindText, description) ==
           0;
}

// The clipboard's text up to its first line end; false when the clipboard holds no text.
bool Paste(winsys::Hwnd field) {
    const void* address = nullptr;
    uint32_t second = 0;
    int64_t length = 0;
    if (ReadClipboardData(&address, &second, &length, 0, kClipKindText, false) != 0) return false;
    std::string_view text(static_cast<const char*>(address), size_t(std::max<int64_t>(length, 0)));
    text = text.substr(0, text.find_first_of("\r\n"));
    // The view points into clipboard memory, so the line is copied before EndClipboardRead.
    // "ab\r\ncd" gives "ab"; without a line end the search yields npos and the whole text stays.
    const std::string line(text);
    EndClipboardRead(address, second);
    KeepCaretInText(field);
    Insert(field, line);
    return true;
}

bool Cut(winsys::Hwnd field) {
    // Nothing is deleted unless the copy succeeded, so a failed clipboard write loses no text.
    // This also stops the cut in a password field.
    if (!Copy(field)) return false;
    winsys::SendMsg(field, WM_FIELD_DELETE, 0, 0);
    return true;
}

void ToggleInsertMode(winsys::Hwnd field) {
    int32_t mode = 1;
    winsys::SendMsg(field, WM_FIELD_GET_INSERT_MODE, 0, winsys::MParam(&mode));
    winsys::SendMsg(field, WM_FIELD_SET_INSERT_MODE, 1, winsys::MParam(mode != 0 ? 0 : 1));
}

// Ctrl with a letter arrives as the letter or as its control character.
bool IsControlLetter(uint16_t flags, uint16_t character, char letter) {
    // 'c' gives 3 and 'v' gives 22. That value matches whatever the flags say, while the letter
    // itself needs Ctrl; setting bit 0x20 makes 'C' (0x43) equal to 'c' (0x63).
    const uint16_t control = uint16_t(letter - 'a' + 1);
    if (character == control) return true;
    return (flags & winsys::KC_CTRL) && (character | 0x20) == uint16_t(letter);
}

// The clipboard keys and Ctrl+A; true when the key did something (a copy or cut without a
// selection, or a paste with an empty clipboard, leaves the key to the default processing).
bool ClipboardKey(winsys::Hwnd field, uint16_t flags, uint16_t character) {
    if (IsControlLetter(flags, character, 'c')) return Copy(field);
    if (IsControlLetter(flags, character, 'x')) return Cut(field);
    if (IsControlLetter(flags, character, 'v')) return Paste(field);
    if (!IsControlLetter(flags, character, 'a')) return false;
    Select(field, 0, TextOf(field).size());
    return true;
}

bool VirtualKey(winsys::Hwnd field, uint16_t flags, uint16_t key) {
    const bool shift = (flags & winsys::KC_SHIFT) != 0;
    const bool ctrl = (flags & winsys::KC_CTRL) != 0;
    switch (key) {
        case winsys::VK_LEFT:
            Horizontal(field, false, shift);
            return true;
        case winsys::VK_RIGHT:
            Horizontal(field, true, shift);
            return true;
        case winsys::VK_HOME:
            MoveTo(field, 0, shift);
            return true;
        case winsys::VK_END:
            MoveTo(field, TextOf(field).size(), shift);
            return true;
        case winsys::VK_BACKSPACE:
            winsys::SendMsg(field, WM_FIELD_RUBOUT, 0, 0);
            return true;
        case winsys::VK_DELETE:
            // Without a selection Cut fails and the key goes back to the caller; the character at
            // the caret is not deleted instead.
            if (shift) return Cut(field);
            winsys::SendMsg(field, WM_FIELD_DELETE, 0, 0);
            return true;
        case winsys::VK_INSERT:
            // Ctrl is tested first, so Ctrl+Shift+Insert copies.
            if (ctrl) return Copy(field);
            if (shift) return Paste(field);
            ToggleInsertMode(field);
            return true;
        default:
            return false;
    }
}

// A typed character as the bytes it inserts: one byte up to 0xFF, UTF-8 beyond.
std::string CharacterBytes(uint16_t character) {
    std::string bytes;
    if (character <= 0xFF) {
        bytes.push_back(char(uint8_t(character)));
    } else if (character < 0x800) {
        bytes.push_back(char(0xC0 | (character >> 6)));
        bytes.push_back(char(0x80 | (character & 0x3F)));
    } else {
        // 0x20AC becomes E2 82 AC: the top 4 bits, the middle 6 and the low 6.
        bytes.push_back(char(0xE0 | (character >> 12)));
        bytes.push_back(char(0x80 | ((character >> 6) & 0x3F)));
        bytes.push_back(char(0x80 | (character & 0x3F)));
    }
    return bytes;
}

}  // namespace

bool ApplyFieldKey(winsys::Hwnd field, uint16_t flags, uint16_t character, uint16_t virtual_key) {
    if (FieldStateOf(field) == nullptr) return false;
    // Space is left to the character path below, since VirtualKey would not insert it.
    if ((flags & winsys::KC_VIRTUALKEY) && virtual_key != winsys::VK_SPACE) {
        return VirtualKey(field, flags, virtual_key);
    }
    if (!(flags & winsys::KC_CHAR) || (flags & winsys::KC_ALT)) return false;
    // This comes before the next test, which turns away Ctrl combinations and control characters,
    // including a clipboard key that did nothing.
    if (ClipboardKey(field, flags, character)) return true;
    if ((flags & winsys::KC_CTRL) || character < 0x20 || character == 0x7F) return false;
    KeepCaretInText(field);
    Insert(field, CharacterBytes(character));
    return true;
}

void ApplyFieldClick(winsys::Hwnd field, int32_t x) {
    if (FieldStateOf(field) == nullptr) return;
    const int32_t at = int32_t(winsys::SendMsg(field, WM_FIELD_COLUMN_AT_X, winsys::MParam(x), 1));
    Select(field, at, at);
    SetFocusWindow(field);
}

}  // namespace desktop
