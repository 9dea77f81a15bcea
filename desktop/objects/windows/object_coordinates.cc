/*
 * Converts object positions and sizes between pixels and property units, and keeps the properties
 * in step with the real windows. One decision, ScaleOf, gives both the unit and the coordinate
 * space of an object, and the rectangle and write-back code depends on it. GetObjectRect goes from
 * object to screen; the resize and move handlers go the other way, from window to properties, then
 * raise the event and have a combo box place its parts again. The event runs a command that can
 * destroy the object, so the handlers carry its id across the call and look the record up
 * afterwards.
 */
#include "desktop/objects/windows/object_coordinates.h"

#include <algorithm>
#include <limits>

#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/frontend/host_windows.h"
#include "desktop/frontend/input/input_wrappers.h"
#include "desktop/frontend/windows/editor_screens.h"
#include "desktop/frontend/windows/message_boxes.h"
#include "desktop/frontend/windows/resize_events.h"
#include "desktop/frontend/windows/screen_metrics.h"
#include "desktop/frontend/windows/window_geometry.h"
#include "desktop/frontend/windows/window_state.h"
#include "desktop/objects/object_property.h"
#include "desktop/objects/object_roles.h"
#include "desktop/objects/object_tree.h"
#include "desktop/objects/property_block.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "engine/macro/commands/command_calls.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

// The engine's fixed record that stands for the command line (made at start-up).
constexpr uint32_t kRelayoutMessage = 0x1000 + 48;
constexpr int32_t kResizeArgumentSize = 0;
constexpr int32_t kResizeArgumentMove = 1;

// Takes the product in 64 bits, so the overflow is seen before narrowing: 200,000,000 pixels at 15
// twips would be 3,000,000,000 and becomes 2,147,483,647.
int32_t Saturate(int64_t value) {
    return int32_t(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()));
}

int32_t Multiply(int32_t mode, int32_t value, int32_t factor) {
    return mode == kScaleModeTwips ? Saturate(int64_t(value) * factor) : value;
}

// The factor must be at least 1, which TwipsPerPixelX and TwipsPerPixelY ensure. A value made by
// Multiply without saturation has remainder 0 and comes back exactly, so a size written back from
// a window compares equal the next time. With factor 1 the threshold is 1 and the remainder 0, so
// values pass unchanged.
int32_t Divide(int32_t mode, int32_t value, int32_t factor) {
    if (mode != kScaleModeTwips) return value;
    const int32_t quotient = value / factor;
    const int32_t remainder = value % factor;
    return remainder >= (factor + 1) / 2 ? quotient + 1 : quotient;
}

// The link is checked in both directions: the list names its combo box in combo_parts[0], and that
// combo box must name this list in combo_parts[1]. A one-sided link does not count. `combo` is
// written only when the result is true.
bool IsComboListPart(const WindowRecord* object, const WindowRecord** combo) {
    if (object->object_type != kTypeList || object->combo_parts[0] == 0) return false;
    const WindowRecord* owner = GetWindowRecord(object->combo_parts[0]);
    if (owner == nullptr || owner->object_type != kTypeCombo) return false;
    if (owner->combo_parts[1] != object->id) return false;
    *combo = owner;
    return true;
}

struct ScaleAndParent {
    int32_t mode;
    int32_t parent;
};

ScaleAndParent FormScale(const WindowRecord* form) {
    // The order of the tests matters: an embedded form stays in twips within its owner even when
    // it is also host-owned or hidden.
    if (form->embedded_slot != 0) return {kScaleModeTwips, form->owner_id};
    if (form->object_flags & kObjectFlagHostOwned) return {kScaleModePixels, 0};
    // Hiding or showing an ordinary form changes this answer, so ask for the scale when it is
    // needed instead of keeping it.
    if (form->api_host != nullptr || IsWindowHidden(form)) {
        const WindowRecord* frame = MdiFrameObject();
        // Without an MDI frame object the position counts as relative to the screen, still in
        // pixels.
        return {kScaleModePixels, frame != nullptr ? frame->id : 0};
    }
    return {kScaleModeTwips, 0};
}

ScaleAndParent ParentlessScale(const WindowRecord* object) {
    if (object->id == kCommandLineObjectId) return {kScaleModeTwips, 0};
    if (object->object_type == kTypeFixedEngine || (object->object_flags & kObjectFlagHostOwned) ||
        object->object_type == kTypeEditorControl) {
        return {kScaleModePixels, 0};
    }
    // The mode 0 returned after the box leaves values unconverted, because Multiply and Divide act
    // on twips alone.
    ShowMessageBox(0, "GUI_XY: Should not get here!", "DEBUG", 0);
    return {0, 0};
}

ScaleAndParent ScaleOf(const WindowRecord* object) {
    // Forms and editor windows are settled before the parent is looked at, so a parent's scale
    // mode has no effect on them.
    if (object->object_type == kTypeForm) return FormScale(object);
    if (object->object_type == kTypeMdiEditor) return {kScaleModePixels, 0};
    const WindowRecord* combo = nullptr;
    // Tested before the parent for the same reason: a list that drops down lies on the screen, not
    // in its parent. With style 1 it falls through and is placed like any other child.
    if (IsComboListPart(object, &combo) && Property(combo, kPropStyle) != 1) {
        return {kScaleModeTwips, 0};
    }
    if (object->parent != nullptr) {
        return {Property(object->parent, kPropScaleMode), object->parent->id};
    }
    return ParentlessScale(object);
}

// The client window of the object whose coordinate space the id names (the desktop for 0).
winsys::Hwnd CoordinateWindow(int32_t id) {
    // An id whose record is gone or has no client window also ends at the desktop, for which
    // GetObjectRect skips the mapping.
    const WindowRecord* w = id != 0 ? GetWindowRecord(id) : nullptr;
    return w != nullptr && w->client_handle != 0 ? winsys::Hwnd(w->client_handle)
                                                 : winsys::kDesktop;
}

void RaiseResizeEvent(Interpreter& in, int32_t id, int32_t argument) {
    // Suppression holds back the event alone; the handlers have already updated the properties and
    // still lay out a combo box afterwards.
    if (ResizeEventsSuppressed()) return;
    CallArgument arg;
    arg.kind = kArgInt;
    arg.value = argument;
    CallEventCommand(in, id, kOnResizeEvent, true, 1, &arg);
}

// The combo box's parts follow its new size or place (its client lays them out again).
void RelayoutCombo(WindowRecord* object) {
    if (object->object_type == kTypeCombo && object->client_handle != 0) {
        winsys::SendMsg(winsys::Hwnd(object->client_handle), kRelayoutMessage, 0, 0);
    }
}

// The MDI frame object has no window of its own (placeholder handles); its window is the
// program's main frame.
bool MainFrameMinimised() {
    const winsys::Hwnd frame = MainFrameWindow();
    // Without a main frame the answer is false, so the size of an API-hosted object is still
    // recorded.
    return frame != 0 && QueryWindowState(frame) == 'I';
}

}  // namespace

int32_t TwipsPerPixelX() {
    return std::max(1, g_screen_metrics.twipsPerPixelX);
}

int32_t TwipsPerPixelY() {
    return std::max(1, g_screen_metrics.twipsPerPixelY);
}

int32_t PixelsToTwipsX(int32_t mode, int32_t x) {
    return Multiply(mode, x, TwipsPerPixelX());
}

int32_t PixelsToTwipsY(int32_t mode, int32_t y) {
    return Multiply(mode, y, TwipsPerPixelY());
}

void PixelsToTwips(int32_t mode, int32_t* x, int32_t* y) {
    if (x != nullptr) *x = PixelsToTwipsX(mode, *x);
    if (y != nullptr) *y = PixelsToTwipsY(mode, *y);
}

int32_t TwipsToPixelsX(int32_t mode, int32_t x) {
    return Divide(mode, x, TwipsPerPixelX());
}

int32_t TwipsToPixelsY(int32_t mode, int32_t y) {
    return Divide(mode, y, TwipsPerPixelY());
}

void TwipsToPixels(int32_t mode, int32_t* x, int32_t* y) {
    if (x != nullptr) *x = TwipsToPixelsX(mode, *x);
    if (y != nullptr) *y = TwipsToPixelsY(mode, *y);
}

int32_t GetObjectScaleMode(const WindowRecord* object, char which) {
    const ScaleAndParent scale = ScaleOf(object);
    // Any letter other than 'P' gives the scale mode.
    return which == 'P' ? scale.parent : scale.mode;
}

void GetScreenSize(int32_t* width, int32_t* height) {
    // The measured values are preferred; before the measurement the window system is asked
    // directly. Both pointers must be valid.
    if (g_screen_metrics.initialised) {
        *width = g_screen_metrics.width;
        *height = g_screen_metrics.height;
        return;
    }
    int32_t left = 0, top = 0;
    GetScreenRect(&left, &top, width, height);
}

// `rect` is written only on success, so after false the caller's old value is still there.
bool GetObjectRect(WindowRecord* object, TopDownRect* rect, bool relative,
                   WindowRecord* to_object) {
    TopDownRect r;
    // A handle whose window no longer exists is treated like none, and the rectangle comes from
    // the properties.
    if (object->frame_handle != 0 && winsys::IsWindow(object->frame_handle)) {
        if (!GetWindowScreenRect(object->frame_handle, &r)) return false;
    } else {
        const ScaleAndParent scale = ScaleOf(object);
        const int32_t left = TwipsToPixelsX(scale.mode, Property(object, kPropLeft));
        const int32_t top = TwipsToPixelsY(scale.mode, Property(object, kPropTop));
        // Width and height are converted on their own, so the pixel size does not depend on the
        // position. At 15 twips per pixel, left 22 and width 22 give 1 and 1, so the right edge is
        // 2; converting the sum 44 would give 3.
        TopDownPoint corners[2] = {
            {left, top},
            {left + TwipsToPixelsX(scale.mode, Property(object, kPropWidth)),
             top + TwipsToPixelsY(scale.mode, Property(object, kPropHeight))}};
        const winsys::Hwnd from = CoordinateWindow(scale.parent);
        if (from != winsys::kDesktop && !MapPointsTopDown(from, winsys::kDesktop, corners, 2)) {
            return false;
        }
        r = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    }
    if (relative) {
        // If there is no target object or it has no client window, the result stays in screen
        // coordinates and still counts as success.
        WindowRecord* to = to_object != nullptr ? to_object : FindObjectForm(object);
        const winsys::Hwnd client = to != nullptr && to->client_handle != 0
                                    ? winsys::Hwnd(to->client_handle)
                                    : winsys::kDesktop;
        TopDownPoint corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
        if (client != winsys::kDesktop && !MapPointsTopDown(winsys::kDesktop, client, corners, 2)) {
            return false;
        }
        r = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    }
    *rect = r;
    return true;
}

void HandleObjectResize(Interpreter& in, winsys::Hwnd client) {
    WindowRecord* object = WindowObjectFromHwnd(client);
    if (object == nullptr) return;
    const int32_t id = object->id;
    // The outer frame is measured, as in GetObjectRect; the client stands in for an object without
    // one.
    const winsys::Hwnd frame = object->frame_handle != 0 ? object->frame_handle : client;
    object->window_state = QueryWindowState(frame);
    const bool host_minimised = object->api_host != nullptr && MainFrameMinimised();
    TopDownRect r;
    // A minimised window, or one whose host is minimised, does not show the object's real size.
    // Its properties keep the earlier size, though the state letter above is updated.
    if (object->window_state != 'I' && !host_minimised && GetWindowScreenRect(frame, &r)) {
        const int32_t mode = GetObjectScaleMode(object, 'S');
        const int32_t width = r.right - r.left;
        const int32_t height = r.bottom - r.top;
        // Comparing in pixels keeps twips that are no multiple of the factor: at 15, a width of
        // 1003 is 67 pixels, so a 67-pixel window leaves it at 1003 instead of rewriting it to
        // 1005.
        if (width != TwipsToPixelsX(mode, Property(object, kPropWidth)) ||
            height != TwipsToPixelsY(mode, Property(object, kPropHeight))) {
            object->modified = 1;
            SetPropertyField(object->property_words, kPropWidth,
                             uint32_t(PixelsToTwipsX(mode, width)));
            SetPropertyField(object->property_words, kPropHeight,
                             uint32_t(PixelsToTwipsY(mode, height)));
            if (object->current_view != nullptr) {
                LayoutObjectView(object);
                InvalidateWindowRect(client, nullptr);
            }
        }
    }
    // Raised even when the size was unchanged or not recorded.
    RaiseResizeEvent(in, id, kResizeArgumentSize);
    // The event's command may have destroyed the object.
    object = GetWindowRecord(id);
    if (object != nullptr) RelayoutCombo(object);
}

void HandleObjectMove(Interpreter& in, winsys::Hwnd client) {
    WindowRecord* object = WindowObjectFromHwnd(client);
    if (object == nullptr) return;
    const int32_t id = object->id;
    const winsys::Hwnd frame = object->frame_handle != 0 ? object->frame_handle : client;
    TopDownRect r;
    // The position is read relative to the parent window, whereas the resize handler can use
    // screen coordinates because it needs only differences.
    if (GetWindowRectInParent(frame, &r)) {
        const int32_t mode = GetObjectScaleMode(object, 'S');
        // As with sizes, a position that already matches in pixels keeps its exact twips: at 15,
        // -23 is pixel -1 and is not rewritten to -15.
        if (r.left != TwipsToPixelsX(mode, Property(object, kPropLeft)) ||
            r.top != TwipsToPixelsY(mode, Property(object, kPropTop))) {
            SetPropertyField(object->property_words, kPropLeft,
                             uint32_t(PixelsToTwipsX(mode, r.left)));
            SetPropertyField(object->property_words, kPropTop,
                             uint32_t(PixelsToTwipsY(mode, r.top)));
            if (object->object_type != kTypeForm) object->modified = 1;
        }
    }
    RaiseResizeEvent(in, id, kResizeArgumentMove);
    // The record is fetched again for the same reason as after a resize.
    object = GetWindowRecord(id);
    if (object != nullptr) RelayoutCombo(object);
}

}  // namespace desktop
