// StatusFieldList: a row of text fields drawn side by side, each optionally framed in 3-D, as
// the status line shows them (line, column, read-only, recording, insert mode).
//
// Invariants: `fields.size()` is the field count; every setter marks its field dirty so that a
// partial paint (PaintStatusFields with all = false) redraws exactly the fields that changed
// since the last paint. Positions are pixels relative to the origin of the row (x0, y0) that the
// caller passes when painting or hit-testing; `LayoutStatusFields` fills them in.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/windows/paint_context.h"
#include "winsys/base/types.h"

namespace desktop {

inline constexpr uint32_t kStatusFieldFramed = 0x4;

struct StatusField {
    int32_t x = 0;      // of the text, in the row
    int32_t width = 0;  // of the text area
    std::string text;
    uint32_t flags = 0;
    int32_t min_width = 0;
    bool dirty = false;
    uint32_t text_color = 0;  // COLORREF, used when has_own_colors
    uint32_t back_color = 0;
    bool has_own_colors = false;
};

struct StatusFieldList {
    int32_t border_x = 1, border_y = 1, gap = 1;
    int32_t text_height = 0;  // set by the layout
    int32_t y_offset = 0;     // of the texts inside the row; set by the layout
    std::vector<StatusField> fields;
};

// Index answers of HitTestStatusFields.
inline constexpr int32_t kStatusHitNone = -1;
inline constexpr int32_t kStatusHitBetween = -2;

// The largest index a list takes; a larger one is ignored by every setter.
inline constexpr int32_t kStatusFieldLimit = 64;

// 0, or 1 when the index cannot be taken (negative or beyond the limit). Count = max(count, n+1).
int32_t EnsureStatusField(StatusFieldList* list, int32_t n);

void SetStatusFieldFlags(StatusFieldList* list, int32_t index, uint32_t flags);
void SetStatusFieldColors(StatusFieldList* list, int32_t index, uint32_t text, uint32_t back);
void SetStatusFieldMinWidth(StatusFieldList* list, int32_t index, int32_t width);
// width = max(text width + margin (only with a text), current width, minimum width). The width
// never shrinks here: a field fitted to its widest expected text keeps that room while a
// narrower value shows, so the row does not move with every cursor step. 1 when it changed.
int32_t FitStatusFieldWidth(StatusFieldList* list, int32_t index, PaintContext* c,
                            int32_t margin);
// Width the fitting would give for `text` (text width + margin).
int32_t StatusTextFitWidth(PaintContext* c, std::string_view text, int32_t margin);
std::string_view GetStatusFieldText(const StatusFieldList* list, int32_t index);
void SetStatusFieldText(StatusFieldList* list, int32_t index, std::string_view text);

// The text height, plus 2 * border y + 2 when any field is framed.
int32_t GetStatusLineHeight(const StatusFieldList* list, PaintContext* c);
int32_t GetStatusFieldsWidth(const StatusFieldList* list);
// Places the fields from x 0; answers the total width.
int32_t LayoutStatusFields(StatusFieldList* list, PaintContext* c);

// The field's rectangle (text area) in a window whose row origin is (x0, y0).
TopDownRect StatusFieldRect(const StatusFieldList* list, int32_t index, int32_t x0, int32_t y0);
bool InvalidateStatusField(const StatusFieldList* list, int32_t index, winsys::Hwnd window,
                           int32_t x0, int32_t y0);
void DrawStatusFieldText(const StatusFieldList* list, int32_t index, PaintContext* c, int32_t x0,
                         int32_t y0);
void DrawStatusFieldFrame(const StatusFieldList* list, int32_t index, PaintContext* c, int32_t x0,
                          int32_t y0, const PenRecord& light, const PenRecord& dark);
// All fields with their frames, or only the dirty ones; clears the dirty marks of those drawn.
void PaintStatusFields(StatusFieldList* list, bool all, PaintContext* c, int32_t x0, int32_t y0,
                       const PenRecord& light, const PenRecord& dark);
// The field under (x, y), kStatusHitBetween on the space between two fields, else kStatusHitNone.
int32_t HitTestStatusFields(const StatusFieldList* list, int32_t x0, int32_t y0, int32_t x,
                            int32_t y);

}  // namespace desktop
