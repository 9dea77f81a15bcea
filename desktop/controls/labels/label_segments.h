// Label text segments: a label split into a row of segments, each with its own text, width
// rule, optional frame and alignment, for status-bar-like displays. A label with at least one
// segment paints its segments instead of its caption.
//
// Width rules, in pixels of a label W wide (its property 39 over the screen's horizontal twips
// per pixel):
//   kind 0   maximum = minimum: exactly that width; else a non-zero percentage of W; else the
//            width of its text; then clamped to the maximum (unless -1) and the minimum
//   kind 1   as wide as its text (plus 2 pixels when the frame is exactly 1), never clamped
//   kind 2   fills what the other segments leave (only the last kind-2 segment does; at least
//            its minimum); the segments after it move right to follow it
//   other    the rules of kind 0 without clamping
// Segments are laid out left to right from x = 0; a kind-2 segment does not advance x.
//
// The list belongs to the label's WindowRecord (label_segments) and is freed with the label's
// window (FreeLabelSegments); segments are never removed singly. User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/windows/paint_context.h"
#include "engine/editing/window_record.h"

namespace engine { class Interpreter; }

namespace desktop {

inline constexpr int32_t kSegmentNoMaximum = -1;
inline constexpr int32_t kSegmentKindRules = 0;
inline constexpr int32_t kSegmentKindText = 1;
inline constexpr int32_t kSegmentKindFill = 2;
inline constexpr int32_t kSegmentFramed = 1;  // bit 0 of the frame field

// A new segment has every field 0 and no text or rectangle.
struct LabelSegment {
    bool hasText = false;
    std::string text;
    int32_t maxWidth = 0;    // twips; kSegmentNoMaximum = none
    int32_t minWidth = 0;    // twips
    int32_t percentage = 0;  // of the label's width; 0 = not used
    int32_t kind = kSegmentKindRules;
    int32_t frame = 0;
    int32_t alignment = 0;   // code 0..6 as given
    uint32_t drawFlags = 0;  // text-drawing flags from the alignment code
    bool hasRect = false;    // set by the segment's first layout
    TopDownRect rect;        // pixels, relative to the label
    LabelSegment* next = nullptr;
};

// The drawing flags of an alignment code: 0 left and top, 1 right, 2 centred, 4 centred
// vertically, 5 right and 6 centred, both centred vertically; 3 and any other code leave
// `current` as it is.
uint32_t SegmentDrawFlags(int32_t alignment, uint32_t current);

struct FoundLabelSegment {
    LabelSegment* segment = nullptr;   // the segment at 0-based position n - 1, or null
    int32_t passed = 0;                // segments walked over
    LabelSegment* previous = nullptr;  // the one before it (the last one when not found)
};
FoundLabelSegment FindLabelSegment(LabelSegment* first, int32_t n);
inline bool HasLabelSegments(const WindowRecord* label) {
    return label->label_segments != nullptr;
}

// Computes every segment's rectangle; the label's font must be selected in `c`.
void LayoutLabelSegments(WindowRecord* label, PaintContext* c);
// The per-segment steps of the layout, at x for a label `labelWidth` pixels wide.
void SizeLabelSegment(WindowRecord* label, LabelSegment* segment, PaintContext* c,
                      int32_t labelWidth, int32_t x, bool measureOnly);
void ClampSegmentWidth(LabelSegment* segment);

// Paints the segments (the label's font, colors and background already set in `c`): laid out
// first when the first segment has no rectangle yet; a framed segment gets a sunken 1-pixel
// frame (grey left and top, white right and bottom, one pixel short at the bottom) and its text
// one pixel inside it; text centred vertically (0x400) is measured and drawn moved down by half
// the free height.
void DrawLabelSegments(WindowRecord* label, PaintContext* c);

// Frees every segment of the label and empties its list (when its window is destroyed).
void FreeLabelSegments(WindowRecord* label);

// Built-in 512 (set one segment of the current label). Arguments by position, 2 to 8: index
// (0-based), text, percentage, frame, minimum width, maximum width, kind, alignment code; an
// argument not given leaves its field. The index may name a segment or the one after the last.
// -2073 when the current object is no label, -3015 for any other index; both halt the macro.
int SetLabelSegment(Interpreter& in, int32_t argc);
// Puts the body into its opcode cell.
void InstallLabelSegments();

}  // namespace desktop
