/*
 * Turns the records of window objects into window-system calls: stored handles are checked against
 * the live windows first, twip properties are converted to pixels, and top-down places are flipped
 * where the window system counts from the bottom. The functions keep no state of their own and can
 * be called in any order. ShowSystemMenuHelp builds on SystemMenuHelpCode, which maps a menu
 * command to a message number.
 */
#include "desktop/objects/windows/object_window_ops_geometry.h"

#include "common/error_codes.h"
#include "common/lstr.h"
#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/frontend/program_host_callbacks.h"
#include "desktop/frontend/windows/paint_context.h"
#include "desktop/frontend/windows/scroll_bars.h"
#include "desktop/frontend/windows/window_geometry.h"
#include "desktop/frontend/windows/window_state.h"
#include "desktop/objects/object_property.h"
#include "desktop/objects/object_roles.h"
#include "desktop/objects/object_tree.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/windows/object_coordinates.h"
#include "engine/editing/messages/message_line.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "winsys/base/constants.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

constexpr uint32_t kScTaskManager = 0x8011;
constexpr uint32_t kScrollRange = 1;
constexpr uint32_t kScrollPage = 2;
constexpr uint32_t kScrollPosition = 4;

// A record can keep a handle after its window is gone, so a stored handle goes through this test
// before use; 0 means there is no window to work on.
winsys::Hwnd LiveWindow(uint32_t handle) {
    return handle != 0 && winsys::IsWindow(winsys::Hwnd(handle)) ? winsys::Hwnd(handle) : 0;
}

// An editor control whose window state the program cannot read or set itself.
bool IsStatelessEditorControl(const WindowRecord* object) {
    return object->object_type == kTypeEditorControl &&
           (object->api_host != nullptr || object->parent == nullptr);
}

// The object's position properties in pixels of its parent's client.
TopDownPoint PositionPixels(const WindowRecord* object) {
    TopDownPoint p{Property(object, kPropLeft), Property(object, kPropTop)};
    TwipsToPixels(GetObjectScaleMode(object, 'S'), &p.x, &p.y);
    return p;
}

// Without a parent, or when the parent's client is gone, the desktop stands in, so the object's
// place is then flipped against the height of the screen.
winsys::Hwnd ParentClient(const WindowRecord* object) {
    if (object->parent == nullptr) return winsys::kDesktop;
    const winsys::Hwnd client = LiveWindow(object->parent->client_handle);
    return client != 0 ? client : winsys::kDesktop;
}

}  // namespace

char GetWindowStateLetter(const WindowRecord* object) {
    if ((object->window_flags & kWindowHidden) != 0 || object->frame_handle == 0) return 'N';
    if (IsStatelessEditorControl(object)) return 'N';
    const winsys::Hwnd frame = LiveWindow(object->frame_handle);
    return frame != 0 ? QueryWindowState(frame) : 'N';
}

void SetWindowStateLetter(WindowRecord* object, char letter) {
    if ((object->window_flags & kWindowHidden) != 0 || IsStatelessEditorControl(object)) return;
    const winsys::Hwnd frame = LiveWindow(object->frame_handle);
    if (frame != 0) SetWindowState(frame, letter);
}

int32_t SetScrollBarRange(WindowRecord* object, int32_t minimum, int32_t maximum, char which,
                          int32_t page, bool set_page) {
    const winsys::Hwnd window = LiveWindow(object->frame_handle);
    if (window == 0) return 0;
    const char bar = which == 'H' || which == 'V' ? which : 0;
    // Done before the comparison with the current range, so a request for 5 to 2 is handled as 5
    // to 5 and the clamp below has ordered bounds.
    if (maximum < minimum) maximum = minimum;
    int32_t first = 0, last = 0;
    GetScrollBarRange(window, &first, &last, bar);
    ScrollInfoRecord info;
    info.minimum = minimum;
    info.maximum = maximum;
    if (first != minimum || last != maximum) {
        // Setting a range moves the bar to its start: the position it had is put back.
        const int32_t position = GetScrollBarPos(window, bar);
        info.flags |= kScrollRange | kScrollPosition;
        // A position outside the new range goes to its nearer end: for a range of 0 to 10, 25
        // becomes 10 and -3 becomes 0.
        info.position = position < minimum ? minimum : position > maximum ? maximum : position;
    }
    if (set_page) {
        info.flags |= kScrollPage;
        info.page = uint32_t(page);
    }
    // With the same range and no page wanted no flag is set, and the bar is not touched.
    if (info.flags != 0) ApplyScrollInfo(window, info, bar);
    return 0;
}

void InvalidateObjectWindow(WindowRecord* object) {
    switch (object->object_type) {
    case kTypeMdiEditor: case kTypeForm: case kTypeTextBox: case kTypeList:
    case kTypeHelpViewer: case kTypePicture: case kTypeSpin: case kTypeTree:
    case kTypeEditorControl:
        if (const winsys::Hwnd frame = LiveWindow(object->frame_handle)) {
            winsys::InvalidateRect(frame, nullptr, false);
        }
        break;
    default: break;
    }
}

void ExcludeObjectRect(winsys::Hps hps, WindowRecord* object, int32_t margin_x, int32_t margin_y) {
    const TopDownPoint at = PositionPixels(object);
    int32_t width = Property(object, kPropWidth), height = Property(object, kPropHeight);
    TwipsToPixels(GetObjectScaleMode(object, 'S'), &width, &height);
    winsys::Rect client;
    if (!winsys::QueryWindowRect(ParentClient(object), &client)) return;
    // The space counts from the bottom of the parent's client.
    const int32_t h = client.Height();
    // The lower edge comes first. With h 300, top 20, height 50 and a vertical margin of 2 the
    // rectangle runs from 300 - 72 = 228 up to 300 - 18 = 282, the height plus twice the margin.
    winsys::ExcludeClipRect(hps, {at.x - margin_x, h - (at.y + height + margin_y),
                                  at.x + width + margin_x, h - (at.y - margin_y)});
}

int32_t SystemMenuHelpCode(uint32_t command, winsys::Hwnd menu) {
    const WindowRecord* main = MdiFrameObject();
    const winsys::Hwnd main_frame = main != nullptr ? LiveWindow(main->frame_handle) : 0;
    // The menu may be given as the handle the query answers or as the frame's system-menu child,
    // so both are compared, and only while the main frame is live.
    const bool on_main =
        main_frame != 0 && (menu == QuerySystemMenu(main_frame) ||
                            menu == winsys::WindowFromId(main_frame, winsys::FID_SYSMENU));
    // The command is looked at before the menu: a known command gets its text whichever menu it
    // came from, and only close asks for the menu, to tell quitting from closing a window.
    switch (command) {
    case winsys::SC_SIZE: return kMsgHintSize;
    case winsys::SC_MOVE: return kMsgHintMove;
    case winsys::SC_MINIMIZE: return kMsgHintMinimize;
    case winsys::SC_MAXIMIZE: return kMsgHintMaximize;
    case winsys::SC_CLOSE: return on_main ? kMsgHintQuit : kMsgHintClose;
    case winsys::SC_RESTORE: return kMsgHintRestore;
    case winsys::SC_NEXTWINDOW: return kMsgHintNextWindow;
    case kScTaskManager: return kMsgHintTaskList;
    default: break;
    }
    // Reached only for commands not listed above; now the menu alone decides, the main frame's
    // before the active child's.
    if (on_main) return kMsgHintApplicationSystemMenu;
    const WindowRecord* child = main != nullptr ? main->active_child : nullptr;
    const winsys::Hwnd child_frame = child != nullptr ? LiveWindow(child->frame_handle) : 0;
    if (child_frame != 0 && (menu == QuerySystemMenu(child_frame) ||
                             menu == winsys::WindowFromId(child_frame, winsys::FID_SYSMENU))) {
        return kMsgHintDocumentSystemMenu;
    }
    return 0;
}

int32_t ShowSystemMenuHelp(uint32_t command, winsys::Hwnd menu, bool show) {
    // Worked out even when nothing is to be shown, so the answer is the same for both values of
    // `show`.
    const int32_t code = SystemMenuHelpCode(command, menu);
    if (code == 0) return 1;
    if (show) {
        LstrWork text;
        GetMessageText(code, &text);
        ShowMessageLineText(text.view());
    }
    return 0;
}

}  // namespace desktop
