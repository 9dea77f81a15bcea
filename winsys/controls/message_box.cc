/*
 * Shows a modal message box and answers the id of the button chosen. MessageBox turns the style
 * bits into buttons, default, Esc answer and symbol, measures the wrapped text, builds a frame
 * with a client and buttons, and runs the modal loop. A BoxState on its stack is shared with the
 * client procedure through a window word; input writes an id into its result, and the loop ends
 * once that is no longer 0. Painting only reads the state, so everything must be filled in before
 * the loop starts.
 */
#include "winsys/controls/message_box.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/chars.h"
#include "winsys/controls/control_paint.h"
#include "winsys/controls/frame.h"
#include "winsys/controls/modal_dialog.h"
#include "winsys/core/font.h"
#include "winsys/core/input.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/pres_space.h"
#include "winsys/core/window.h"

using namespace ::common;
using namespace ::platform;

namespace winsys {

namespace {

constexpr uint32_t kStateWord = 0;
constexpr int32_t kPad = 12;
constexpr int32_t kButtonWidth = 72;
constexpr int32_t kButtonHeight = 24;
constexpr int32_t kButtonGap = 8;
constexpr int32_t kSymbolSize = 32;

struct Button {
    uint16_t id;
    const char* label;
};

// Owned by MessageBox's stack frame; the client window merely borrows it.
struct BoxState {
    std::vector<std::string> lines;
    // Ids in display order, left to right. They also serve as window ids of the buttons, so they
    // must differ within one box.
    std::vector<uint16_t> buttons;
    size_t defaultIndex = 0;
    uint16_t cancelId = 0;  // 0: Esc does nothing
    uint32_t symbol = 0;    // MB_ICON* bits
    // 0 while the box waits; the first other value ends the modal loop, so no button may have the
    // id 0.
    uint16_t result = 0;
};

// Maps the low four style bits to a button set, with an unlisted value giving a lone OK. A set is
// never empty, which the index arithmetic elsewhere relies on. Callers get ids, not labels:
// "Discard" and "Save As..." both answer MBID_NO in their sets. Marked letters must differ within
// a set, because the first match wins.
std::vector<Button> ButtonsFor(uint32_t style) {
    switch (style & 0xF) {
        case MB_OKCANCEL:
            return {{MBID_OK, "OK"}, {MBID_CANCEL, "Cancel"}};
        case MB_RETRYCANCEL:
            return {{MBID_RETRY, "~Retry"}, {MBID_CANCEL, "Cancel"}};
        case MB_ABORTRETRYIGNORE:
            return {{MBID_ABORT, "~Abort"}, {MBID_RETRY, "~Retry"}, {MBID_IGNORE, "~Ignore"}};
        case MB_YESNO:
            return {{MBID_YES, "~Yes"}, {MBID_NO, "~No"}};
        case MB_YESNOCANCEL:
            return {{MBID_YES, "~Yes"}, {MBID_NO, "~No"}, {MBID_CANCEL, "Cancel"}};
        case MB_CANCEL:
            return {{MBID_CANCEL, "Cancel"}};
        case MB_ENTER:
            return {{MBID_ENTER, "Enter"}};
        case MB_SAVEDISCARDCANCEL:
            return {{MBID_YES, "~Save"}, {MBID_NO, "~Discard"}, {MBID_CANCEL, "Cancel"}};
        case MB_SAVEALLDISCARDCANCEL:
            return {{MBID_YES, "Save ~All"}, {MBID_NO, "~Discard"}, {MBID_CANCEL, "Cancel"}};
        case MB_YESNOALLCANCEL:
            return {{MBID_YES, "~Yes"}, {MBID_NO, "~No"}, {MBID_ALL, "~All"}, {MBID_CANCEL, "Cancel"}};
        case MB_OVERWRITESAVEASCANCEL:
            return {{MBID_YES, "~Overwrite"}, {MBID_NO, "Save ~As..."}, {MBID_CANCEL, "Cancel"}};
        case MB_SAVESAVEASCANCEL:
            return {{MBID_YES, "~Save"}, {MBID_NO, "Save ~As..."}, {MBID_CANCEL, "Cancel"}};
        default:
            return {{MBID_OK, "OK"}};
    }
}

// The answer for Esc and for closing the box: Cancel if present, else the only button. With
// several buttons and no Cancel, such as Yes/No, it is 0 and the user has to pick one.
uint16_t CancelFor(const std::vector<Button>& buttons) {
    for (const Button& b : buttons)
        if (b.id == MBID_CANCEL) return b.id;
    return buttons.size() == 1 ? buttons[0].id : 0;
}

// Breaks `text` into lines no wider than `width` (at its own line ends and between words).
std::vector<std::string> Wrap(Hps hps, std::string_view text, int32_t width) {
    std::vector<std::string> lines;
    while (true) {
        size_t end = text.find('\n');
        std::string_view para = text.substr(0, end);
        if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
        // The body runs once even for an empty paragraph, so blank lines in the text keep their
        // height, and an empty text still gives one line.
        do {
            Rect r{0, 0, width, 1 << 10};
            int32_t used = DrawText(hps, para, &r, 0, 0, DT_WORDBREAK | DT_QUERYEXTENT);
            // Taking the whole rest when nothing is reported to fit guarantees progress; otherwise
            // the loop would never end.
            if (used <= 0) used = int32_t(para.size());
            std::string line(para.substr(0, size_t(used)));
            while (!line.empty() && line.back() == ' ') line.pop_back();
            lines.push_back(line);
            para.remove_prefix(size_t(used));
        } while (!para.empty());
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

BoxState* StateOf(Hwnd client) {
    return reinterpret_cast<BoxState*>(GetWindowPtr(client, kStateWord));
}

// Moves the default mark by `step`, wrapping at both ends, and repaints the two buttons concerned.
void MoveDefault(Hwnd client, int32_t step) {
    BoxState* st = StateOf(client);
    if (!st || st->buttons.empty()) return;
    size_t n = st->buttons.size();
    Hwnd old = WindowFromId(client, st->buttons[st->defaultIndex]);
    // Adding n before the conversion keeps the sum from going negative for a step of -1: with
    // three buttons, index 0 gives (0 + 3 + 2) % 3 = 2, the last one.
    st->defaultIndex = (st->defaultIndex + n + size_t(step + int32_t(n))) % n;
    Hwnd now = WindowFromId(client, st->buttons[st->defaultIndex]);
    SetWindowBits(old, 0, BS_DEFAULT);
    SetWindowBits(now, BS_DEFAULT, BS_DEFAULT);
    InvalidateRect(old, nullptr, false);
    InvalidateRect(now, nullptr, false);
}

// The symbol of a box: a disc in the kind's color with its mark ("?", "!", "i" or a cross)
// drawn from a 5 by 7 pattern in blocks of three pixels, so that it shows in every font.
struct SymbolLook {
    uint32_t symbol;
    uint32_t disc;  // 0xRRGGBB
    uint32_t mark;
    const char* rows[7];  // top row first; '#' is a block of the mark
};
constexpr SymbolLook kSymbolLooks[] = {
    {MB_ICONQUESTION, 0x2060C0, 0xFFFFFF,
     {".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."}},
    {MB_ICONEXCLAMATION, 0xF0C020, 0x000000,
     {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."}},
    {MB_ICONASTERISK, 0x2060C0, 0xFFFFFF,
     {"..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###."}},
    {MB_ICONHAND, 0xC02020, 0xFFFFFF,
     {".....", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "....."}},
};
constexpr int32_t kMarkBlock = 3;

void SymbolGlyph(Hps hps, const Rect& r, uint32_t symbol) {
    // A symbol value that matches no entry is drawn as the MB_ICONHAND one, so this index depends
    // on the table's order.
    const SymbolLook* look = &kSymbolLooks[3];
    for (const SymbolLook& l : kSymbolLooks)
        if (l.symbol == symbol) look = &l;
    // The disc, one pixel row at a time (bottom-up rows; the centre between pixels).
    const int32_t size = std::min(r.Width(), r.Height());
    const double radius = size / 2.0 - 0.5;
    const double cx = r.left + size / 2.0, cy = r.bottom + size / 2.0;
    for (int32_t y = r.bottom; y < r.bottom + size; ++y) {
        const double dy = y + 0.5 - cy;
        if (dy * dy > radius * radius) continue;
        // Half the chord of the circle at this row. For size 32 at left 0 the radius is 15.5; a
        // row beside the centre has dy = 0.5, half about 15.49, and fills x from 1 to 31.
        const double half = std::sqrt(radius * radius - dy * dy);
        FillRect(hps, {int32_t(std::lround(cx - half)), y, int32_t(std::lround(cx + half)), y + 1},
                 int32_t(look->disc));
    }
    // The mark, centred.
    const int32_t left = int32_t(cx) - 5 * kMarkBlock / 2;
    // For a 32-pixel box at the origin, left is 16 - 7 = 9 and top is 16 + 10 + 1 = 27, so the 15
    // by 21 mark covers x 9 to 24 and y 6 to 27.
    const int32_t top = int32_t(cy) + 7 * kMarkBlock / 2 + 1;
    for (int32_t row = 0; row < 7; ++row)
        for (int32_t col = 0; col < 5; ++col)
            if (look->rows[row][col] == '#') {
                const int32_t x = left + col * kMarkBlock, y = top - (row + 1) * kMarkBlock;
                FillRect(hps, {x, y, x + kMarkBlock, y + kMarkBlock}, int32_t(look->mark));
            }
}

void PaintBox(Hwnd client) {
    BoxState* st = StateOf(client);
    Hps hps = BeginPaint(client, 0, nullptr);
    SetRgbMode(hps, true);
    Rect all;
    QueryWindowRect(client, &all);
    FillSys(hps, all, SYSCLR_DIALOGBACKGROUND);
    // Without a state there is only the background to draw; BeginPaint and EndPaint must still be
    // paired.
    if (st) {
        int32_t x = kPad;
        if (st->symbol) {
            SymbolGlyph(hps, {x, all.top - kPad - kSymbolSize, x + kSymbolSize, all.top - kPad},
                        st->symbol);
            x += kSymbolSize + kPad;
        }
        int32_t h = LineHeightOf(hps);
        // Coordinates run bottom-up, so the text starts at the upper edge and each line lowers
        // `top`.
        int32_t top = all.top - kPad;
        for (const std::string& line : st->lines) {
            Rect r{x, top - h, all.right - kPad, top};
            DrawText(hps, line, &r, SYSCLR_WINDOWTEXT, 0, DT_LEFT | DT_VCENTER);
            top -= h;
        }
    }
    EndPaint(hps);
}

// Disables every enabled window on the desktop but `keep`; answers them, to be enabled again.
std::vector<Hwnd> DisableAllTopLevelBut(Hwnd keep) {
    std::vector<Hwnd> shut;
    // The list is gathered before anything is disabled, so the walk does not depend on what
    // disabling a window sets off.
    for (Hwnd w = QueryWindow(kDesktop, Relation::kTop); w; w = QueryWindow(w, Relation::kNext))
        if (w != keep && IsWindowEnabled(w)) shut.push_back(w);
    for (Hwnd w : shut) EnableWindow(w, false);
    return shut;
}

}  // namespace

// Turns input into a result but never closes the window itself; the modal loop notices the result.
// `st` is null for messages that arrive while the frame is still being created.
MResult MessageBoxClientProc(Hwnd hwnd, uint32_t msg, MParam mp1, MParam mp2) {
    BoxState* st = StateOf(hwnd);
    switch (msg) {
        case WM_PAINT:
            PaintBox(hwnd);
            return 0;
        case WM_COMMAND:
            // A later command does not replace an answer already given.
            if (st && st->result == 0) st->result = LowWord(mp1);
            return 0;
        case WM_CLOSE:
            // Where no cancel id exists the request is swallowed, and the box stays open.
            if (st && st->result == 0 && st->cancelId) st->result = st->cancelId;
            return 0;
        case WM_CHAR: {
            uint16_t flags = LowWord(mp1), ch = LowWord(mp2), vk = HighWord(mp2);
            if (!st || (flags & KC_KEYUP)) return 0;
            if (flags & KC_VIRTUALKEY) {
                switch (vk) {
                    case VK_ENTER:
                    case VK_NEWLINE:
                        st->result = st->buttons[st->defaultIndex];
                        return 1;
                    case VK_ESC:
                        if (st->cancelId) st->result = st->cancelId;
                        return 1;
                    case VK_TAB:
                    case VK_RIGHT:
                    case VK_DOWN:
                        MoveDefault(hwnd, 1);
                        return 1;
                    case VK_BACKTAB:
                    case VK_LEFT:
                    case VK_UP:
                        MoveDefault(hwnd, -1);
                        return 1;
                    default:
                        break;
                }
            }
            // Codes above 255 must not reach the narrowing cast: 0x141 would become 0x41 and match
            // "A". Virtual keys not handled above also come here if they carry a character.
            if (ch > 0 && ch < 256) {
                for (uint16_t id : st->buttons) {
                    // The state holds just ids, so the mnemonic is read back from the button's own
                    // text.
                    std::string label = GetWindowText(WindowFromId(hwnd, id));
                    size_t tilde = label.find('~');
                    if (tilde != std::string::npos && tilde + 1 < label.size() &&
                        UpperByte(uint8_t(label[tilde + 1])) == UpperByte(uint8_t(ch))) {
                        st->result = id;
                        return 1;
                    }
                }
            }
            return 0;
        }
        default:
            return DefWindowProc(hwnd, msg, mp1, mp2);
    }
}

uint16_t MessageBox(Hwnd parent, Hwnd owner, std::string_view text, std::string_view caption,
                    uint16_t id, uint32_t style) {
    BoxState state;
    std::vector<Button> buttons = ButtonsFor(style);
    for (const Button& b : buttons) state.buttons.push_back(b.id);
    state.cancelId = CancelFor(buttons);
    // Bits 8 and 9 choose the default button, 0 to 3, limited to the last one: a value of 2 with
    // two buttons gives index 1.
    state.defaultIndex = std::min<size_t>(buttons.size() - 1, (style & 0x300) >> 8);
    state.symbol = style & 0xF0;

    Rect screen;
    QueryWindowRect(kDesktop, &screen);
    // Text wraps at two thirds of the screen width, but not below 120 pixels; on a screen 640 wide
    // that is 426.
    int32_t maxText = std::max(120, screen.Width() * 2 / 3);
    Hps measure = GetScreenPS();
    state.lines = Wrap(measure, text, maxText);
    int32_t textWidth = 0;
    for (const std::string& l : state.lines) textWidth = std::max(textWidth, TextWidthOf(measure, l));
    int32_t lineHeight = LineHeightOf(measure);
    ReleasePS(measure);

    Hwnd client = 0;
    Hwnd frame = CreateStdFrame(parent ? parent : kDesktop, 0,
                                FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER,
                                kMessageBoxClientClass, caption, 0, id, &client);
    if (!frame || !client) return MBID_ERROR;
    SetOwner(frame, owner);
    // From here on the client can reach the state. It is a raw pointer to a local, so it is valid
    // only until this function returns.
    SetWindowPtr(client, kStateWord, reinterpret_cast<uintptr_t>(&state));

    int32_t symbolWidth = state.symbol ? kSymbolSize + kPad : 0;
    int32_t n = int32_t(buttons.size());
    int32_t rowWidth = n * kButtonWidth + (n - 1) * kButtonGap;
    // The widest of a minimum, the symbol with text, and the button row. Three buttons need 3 * 72
    // + 2 * 8 = 232, plus 24 of padding, so 256 exceeds the minimum of 240.
    int32_t clientWidth = std::max({240, symbolWidth + textWidth + 2 * kPad, rowWidth + 2 * kPad});
    int32_t textHeight = std::max(int32_t(state.lines.size()) * lineHeight,
                                  state.symbol ? kSymbolSize : 0);
    // From the bottom: padding, buttons, padding, text or symbol, padding. PaintBox and the button
    // positions below assume this same layout.
    int32_t clientHeight = kPad + textHeight + kPad + kButtonHeight + kPad;
    int32_t b = FrameBorderWidth(frame);
    int32_t cx = clientWidth + 2 * b;
    int32_t cy = clientHeight + 2 * b + QuerySysValue(SV_CYTITLEBAR);
    for (int32_t i = 0; i < n; ++i) {
        const Button& bt = buttons[size_t(i)];
        uint32_t bs = WS_VISIBLE | (size_t(i) == state.defaultIndex ? BS_DEFAULT : 0);
        // Centres the row: two buttons take 152 of a 240-pixel client and stand at x = 44 and 124.
        int32_t bx = (clientWidth - rowWidth) / 2 + i * (kButtonWidth + kButtonGap);
        CreateWindow(client, kButtonClass, bt.label, bs, bx, kPad, kButtonWidth, kButtonHeight,
                     client, HWND_TOP, bt.id, nullptr);
    }

    // A system-modal box takes every window of the desktop out of reach, not only its owner.
    Hwnd focusBefore = QueryFocus();
    std::vector<Hwnd> shut;
    if (style & MB_SYSTEMMODAL) shut = DisableAllTopLevelBut(frame);
    ModalEnd end = RunModalDialog(frame, client, owner, cx, cy, [&] { return state.result != 0; });
    if (!shut.empty()) {
        // A window may have been destroyed while the box was up, so each handle is checked before
        // use.
        for (Hwnd w : shut)
            if (IsWindow(w)) EnableWindow(w, true);
        // The focus goes back only after the windows are enabled again, since a window still
        // disabled would fail this test.
        if (IsWindow(focusBefore) && IsWindowEnabled(focusBefore)) SetFocus(focusBefore);
    }
    // If the loop ended in some other way than by an answer, the caller gets MBID_ERROR whatever
    // the result holds.
    if (end != ModalEnd::kDone) state.result = MBID_ERROR;
    return state.result;
}

}  // namespace winsys
