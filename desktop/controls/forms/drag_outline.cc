/*
 * Keeps a list of rectangles and draws them, or a single one, as outlines on an object's frame
 * window. The first draw call fills g_state through BeginOutlineDrawing; later calls reuse that
 * space and pen, even when they name another object, until ReleaseOutlinePS gives them back. List
 * and drawing state are independent: ending a drawing keeps the rectangles, and the list is
 * emptied only by AddDragRectangle with `clear` set.
 */
#include "desktop/controls/forms/drag_outline.h"

#include "common/error_codes.h"
#include "common/grow_array.h"
#include "common/property_numbers.h"
#include "desktop/frontend/windows/paint_context.h"
#include "desktop/frontend/windows/window_geometry.h"
#include "desktop/frontend/windows/window_state.h"
#include "desktop/objects/object_property.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/windows/object_colors.h"
#include "desktop/objects/windows/object_coordinates.h"
#include "engine/editing/window_record.h"

namespace desktop {

namespace {

constexpr int32_t kPointsPerRectangle = 4;
constexpr int32_t kArrayGrowth = 16;

constexpr uint8_t kXorRasterCode = 7;

// The outline list: `points` holds four TopDownPoints per entry, `counts` the point count of
// each entry (always 4); both arrays always have the same number of entries.
struct OutlineList {
    GrowArray points = GrowArray::Make(sizeof(TopDownPoint), kArrayGrowth * kPointsPerRectangle);
    GrowArray counts = GrowArray::Make(sizeof(int32_t), kArrayGrowth);
};

// The drawing under way. While `drawing` is set, `context` holds the space of `window` and
// `previousPen` the pen it had before; the offsets are non-zero only when drawing on a
// top-level frame through its frame window.
struct OutlineState {
    bool drawing = false;
    winsys::Hwnd window = 0;
    PaintContext context;
    PenRecord previousPen;
    int32_t offsetX = 0, offsetY = 0;
};

OutlineList g_list;
OutlineState g_state;

// Where the client's top-left corner lies in its frame, on the screen.
void FrameToClientOffset(const WindowRecord* object, int32_t* dx, int32_t* dy) {
    // When either rectangle cannot be had, the offsets keep the caller's values, here 0. A frame
    // at left 100 with its client at 104 gives dx = 4.
    TopDownRect frame, client;
    if (!GetWindowScreenRect(winsys::Hwnd(object->frame_handle), &frame) ||
        !GetWindowScreenRect(winsys::Hwnd(object->client_handle), &client))
        return;
    *dx = client.left - frame.left;
    *dy = client.top - frame.top;
}

}  // namespace

int AddDragRectangle(bool clear, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (clear) {
        // Only the counts go back to 0; the coordinates passed along are ignored.
        g_list.points.count = 0;
        g_list.counts.count = 0;
        return 0;
    }
    const int32_t pointsBefore = g_list.points.count;
    const TopDownPoint corners[kPointsPerRectangle] = {
        {left, top}, {right, top}, {right, bottom}, {left, bottom}};
    for (const TopDownPoint& p : corners) {
        auto* item = static_cast<TopDownPoint*>(AllocArrayItem(&g_list.points));
        if (item == nullptr) {
            // Takes back the corners already added: with two rectangles in the list, a failure at
            // the third corner sets the count from 10 back to 8.
            g_list.points.count = pointsBefore;
            return 1;
        }
        *item = p;
    }
    auto* count = static_cast<int32_t*>(AllocArrayItem(&g_list.counts));
    if (count == nullptr) {
        // The four corners are in by now but have no count entry. Left there, they would be read
        // as the corners of the next rectangle added, because drawing finds corners by adding up
        // the counts.
        g_list.points.count = pointsBefore;
        return 1;
    }
    *count = kPointsPerRectangle;
    return 0;
}

int32_t DragRectangleCount() {
    return g_list.counts.count;
}

int32_t BeginOutlineDrawing(WindowRecord* object, uint32_t color, uint32_t flags) {
    if (g_state.drawing) return 0;
    // ReleaseOutlinePS does not clear the offsets, so those of an earlier drawing must go before a
    // new one starts.
    g_state.offsetX = g_state.offsetY = 0;
    const winsys::Hwnd frame = winsys::Hwnd(object->frame_handle);
    PaintContext* c = &g_state.context;
    winsys::Hps ps = 0;
    if (flags & kOutlineOnFrame) {
        ps = GetCachedPS(c, frame);
        if (ps != 0 && IsTopLevelWindow(QueryParentWindow(frame)))
            FrameToClientOffset(object, &g_state.offsetX, &g_state.offsetY);
    } else {
        ps = GetWindowPS(c, frame);
    }
    // `drawing` is still false here, so nothing needs releasing and the next draw call tries
    // again.
    if (ps == 0) return kErrNotEnoughMemory;
    g_state.window = frame;

    const uint8_t mix =
        (flags & kOutlineXorMix) ? kXorRasterCode : uint8_t(Property(object, kPropMix));
    SetDrawMixMode(c, mix);
    PenRecord pen;
    MakePen(&pen, Property(object, kPropPenStyle), Property(object, kPropPenWidth), color);
    // Kept so that ReleaseOutlinePS can put it back before the space is released.
    g_state.previousPen = SelectPenRecord(c, pen);
    BrushRecord hollow;
    // With a hollow brush DrawRectangle leaves the inside of the rectangle as it is.
    SelectBrushRecord(c, *MakeSystemColorBrush(&hollow, 5));
    SetBackColorRef(c, GetObjectColor(object, kPropBackground));
    const int32_t backStyle = Property(object, kPropBackStyle);
    if (backStyle == 0 || backStyle == 1) SetBackgroundMode(c, kBackgroundOpaque);
    // Set last, once there is a space to release and a pen to restore.
    g_state.drawing = true;
    return 0;
}

int32_t DrawOutlineRect(WindowRecord* object, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                        uint32_t color, uint32_t flags) {
    if (int32_t status = BeginOutlineDrawing(object, color, flags); status != 0) return status;
    const int32_t mode = Property(object, kPropScaleMode);
    // The corners are converted first because the offsets added afterwards are already in pixels.
    TwipsToPixels(mode, &x1, &y1);
    TwipsToPixels(mode, &x2, &y2);
    x1 += g_state.offsetX;
    x2 += g_state.offsetX;
    y1 += g_state.offsetY;
    y2 += g_state.offsetY;
    if (flags & kOutlineThickXor)
        DrawXorFrame(&g_state.context, x1, y1, x2, y2);
    else
        DrawRectangle(&g_state.context, x1, y1, x2, y2);
    return 0;
}

int32_t DrawDragOutlines(WindowRecord* object, int32_t dx, int32_t dy, uint32_t color,
                         uint32_t flags) {
    // Tested before drawing starts, so an empty list takes no presentation space that someone
    // would have to release.
    if (g_list.counts.count == 0) return 0;
    if (int32_t status = BeginOutlineDrawing(object, color, flags); status != 0) return status;
    const int32_t shiftX = dx + g_state.offsetX;
    const int32_t shiftY = dy + g_state.offsetY;
    int32_t first = 0;
    for (int32_t i = 0; i < g_list.counts.count; ++i) {
        const int32_t n = *static_cast<const int32_t*>(ArrayItem(&g_list.counts, i));
        // A closed figure: the first corner again at the end.
        TopDownPoint figure[kPointsPerRectangle + 1];
        // `k % n` is worked out before the addition, so the second rectangle, with first = 4, uses
        // points 4, 5, 6, 7 and again 4. The second bound keeps `figure` from overflowing.
        for (int32_t k = 0; k <= n && k <= kPointsPerRectangle; ++k) {
            const auto* p =
                static_cast<const TopDownPoint*>(ArrayItem(&g_list.points, first + k % n));
            figure[k] = {p->x + shiftX, p->y + shiftY};
        }
        DrawPolyline(&g_state.context, figure, n + 1);
        first += n;
    }
    return 0;
}

void EndOutlineDrawing() {
    ReleaseOutlinePS();
    g_state.drawing = false;
}

void ReleaseOutlinePS() {
    if (!g_state.drawing) return;
    // The old pen must go back while the space is still held. The context is then reset, so the
    // next drawing starts from an empty one.
    SelectPenRecord(&g_state.context, g_state.previousPen);
    ReleasePS(&g_state.context);
    g_state.context = PaintContext{};
    g_state.window = 0;
    g_state.drawing = false;
}

bool IsOutlineDrawingOn() {
    return g_state.drawing;
}

}  // namespace desktop
