/*
 * Collects text lines in a record pool and shows them in a frame window that the writing functions
 * open when needed. A write copies its text into the pool, moves the first visible line so that
 * the new one can be seen, and invalidates the client; the paint later reads the lines back by
 * index. One shared state object ties this together, and its paint counter makes the writing entry
 * points drop output that comes from inside a paint. Destroying the window clears just its
 * handles, so the lines reappear when it is opened again.
 */
#include "desktop/frontend/windows/debug_window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "desktop/frontend/windows/colors.h"
#include "desktop/frontend/windows/paint_context.h"
#include "desktop/frontend/windows/window_classes.h"
#include "desktop/frontend/windows/window_geometry.h"
#include "winsys/core/input.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

constexpr uint32_t kDebugFrameControls = winsys::FCF_TITLEBAR | winsys::FCF_SYSMENU |
                                         winsys::FCF_SIZEBORDER | winsys::FCF_MINBUTTON |
                                         winsys::FCF_MAXBUTTON | winsys::FCF_TASKLIST;
constexpr int32_t kDebugX = 10, kDebugY = 10, kDebugWidth = 600, kDebugHeight = 300;
constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF;

DebugLineRecord* LineAt(int32_t index) {
    DebugWindowState& d = DebugWindow();
    if (index < 0 || index >= d.line_count) return nullptr;
    return static_cast<DebugLineRecord*>(PoolRecordAt(&d.lines, index));
}

// Returns malloc'd memory that the caller owns, or null. `second` may be null when its length is
// 0. Line feeds are cut from the end of the result, so a piece "ab\n" continued by "c" becomes
// "abc": the first call has already dropped the line feed between them.
char* CopyText(const char* first, size_t first_length, const char* second, size_t second_length) {
    char* text = static_cast<char*>(std::malloc(first_length + second_length + 1));
    if (!text) return nullptr;
    if (first_length) std::memcpy(text, first, first_length);
    if (second_length) std::memcpy(text + first_length, second, second_length);
    size_t length = first_length + second_length;
    while (length > 0 && text[length - 1] == '\n') --length;
    text[length] = '\0';
    return text;
}

// At least 1, because MeasurePage divides by it and PaintLines steps y by it; a step of 0 would
// keep y from ever reaching the bottom.
int32_t LineHeight(PaintContext* c) {
    return std::max<int32_t>(1, GetCharHeight(c));
}

void MeasurePage(winsys::Hwnd client) {
    PaintContext c;
    if (!GetCachedPS(&c, client)) return;
    TopDownRect r;
    GetWindowSizeRect(client, &r);
    // Whole lines only: a client 300 pixels high with 16-pixel lines gives 18. When no
    // presentation space can be had, the earlier count stays.
    DebugWindow().page_lines = (r.bottom - r.top) / LineHeight(&c);
    ReleasePS(&c);
}

void PaintLines(winsys::Hwnd client) {
    DebugWindowState& d = DebugWindow();
    // Raised before the paint begins and lowered outside the `if`, so the count stays balanced
    // when BeginPaintPS fails. Left above 0, it would silence later debug output.
    ++d.painting;
    PaintContext c;
    if (BeginPaintPS(&c, client, nullptr)) {
        TopDownRect r;
        GetWindowSizeRect(client, &r);
        const uint32_t old_text = SetTextColorRef(&c, kBlack);
        const uint32_t old_back = SetBackColorRef(&c, kWhite);
        BrushRecord white;
        FillRectWithBrush(&c, r, *MakeSolidBrush(&white, kWhite));
        const int32_t height = LineHeight(&c);
        char prefix[16];
        for (int32_t index = d.top_line, y = 0; index < d.line_count && y < r.bottom;
             ++index, y += height) {
            const DebugLineRecord* line = LineAt(index);
            // The largest index has 10 digits; with two spaces and the terminating zero that is 13
            // bytes, within the 16 of `prefix`.
            const int n = std::snprintf(prefix, sizeof prefix, "%d  ", int(index));
            const TopDownRect row{0, y, r.right, y + height};
            DrawTextAt(&c, 0, y, winsys::CHS_CLIP, &row, prefix, n, nullptr);
            const int32_t x = GetTextWidth(&c, prefix, n);
            DrawTextAt(&c, x, y, winsys::CHS_CLIP, &row, line->text,
                       int32_t(std::strlen(line->text)), nullptr);
        }
        SetTextColorRef(&c, old_text);
        SetBackColorRef(&c, old_back);
        EndPaintPS(&c, client);
    }
    --d.painting;
}

void PageKey(winsys::Hwnd client, uint16_t vk) {
    DebugWindowState& d = DebugWindow();
    const int32_t page = d.page_lines;
    switch (vk) {
    case winsys::VK_PAGEUP:
        d.top_line = std::max(0, d.top_line - page);
        break;
    case winsys::VK_HOME:
        d.top_line = 0;
        break;
    case winsys::VK_PAGEDOWN:
        d.top_line += page;
        break;
    case winsys::VK_END:
        d.top_line = std::max(0, d.line_count - page + 1);
        break;
    case winsys::VK_UP:
        d.top_line = std::max(0, d.top_line - 1);
        break;
    case winsys::VK_DOWN:
        ++d.top_line;
        break;
    case winsys::VK_F1 + 8:  // F9
        winsys::Alarm(0);
        winsys::Alarm(0);
        return;
    default:
        return;
    }
    winsys::InvalidateRect(client, nullptr, false);
    winsys::UpdateWindow(client);
}

}  // namespace

DebugWindowState& DebugWindow() {
    static DebugWindowState state;
    return state;
}

void ResetDebugWindow() {
    DebugWindowState& d = DebugWindow();
    // The window goes first, so that no paint can reach lines being freed. Its WM_DESTROY clears
    // the handles in this same state.
    if (d.frame && winsys::IsWindow(d.frame)) winsys::DestroyWindow(d.frame);
    // The pool knows nothing of the separately allocated texts, so they are freed while the
    // records can still be read.
    for (int32_t i = 0; i < d.line_count; ++i) std::free(LineAt(i)->text);
    ReleaseRecordPool(&d.lines);
    char name[sizeof d.class_name];
    std::memcpy(name, d.class_name, sizeof name);
    // Clears class_registered too, so the next opening registers the class again, under the name
    // saved above.
    d = DebugWindowState{};
    std::memcpy(d.class_name, name, sizeof name);
}

// Call it before the window first opens: registration happens once, while creation uses whatever
// name stands here at the time.
void SetDebugClassName(std::string_view name) {
    DebugWindowState& d = DebugWindow();
    const size_t n = std::min(name.size(), kDebugClassNameCapacity);
    std::memcpy(d.class_name, name.data(), n);
    d.class_name[n] = '\0';
}

int32_t AddDebugLine(const char* text, int32_t length, bool complete) {
    DebugWindowState& d = DebugWindow();
    const size_t n = length < 0 ? std::strlen(text) : size_t(length);
    int32_t index;
    if (d.line_count > 0 && d.continue_last) {
        index = d.line_count - 1;
        DebugLineRecord* line = LineAt(index);
        // The joined copy is complete before the old text is freed, so when memory runs out the
        // line keeps what it had.
        char* joined = CopyText(line->text, std::strlen(line->text), text, n);
        if (!joined) return -1;
        std::free(line->text);
        line->text = joined;
    } else {
        // Copying before a record is taken means a failed copy leaves no record without text; a
        // failed record gives the copy back.
        char* copy = CopyText(text, n, nullptr, 0);
        if (!copy) return -1;
        auto* line = static_cast<DebugLineRecord*>(AllocPoolRecord(&d.lines));
        if (!line) {
            std::free(copy);
            return -1;
        }
        line->text = copy;
        index = PoolRecordIndex(&d.lines, line);
        d.line_count = index + 1;  // lines are never freed one by one: indexes run 0, 1, 2, ...
    }
    d.continue_last = !complete;
    if (d.client) winsys::InvalidateRect(d.client, nullptr, false);
    // page_lines is 0 until a window has been measured; counting it as 1 keeps the newest line on
    // top until then.
    const int32_t page = std::max(1, d.page_lines);
    if (index >= d.top_line + page - 1) d.top_line = std::max(0, index - page + 1);
    return index;
}

const char* DebugLineText(int32_t index) {
    const DebugLineRecord* line = LineAt(index);
    return line ? line->text : nullptr;
}

bool OpenDebugWindow() {
    DebugWindowState& d = DebugWindow();
    // An open window is left as it is, neither raised nor given the focus, so later writes do not
    // disturb the user.
    if (d.frame) return true;
    if (!d.class_registered) {
        if (!RegisterWindowClass(d.class_name, DebugWindowProc, 0, 0)) return false;
        d.class_registered = true;
    }
    const winsys::Hwnd focus = winsys::QueryFocus();
    const winsys::Hwnd frame = CreateStdWindow(
        kCreateFrame, kDebugFrameControls, d.class_name, kDebugWindowTitle, winsys::WS_VISIBLE,
        kDebugX, kDebugY, kDebugWidth, kDebugHeight, 0, 0, nullptr, nullptr);
    if (!frame) return false;
    d.frame = frame;
    d.client = winsys::WindowFromId(frame, winsys::FID_CLIENT);
    // Measured before any line is added, so the first write after opening already scrolls by the
    // real page size.
    if (d.client) MeasurePage(d.client);
    // The window opens on its own, often while the user types: the keys stay where they went.
    // Giving the focus back raises the window that takes it, so the debug window is put on top
    // after that, where it shows its lines over the editor without taking the keyboard.
    if (focus != 0 && winsys::QueryFocus() != focus && winsys::IsWindow(focus)) {
        winsys::SetFocus(focus);
    }
    winsys::SetWindowPos(frame, winsys::HWND_TOP, 0, 0, 0, 0,
                         winsys::SWP_ZORDER | winsys::SWP_SHOW);
    return true;
}

void DebugWriteLine(const char* text, int32_t length) {
    if (DebugWindow().painting) return;
    OpenDebugWindow();  // the line is kept also when no window can be shown now
    AddDebugLine(text, length, true);
}

void DebugPrintfV(const char* format, va_list arguments) {
    if (!OpenDebugWindow() || DebugWindow().painting) return;
    char text[kMaxDebugFormatted + 1];
    const int n = std::vsnprintf(text, sizeof text, format, arguments);
    if (n < 0) return;
    // vsnprintf reports the length the whole text would have had, so 5000 is cut to the 4000 bytes
    // the buffer really holds.
    AddDebugLine(text, std::min(n, kMaxDebugFormatted), true);
}

void DebugPrintf(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    DebugPrintfV(format, arguments);
    va_end(arguments);
}

winsys::MResult DebugWindowProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                winsys::MParam mp2) {
    DebugWindowState& d = DebugWindow();
    switch (msg) {
    case winsys::WM_CREATE:
    case winsys::WM_COMMAND:
    case winsys::WM_ERASEBACKGROUND:
        return 0;
    case winsys::WM_SIZE:
        MeasurePage(hwnd);
        return 0;
    case winsys::WM_PAINT:
        PaintLines(hwnd);
        return 0;
    case winsys::WM_CHAR:
        // Only presses of virtual keys move the list; releases and plain characters are swallowed.
        if ((winsys::LowWord(mp1) & winsys::KC_VIRTUALKEY) &&
            !(winsys::LowWord(mp1) & winsys::KC_KEYUP))
            PageKey(hwnd, winsys::HighWord(mp2));
        return 0;
    case winsys::WM_CLOSE:
        // The program's main loop turns the quit into its exit request.
        winsys::PostMsg(0, winsys::WM_QUIT, 0, 0);
        return 0;
    case winsys::WM_DESTROY:
        // With the handles at 0 the next write opens a new window, and AddDebugLine stops
        // invalidating a client that is gone.
        d.frame = 0;
        d.client = 0;
        return 0;
    default:
        return DefaultWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace desktop
