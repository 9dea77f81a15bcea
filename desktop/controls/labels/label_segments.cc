/*
 * Lays out a label's linked list of segments from left to right, draws them with optional frames,
 * and frees them. Layout gives each segment a rectangle in pixels, then lets a fill segment take
 * the width the others leave and moves the segments after it. Drawing reuses those rectangles and
 * runs the layout first if the list has none yet. Stored widths are in twips and are divided by
 * the twips per pixel before use. Text is measured with the font selected in the context, so the
 * caller must select it beforehand.
 */
#include "desktop/controls/labels/label_segments.h"

#include <algorithm>

#include "desktop/controls/pictures/drawing_helpers.h"
#include "desktop/frontend/windows/window_object_geometry.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/windows/object_coordinates.h"
#include "winsys/core/font.h"

namespace desktop {

namespace {

constexpr uint32_t kFrameShadow = 0x808080;
constexpr uint32_t kFrameLight = 0xFFFFFF;
constexpr int32_t kMeasureExtent = 0x7FFF;  // room enough to measure any one-line text

int32_t LabelWidthPixels(const WindowRecord* label) {
    return int32_t(GetPropertyField(label->property_words, kPropWidth)) / TwipsPerPixelX();
}

int32_t Width(const LabelSegment* s) {
    return s->rect.right - s->rect.left;
}

}  // namespace

// Values outside the listed ones, 3 among them, keep the segment's present flags.
uint32_t SegmentDrawFlags(int32_t alignment, uint32_t current) {
    switch (alignment) {
        case 0:
            return 0;
        case 1:
            return winsys::DT_RIGHT;
        case 2:
            return winsys::DT_CENTER;
        case 4:
            return winsys::DT_VCENTER;
        case 5:
            return winsys::DT_VCENTER | winsys::DT_RIGHT;
        case 6:
            return winsys::DT_VCENTER | winsys::DT_CENTER;
        default:
            return current;
    }
}

// Counts from 1: for n = 3 it passes two segments and returns the third, with the second as
// previous. If n lies past the end, no segment is set and previous is the last one in the list.
FoundLabelSegment FindLabelSegment(LabelSegment* first, int32_t n) {
    FoundLabelSegment found;
    for (LabelSegment* s = first; s != nullptr; s = s->next) {
        if (found.passed == n - 1) {
            found.segment = s;
            return found;
        }
        found.previous = s;
        ++found.passed;
    }
    return found;
}

// The minimum is applied last, so it wins over a smaller maximum. At 15 twips per pixel a maximum
// of 600 cuts the segment to 40 pixels. A fill segment ignores its maximum.
void ClampSegmentWidth(LabelSegment* s) {
    const int32_t tpp = TwipsPerPixelX();
    if (s->maxWidth != kSegmentNoMaximum && s->kind != kSegmentKindFill &&
        s->maxWidth / tpp < Width(s))
        s->rect.right = s->rect.left + s->maxWidth / tpp;
    if (Width(s) < s->minWidth / tpp) s->rect.right = s->rect.left + s->minWidth / tpp;
}

void SizeLabelSegment(WindowRecord* label, LabelSegment* s, PaintContext* c, int32_t labelWidth,
                      int32_t x, bool measureOnly) {
    s->rect = {x, 0, 0, 0};
    s->hasRect = true;
    if (s->text.empty() && s->kind == kSegmentKindText) {
        s->rect.right = s->rect.left;
        return;
    }
    // Measuring starts at x, so the right edge that comes back is already a position in the label
    // and not a width.
    TopDownRect measured{x, 0, x + kMeasureExtent, kMeasureExtent};
    DrawWrappedText(c, s->text.data(), int32_t(s->text.size()), &measured, winsys::DT_QUERYEXTENT);
    s->rect.right = measured.right;
    // The height follows the label's, converted with the vertical factor, as the label's
    // invalidation is.
    s->rect.bottom = TwipsToPixelsY(kScaleModeTwips,
                                    int32_t(GetPropertyField(label->property_words, kPropHeight)));
    // A fill segment stops here, since its final width depends on all the others.
    if (measureOnly) return;
    if (s->kind != kSegmentKindText) {
        // Equal limits mean a fixed width, which takes precedence over a percentage. Otherwise 25
        // percent of a 200 pixel label gives 50 pixels, with fractions cut off.
        if (s->maxWidth == s->minWidth) {
            s->rect.right = s->rect.left + s->maxWidth / TwipsPerPixelX();
        } else if (s->percentage != 0) {
            const float share = float(labelWidth) * float(s->percentage) / 100.0f;
            s->rect.right = s->rect.left + int32_t(share);
        }
    }
    // Makes room for the one pixel that drawing takes off each side for the frame.
    if (s->frame == kSegmentFramed && s->kind == kSegmentKindText) s->rect.right += 2;
    if (s->kind == kSegmentKindRules) ClampSegmentWidth(s);
}

void LayoutLabelSegments(WindowRecord* label, PaintContext* c) {
    const int32_t width = LabelWidthPixels(label);
    int32_t x = 0;
    LabelSegment* fill = nullptr;
    for (LabelSegment* s = label->label_segments; s != nullptr; s = s->next) {
        // x does not advance over a fill, so after the loop it holds the total width of the other
        // segments.
        if (s->kind == kSegmentKindFill) {
            fill = s;
            SizeLabelSegment(label, s, c, width, x, true);
        } else {
            SizeLabelSegment(label, s, c, width, x, false);
            x = s->rect.right;
        }
    }
    if (fill == nullptr) return;
    // In a 300 pixel label with 40 pixels before the fill and 60 after, the fill runs from 40 to
    // 240 and the next segment moves right by 200. If the others already exceed the label, the
    // width is negative and the clamp raises it to the minimum.
    fill->rect.right = fill->rect.left + width - x;
    ClampSegmentWidth(fill);
    if (fill->next == nullptr) return;
    // Must be taken after the clamp, or the following segments would be placed against the
    // unclamped edge.
    const int32_t shift = fill->rect.right - fill->next->rect.left;
    for (LabelSegment* s = fill->next; s != nullptr; s = s->next) {
        s->rect.left += shift;
        s->rect.right += shift;
    }
}

void DrawLabelSegments(WindowRecord* label, PaintContext* c) {
    if (label->label_segments == nullptr) return;
    // The first segment's flag stands for the whole list, because layout sizes all segments in one
    // pass.
    if (!label->label_segments->hasRect) LayoutLabelSegments(label, c);
    for (LabelSegment* s = label->label_segments; s != nullptr; s = s->next) {
        if (!s->hasRect) continue;
        TopDownRect r = s->rect;
        if (s->frame & kSegmentFramed) {
            DrawRectEdges(c, {r.left, r.top, r.right, r.bottom - 1}, kFrameShadow, kFrameLight,
                          kEdgeAll);
            r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
        }
        if (s->text.empty()) continue;
        const int32_t length = int32_t(s->text.size());
        // Vertical centring is done by moving the top, and the flag is removed before drawing.
        // With 10 pixels free the text starts 5 lower; text taller than the rectangle starts above
        // it.
        if (s->drawFlags & winsys::DT_VCENTER) {
            TopDownRect extent = r;
            DrawWrappedText(c, s->text.data(), length, &extent, winsys::DT_QUERYEXTENT);
            const int32_t free = (r.bottom - r.top) - (extent.bottom - extent.top);
            r.top += free / 2;
            DrawWrappedText(c, s->text.data(), length, &r, s->drawFlags & ~winsys::DT_VCENTER);
        } else {
            DrawWrappedText(c, s->text.data(), length, &r, s->drawFlags);
        }
    }
}

void FreeLabelSegments(WindowRecord* label) {
    LabelSegment* s = label->label_segments;
    // The label lets go of the list before anything is deleted, and each next pointer is read
    // before its segment goes.
    label->label_segments = nullptr;
    while (s != nullptr) {
        LabelSegment* next = s->next;
        delete s;
        s = next;
    }
}

}  // namespace desktop
