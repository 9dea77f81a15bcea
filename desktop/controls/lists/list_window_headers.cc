// What a press in the header band of a list box does. A press on a divider drags it: the
// column follows the pointer, the window is drawn again at each move and a white XOR line marks
// the pointer, until the button goes up (or a key is pressed). A press on a caption presses it
// by its style: a push button stays down while the pointer stays over it, a toggle changes
// state; on release "ON-CHANGE" tells the macros the zero-based column.
//
// Both run a message loop of their own with the mouse captured, so the list's window and
// everything else keep being drawn meanwhile; WM_QUIT ends the loop and is posted again for
// the loop outside.
#include <algorithm>

#include "common/object_types.h"
#include "desktop/controls/column_headers.h"
#include "desktop/controls/common_control_proc.h"
#include "desktop/controls/list_window_screen.h"
#include "desktop/controls/lists/list_window.h"
#include "desktop/frontend/windows/window_classes.h"
#include "engine/display/screen/text_geometry.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/refresh_flags.h"
#include "engine/editing/window_record.h"
#include "engine/macro/commands/command_calls.h"
#include "engine/macro/core/interpreter.h"
#include "winsys/core/input.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/pres_space.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

constexpr int32_t kOnChange = 65940;
// The XOR line keeps 3 pixels from the window's right edge.
constexpr int32_t kLineRightGap = 3;

struct WindowSize {
    int32_t width = 0, height = 0;
};

WindowSize SizeOf(winsys::Hwnd hwnd) {
    winsys::Rect r;
    if (!winsys::QueryWindowRect(hwnd, &r)) return {};
    return {r.Width(), r.Height()};
}

// The message's pointer in the window, top-down.
winsys::Point PointerOf(winsys::Hwnd hwnd, const winsys::QueueMessage& m) {
    winsys::Point p = m.pointer;
    winsys::MapWindowPoints(winsys::kDesktop, hwnd, &p, 1);
    return {p.x, SizeOf(hwnd).height - 1 - p.y};
}

// Fetches the next message; false on WM_QUIT, which is posted again for the loop outside.
bool NextMessage(winsys::QueueMessage* m) {
    if (GetMessageWithHook(m, 0, 0, 0)) return true;
    winsys::PostMsg(0, winsys::WM_QUIT, m->mp1, m->mp2);
    return false;
}

void RaiseColumnChange(int32_t id, int32_t reason, int32_t column) {
    Interpreter* in = ControlInterpreter();
    if (in == nullptr) return;
    const CallArgument args[2] = {{kArgInt, reason, nullptr}, {kArgInt, column, nullptr}};
    CallEventCommand(*in, id, kOnChange, true, 2, args);
}

void RepaintBand(winsys::Hwnd hwnd, int32_t band) {
    const WindowSize size = SizeOf(hwnd);
    const winsys::Rect r{0, size.height - band, size.width, size.height};
    winsys::InvalidateRect(hwnd, &r, false);
    winsys::PostMsg(hwnd, winsys::WM_PAINT, 0, 0);
}

// A key that ends a width drag: a virtual key going down, other than the shift keys.
bool IsEndingKey(const winsys::QueueMessage& m) {
    const uint16_t flags = winsys::LowWord(m.mp1);
    if (!(flags & winsys::KC_VIRTUALKEY) || (flags & winsys::KC_KEYUP)) return false;
    const uint16_t vk = winsys::HighWord(m.mp2);
    return vk != winsys::VK_SHIFT && vk != winsys::VK_CTRL && vk != winsys::VK_ALT;
}

class WidthDrag {
  public:
    WidthDrag(winsys::Hwnd hwnd, WindowRecord* list, int32_t column, int32_t press_x)
        : hwnd_(hwnd), id_(list->id), column_(column), press_x_(press_x),
          start_width_(GetColumnHeaderField(list, column, 'W')),
          left_(ColumnHeaderX(list, column)) {}

    void Run() {
        winsys::SetCapture(hwnd_);
        winsys::QueueMessage m;
        while (NextMessage(&m)) {
            if (m.msg == winsys::WM_MOUSEMOVE) {
                Follow(PointerOf(hwnd_, m).x);
            } else if (m.msg == winsys::WM_BUTTON1UP) {
                Apply(WidthFor(PointerOf(hwnd_, m).x));
                RaiseColumnChange(id_, kColumnWidthChanged, column_ - 1);
                break;
            } else if (m.msg == winsys::WM_CHAR && IsEndingKey(m)) {
                break;
            } else {
                winsys::DispatchMsg(m);
            }
        }
        winsys::SetCapture(0);
    }

  private:
    WindowRecord* List() const { return IsWindowIdValid(id_) ? WindowRecordByHandle(id_) : nullptr; }

    // The column ends at most one pixel left of the window's right edge; below 1 it is 0.
    int32_t WidthFor(int32_t x) const {
        int32_t width = start_width_ + (x - press_x_);
        width = std::min(width, SizeOf(hwnd_).width - 1 - left_);
        return width < 1 ? 0 : width;
    }

    void Apply(int32_t width) {
        WindowRecord* list = List();
        if (list == nullptr) return;
        SetColumnHeaderField(list, column_, 'W', width);
        if (list->edit_screen != nullptr) SetColumnStop(list->edit_screen, column_ - 1, width);
        if (list->current_view != nullptr && list->current_view->buffer != nullptr) {
            MarkBufferRefresh(list->current_view->buffer, 0x1);
        }
        winsys::InvalidateRect(hwnd_, nullptr, false);
        winsys::UpdateWindow(hwnd_);
    }

    void Follow(int32_t x) {
        Apply(WidthFor(x));
        WindowRecord* list = List();
        if (list == nullptr) return;
        const WindowSize size = SizeOf(hwnd_);
        const int32_t line_x =
            std::max(std::min(x, size.width - kLineRightGap), left_ + TextMargin(list));
        const int32_t band = ListHeaderBand(list);
        const winsys::Hps hps = winsys::GetPS(hwnd_);
        winsys::SetRgbMode(hps, true);
        winsys::SetColor(hps, 0xFFFFFF);
        winsys::SetMix(hps, winsys::Mix::kXor);
        // Bottom-up: from the band's bottom edge down to the window's bottom.
        winsys::Move(hps, {line_x, size.height - 1 - band});
        winsys::Line(hps, {line_x, 0});
        winsys::ReleasePS(hps);
    }

    static int32_t TextMargin(const WindowRecord* list) {
        return list->edit_screen != nullptr ? list->edit_screen->text_margin : 0;
    }

    winsys::Hwnd hwnd_;
    int32_t id_;
    int32_t column_;
    int32_t press_x_;
    int32_t start_width_;
    int32_t left_;  // the column's offset: the widths of the columns before it
};

class CaptionPress {
  public:
    CaptionPress(winsys::Hwnd hwnd, WindowRecord* list, int32_t column)
        : hwnd_(hwnd), id_(list->id), column_(column),
          style_(GetColumnHeaderField(list, column, 'F')), band_(ListHeaderBand(list)) {}

    // False for an inert caption (nothing happens).
    bool Press() {
        WindowRecord* list = List();
        if (style_ == kColumnInert || list == nullptr) return false;
        if (style_ == kColumnPushButton) {
            SetColumnHeaderState(list, column_, 1);
        } else if (style_ == kColumnToggle) {
            SetColumnHeaderState(list, column_, GetColumnHeaderState(list, column_) == 0 ? 1 : 0);
        }
        RepaintBand(hwnd_, band_);
        return true;
    }

    void Run() {
        winsys::SetCapture(hwnd_);
        winsys::QueueMessage m;
        while (NextMessage(&m)) {
            if (m.msg == winsys::WM_BUTTON1UP) {
                RaiseColumnChange(id_, kColumnCaptionPressed, column_ - 1);
                if (style_ == kColumnPushButton) SetPushed(false);
                break;
            }
            if (m.msg == winsys::WM_MOUSEMOVE) {
                Track(PointerOf(hwnd_, m));
            } else {
                winsys::DispatchMsg(m);
            }
        }
        winsys::SetCapture(0);
    }

  private:
    WindowRecord* List() const { return IsWindowIdValid(id_) ? WindowRecordByHandle(id_) : nullptr; }

    void SetPushed(bool down) {
        WindowRecord* list = List();
        if (list == nullptr || (GetColumnHeaderState(list, column_) != 0) == down) return;
        SetColumnHeaderState(list, column_, down ? 1 : 0);
        RepaintBand(hwnd_, band_);
    }

    // A push button is down while the pointer is over its own caption.
    void Track(winsys::Point p) {
        if (style_ != kColumnPushButton) return;
        WindowRecord* list = List();
        if (list == nullptr) return;
        if (p.y < 0 || p.y >= band_) {
            SetPushed(false);
            return;
        }
        SetPushed(ListHeaderHitTest(list, p.x, p.y).column == column_);
    }

    winsys::Hwnd hwnd_;
    int32_t id_;
    int32_t column_;
    int32_t style_;
    int32_t band_;
};

}  // namespace

bool HandleHeaderPress(winsys::Hwnd hwnd, WindowRecord* list, int32_t x, int32_t y) {
    const int32_t band = ListHeaderBand(list);
    if (y < 0 || y >= band) return false;
    const ColumnHit hit = ListHeaderHitTest(list, x, y);
    if (hit.on_divider) {
        WidthDrag(hwnd, list, hit.column, x).Run();
        return true;
    }
    if (hit.column > 0) {
        CaptionPress press(hwnd, list, hit.column);
        if (press.Press()) press.Run();
    }
    return true;
}

}  // namespace desktop
