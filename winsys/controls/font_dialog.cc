/*
 * Runs a modal font chooser whose working state lives on the stack of FontDialog, with its address
 * stored in the client window. Keys, clicks and button notifications edit that state and
 * invalidate what changed, and PaintFontDialog redraws from it. Accepting or cancelling just sets
 * `result`, which the modal loop watches. The caller's request gets the choice after an accepted
 * end, so a cancelled dialog leaves it as it was. Messages can reach the client before the address
 * is stored, which is why its handlers test for a null state.
 */
#include "winsys/controls/font_dialog.h"

#include <algorithm>
#include <cstdlib>

#include "winsys/controls/button.h"
#include "winsys/controls/control_paint.h"
#include "winsys/controls/frame.h"
#include "winsys/controls/modal_dialog.h"
#include "winsys/core/font.h"
#include "winsys/core/input.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/pres_space.h"
#include "winsys/core/window.h"

namespace winsys {

namespace {

constexpr uint32_t kStateWord = 0;
constexpr int32_t kRowHeight = 18;
constexpr int32_t kVisibleRows = 8;
constexpr int32_t kListWidth = 140;
constexpr int32_t kRightWidth = 130;  // the size, the style boxes and the sample
constexpr int32_t kPad = 10;
constexpr uint16_t kOkId = 1, kCancelId = 2;

// The style check boxes, top to bottom, each with the selection bit it stands for and the
// letter that Alt and the letter (the underlined one of its text) toggles it with.
struct StyleBox {
    // The ids must differ from those of OK and Cancel, since WindowFromId looks the buttons up
    // among the same children.
    uint16_t id;
    const char* text;
    uint16_t bit;
    // Kept in lower case; StyleBoxKey derives the capital from it.
    char letter;
};
constexpr StyleBox kStyleBoxes[] = {
    {101, "~Bold", FATTR_SEL_BOLD, 'b'},
    {102, "~Italic", FATTR_SEL_ITALIC, 'i'},
    {103, "~Underline", FATTR_SEL_UNDERSCORE, 'u'},
    {104, "Stri~keout", FATTR_SEL_STRIKEOUT, 'k'},
};
constexpr int32_t kStyleBoxCount = int32_t(std::size(kStyleBoxes));

struct DialogState {
    FontDialogRequest* request = nullptr;
    int32_t selected = 0;
    int32_t firstRow = 0;
    std::string sizeText;  // as typed, in points
    // False while the starting size is still shown untouched, so that the first digit replaces it.
    bool typedSinceStart = false;
    uint16_t selection = 0;  // the request's, with the style boxes' bits as they are now
    int result = 0;  // 1 accepted, 2 cancelled
};

DialogState* StateOf(Hwnd client) {
    return reinterpret_cast<DialogState*>(GetWindowPtr(client, kStateWord));
}

// 105 gives "10.5" and 100 gives "10", without a trailing ".0".
std::string PointsText(int32_t tenths) {
    std::string s = std::to_string(tenths / 10);
    if (tenths % 10) s += "." + std::to_string(tenths % 10);
    return s;
}

// Tenths of a point from the typed text; 0 when it is no size.
int32_t TenthsOf(const std::string& text) {
    if (text.empty()) return 0;
    // "10.5" gives 105; the added 0.5 rounds to the nearest tenth. A lone "." parses as 0 and so
    // counts as no size, and the negated test would turn away a NaN too.
    double v = std::strtod(text.c_str(), nullptr);
    if (!(v > 0) || v > 999) return 0;
    return int32_t(v * 10 + 0.5);
}

Rect ListRect(Hwnd client) {
    Rect r;
    QueryWindowRect(client, &r);
    // Measured down from the client's top: in the 200 pixel high client that FontDialog asks for,
    // the list runs from 46 to 190.
    return {kPad, r.top - kPad - kVisibleRows * kRowHeight, kPad + kListWidth, r.top - kPad};
}

// The right column: the size on the first row, a style box on each of the next rows, and the
// sample in the rest.
int32_t RightColumnX() {
    return kPad + kListWidth + kPad;
}
int32_t StyleBoxTop(Hwnd client, int32_t index) {
    return ListRect(client).top - (index + 1) * kRowHeight;
}
Rect SampleRect(Hwnd client) {
    Rect all;
    QueryWindowRect(client, &all);
    // With the list's top at 190 and four style boxes, the last box ends at 190 - 5 * 18 = 100, so
    // the sample reaches up to 96.
    return {RightColumnX(), ListRect(client).bottom, all.right - kPad,
            StyleBoxTop(client, kStyleBoxCount) - 4};
}

// A style box was clicked, or toggled from the keyboard: the selection follows its state.
void StyleBoxChanged(Hwnd client, uint16_t id) {
    DialogState* st = StateOf(client);
    for (const StyleBox& box : kStyleBoxes) {
        if (box.id != id) continue;
        // The button is asked instead of flipping the bit here. That works because the button
        // changes its state before it sends WM_CONTROL.
        const bool on = SendMsg(WindowFromId(client, id), BM_QUERYCHECK, 0, 0) != 0;
        st->selection = uint16_t(on ? st->selection | box.bit : st->selection & ~box.bit);
        // Only the sample changes; the boxes draw their own state.
        const Rect sample = SampleRect(client);
        InvalidateRect(client, &sample, false);
    }
}

// Alt and a style box's letter clicks that box.
bool StyleBoxKey(Hwnd client, uint16_t ch) {
    for (const StyleBox& box : kStyleBoxes) {
        if (ch != uint16_t(box.letter) && ch != uint16_t(box.letter - 'a' + 'A')) continue;
        // BM_CLICK makes the button toggle itself and send WM_CONTROL back to the client, so the
        // keyboard takes the same path to StyleBoxChanged as the mouse.
        SendMsg(WindowFromId(client, box.id), BM_CLICK, 0, 0);
        return true;
    }
    return false;
}

void Select(Hwnd client, int32_t index) {
    DialogState* st = StateOf(client);
    int32_t n = int32_t(st->request->faces.size());
    // Without faces there is nothing to select, and the clamp below would get an upper bound of
    // -1.
    if (n == 0) return;
    st->selected = std::clamp(index, 0, n - 1);
    // Scrolls just far enough to show the selection: with rows 0 to 7 in view, selecting 8 makes
    // firstRow 8 - 8 + 1 = 1. An index past either end has been clamped before this.
    if (st->selected < st->firstRow) st->firstRow = st->selected;
    if (st->selected >= st->firstRow + kVisibleRows) st->firstRow = st->selected - kVisibleRows + 1;
    InvalidateRect(client, nullptr, false);
}

void PaintFontDialog(Hwnd client) {
    DialogState* st = StateOf(client);
    Hps hps = BeginPaint(client, 0, nullptr);
    SetRgbMode(hps, true);
    Rect all;
    QueryWindowRect(client, &all);
    FillSys(hps, all, SYSCLR_DIALOGBACKGROUND);
    if (st) {
        Rect list = ListRect(client);
        FillSys(hps, list, SYSCLR_WINDOW);
        // The outline lies one pixel outside the list, so the rows can fill the whole list
        // rectangle.
        OutlineSys(hps, {list.left - 1, list.bottom - 1, list.right + 1, list.top + 1},
                   SYSCLR_WINDOWFRAME);
        const auto& faces = st->request->faces;
        for (int32_t row = 0; row < kVisibleRows; ++row) {
            int32_t i = st->firstRow + row;
            if (i >= int32_t(faces.size())) break;
            Rect r{list.left, list.top - (row + 1) * kRowHeight, list.right, list.top - row * kRowHeight};
            bool on = i == st->selected;
            if (on) FillSys(hps, r, SYSCLR_HILITEBACKGROUND);
            Rect t{r.left + 4, r.bottom, r.right, r.top};
            DrawText(hps, faces[size_t(i)], &t, on ? SYSCLR_HILITEFOREGROUND : SYSCLR_WINDOWTEXT, 0,
                     DT_LEFT | DT_VCENTER);
        }
        int32_t x = RightColumnX();
        Rect label{x, list.top - kRowHeight, all.right - kPad, list.top};
        DrawText(hps, "Size: " + st->sizeText, &label, SYSCLR_WINDOWTEXT, 0, DT_LEFT | DT_VCENTER);
        // The sample, in the chosen face, size and style.
        Rect sample = SampleRect(client);
        // The request's colors are RGB values, not SYSCLR_* indexes, hence FillRect and not
        // FillSys.
        FillRect(hps, sample, int32_t(st->request->background));
        OutlineSys(hps, sample, SYSCLR_WINDOWFRAME);
        if (!faces.empty()) {
            FontAttrs attrs;
            attrs.face = faces[size_t(st->selected)];
            attrs.selection = st->selection;
            // Tenths of a point times pixels per inch, divided by 72 * 10. At 96 pixels per inch,
            // 120 (12 points) gives 16 pixels. The clamp keeps the sample drawable while the typed
            // text is no size (0 becomes 6); the size returned to the caller is not clamped this
            // way.
            attrs.height = std::clamp(TenthsOf(st->sizeText) * kScreenFontResolution / 720, 6, 64);
            CreateLogFont(hps, 1, attrs);
            SetCharSet(hps, 1);
            Rect t = sample;
            DrawText(hps, "AaBbYyZz", &t, int32_t(st->request->foreground), 0,
                     DT_CENTER | DT_VCENTER);
            // The default font is selected again first, so that set id 1 is no longer in use when
            // it is deleted.
            SetCharSet(hps, 0);
            DeleteSetId(hps, 1);
        }
    }
    EndPaint(hps);
}

bool Key(Hwnd client, MParam mp1, MParam mp2) {
    DialogState* st = StateOf(client);
    uint16_t flags = LowWord(mp1), ch = LowWord(mp2), vk = HighWord(mp2);
    if (!st || (flags & KC_KEYUP)) return false;
    // Alt without Ctrl is left to the style boxes, so Alt with a digit never edits the size.
    if ((flags & KC_ALT) && !(flags & KC_CTRL)) return StyleBoxKey(client, ch);
    if (flags & KC_VIRTUALKEY) {
        switch (vk) {
            case VK_UP:
                Select(client, st->selected - 1);
                return true;
            case VK_DOWN:
                Select(client, st->selected + 1);
                return true;
            case VK_ENTER:
            case VK_NEWLINE:
                // Text that is no size leaves `result` alone and the dialog open; the key still
                // counts as handled.
                st->result = TenthsOf(st->sizeText) ? 1 : st->result;
                return true;
            case VK_ESC:
                st->result = 2;
                return true;
            case VK_BACKSPACE:
                if (!st->sizeText.empty()) st->sizeText.pop_back();
                // Editing the starting size counts as typing: after Backspace turns "12" into "1",
                // a 4 gives "14" and not "4".
                st->typedSinceStart = true;
                InvalidateRect(client, nullptr, false);
                return true;
            default:
                break;
        }
    }
    if ((ch >= '0' && ch <= '9') || ch == '.') {
        // The first character typed replaces the size shown; later ones extend it.
        if (!st->typedSinceStart) st->sizeText.clear();
        st->typedSinceStart = true;
        // Without a dot the text stops growing at three characters; with one, a single digit may
        // follow. "10." has 3 - 2 = 1 and takes a 5, "10.5" has 4 - 2 = 2 and takes no more. A
        // second dot is swallowed.
        size_t dot = st->sizeText.find('.');
        bool room = dot == std::string::npos ? st->sizeText.size() < 3
                                             : st->sizeText.size() - dot < 2;
        if (room && !(ch == '.' && dot != std::string::npos)) st->sizeText += char(ch);
        InvalidateRect(client, nullptr, false);
        return true;
    }
    return false;
}

}  // namespace

MResult FontDialogClientProc(Hwnd hwnd, uint32_t msg, MParam mp1, MParam mp2) {
    DialogState* st = StateOf(hwnd);
    switch (msg) {
        case WM_PAINT:
            PaintFontDialog(hwnd);
            return 0;
        case WM_CHAR:
            return Key(hwnd, mp1, mp2) ? 1 : 0;
        case WM_COMMAND:
            if (!st) return 0;
            if (LowWord(mp1) == kOkId && TenthsOf(st->sizeText)) st->result = 1;
            if (LowWord(mp1) == kCancelId) st->result = 2;
            return 0;
        case WM_CONTROL:
            if (st && HighWord(mp1) == BN_CLICKED) StyleBoxChanged(hwnd, LowWord(mp1));
            return 0;
        case WM_CLOSE:
            // Closing just records the cancel; the modal loop sees it and ends the dialog.
            if (st) st->result = 2;
            return 0;
        case WM_BUTTON1DOWN: {
            if (!st) return 0;
            Point p{LowShort(mp1), HighShort(mp1)};
            Rect list = ListRect(hwnd);
            // The top is exclusive, hence the - 1: with the top at 190, y from 189 down to 172 is
            // row 0 and 171 is row 1. A click below the last face is clamped by Select to that
            // face.
            if (list.Contains(p)) Select(hwnd, st->firstRow + (list.top - 1 - p.y) / kRowHeight);
            // The client handles the arrow keys and the typed size, so a click brings the focus
            // back to it.
            SetFocus(hwnd);
            return 1;
        }
        default:
            return DefWindowProc(hwnd, msg, mp1, mp2);
    }
}

bool FontDialog(FontDialogRequest* request) {
    if (!request) return false;
    DialogState state;
    state.request = request;
    state.sizeText = PointsText(request->pointSize > 0 ? request->pointSize : 100);
    state.selection = request->selection;
    // Without a match the first face stays selected; of equal names the last one wins.
    for (size_t i = 0; i < request->faces.size(); ++i)
        if (request->faces[i] == request->face) state.selected = int32_t(i);
    Hwnd client = 0;
    Hwnd frame = CreateStdFrame(kDesktop, 0, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER,
                                kFontDialogClientClass, request->title, 0, 0, &client);
    if (!frame || !client) return false;
    SetOwner(frame, request->owner);
    // Must come before Select, which uses the state without testing it for null.
    SetWindowPtr(client, kStateWord, reinterpret_cast<uintptr_t>(&state));
    Select(client, state.selected);
    int32_t cw = kPad + kListWidth + kPad + kRightWidth + kPad;
    int32_t ch = kPad + kVisibleRows * kRowHeight + kPad + 26 + kPad;
    // The boxes are placed from the bottom-left corner; the list's top is known from `ch`.
    const int32_t listTop = ch - kPad;
    for (int32_t i = 0; i < kStyleBoxCount; ++i) {
        const StyleBox& box = kStyleBoxes[i];
        const Hwnd button = CreateWindow(client, kButtonClass, box.text, WS_VISIBLE | BS_AUTOCHECKBOX,
                                         RightColumnX(), listTop - (i + 2) * kRowHeight, kRightWidth,
                                         kRowHeight, client, HWND_TOP, box.id, nullptr);
        // Setting the check sends no WM_CONTROL, so the starting selection is not disturbed.
        SendMsg(button, BM_SETCHECK, (state.selection & box.bit) ? 1 : 0, 0);
    }
    // With a client 300 wide, OK starts at 300 - 10 - 160 = 130 and Cancel at 300 - 10 - 80 + 8 =
    // 218, which ends at 290, level with the right column.
    for (uint16_t id : {kOkId, kCancelId})
        CreateWindow(client, kButtonClass, id == kOkId ? "OK" : "Cancel",
                     WS_VISIBLE | (id == kOkId ? BS_DEFAULT : 0),
                     cw - kPad - (id == kOkId ? 2 : 1) * 80 + (id == kOkId ? 0 : 8), kPad, 72, 24,
                     client, HWND_TOP, id, nullptr);
    int32_t b = FrameBorderWidth(frame);
    int32_t cx = cw + 2 * b, cy = ch + 2 * b + QuerySysValue(SV_CYTITLEBAR);
    ModalEnd end = RunModalDialog(frame, client, request->owner, cx, cy,
                                  [&] { return state.result != 0; });
    // A loop that ended for another reason than `result` counts as cancelled.
    if (end != ModalEnd::kDone) state.result = 2;
    if (state.result != 1) return false;
    // With no faces offered, the request keeps its own.
    if (!request->faces.empty()) request->face = request->faces[size_t(state.selected)];
    request->pointSize = TenthsOf(state.sizeText);
    request->selection = state.selection;
    return true;
}

}  // namespace winsys
