// The status-field row: layout, painting and hit-testing of framed text fields.
#include "desktop/frontend/status/status_fields.h"

#include <algorithm>

#include "desktop/frontend/windows/window_geometry.h"
#include "winsys/core/font.h"

namespace desktop {

namespace {

StatusField* FieldAt(StatusFieldList* list, int32_t index) {
    if (index < 0 || index >= int32_t(list->fields.size())) return nullptr;
    return &list->fields[size_t(index)];
}

const StatusField* FieldAt(const StatusFieldList* list, int32_t index) {
    if (index < 0 || index >= int32_t(list->fields.size())) return nullptr;
    return &list->fields[size_t(index)];
}

bool IsFramed(const StatusField& f) {
    return (f.flags & kStatusFieldFramed) != 0;
}

bool AnyFramed(const StatusFieldList* list) {
    return std::any_of(list->fields.begin(), list->fields.end(), IsFramed);
}

// The field's setters go through here: the field exists afterwards and is marked dirty.
StatusField* TouchField(StatusFieldList* list, int32_t index) {
    // The pointer is looked up only after the list has grown, because a resize can move the
    // fields. An index outside 0..63 gives null, and the setters then do nothing.
    if (EnsureStatusField(list, index) != 0) return nullptr;
    StatusField* f = FieldAt(list, index);
    f->dirty = true;
    return f;
}

}  // namespace

int32_t EnsureStatusField(StatusFieldList* list, int32_t n) {
    if (n < 0 || n >= kStatusFieldLimit) return 1;
    // Asking for index 4 of an empty list creates five default fields, those in between included.
    // Pointers and references into `fields` taken before the call may no longer hold after it.
    if (n >= int32_t(list->fields.size())) list->fields.resize(size_t(n) + 1);
    return 0;
}

void SetStatusFieldFlags(StatusFieldList* list, int32_t index, uint32_t flags) {
    if (StatusField* f = TouchField(list, index)) f->flags = flags;
}

void SetStatusFieldColors(StatusFieldList* list, int32_t index, uint32_t text, uint32_t back) {
    if (StatusField* f = TouchField(list, index)) {
        f->text_color = text;
        f->back_color = back;
        f->has_own_colors = true;
    }
}

void SetStatusFieldMinWidth(StatusFieldList* list, int32_t index, int32_t width) {
    if (StatusField* f = TouchField(list, index)) {
        f->min_width = width;
        // The width is raised at once but not lowered: at width 50, a minimum of 30 leaves 50.
        // Narrowing a field takes a direct write to `width`, as SetUpFields does before it fits
        // again.
        f->width = std::max(f->width, width);
    }
}

int32_t StatusTextFitWidth(PaintContext* c, std::string_view text, int32_t margin) {
    return GetTextWidth(c, text.data(), int32_t(text.size())) + margin;
}

int32_t FitStatusFieldWidth(StatusFieldList* list, int32_t index, PaintContext* c,
                            int32_t margin) {
    StatusField* f = FieldAt(list, index);
    if (!f) return 0;
    int32_t width = std::max(f->width, f->min_width);
    if (!f->text.empty()) width = std::max(width, StatusTextFitWidth(c, f->text, margin));
    // With width 40, minimum 0, margin 2 and a text 55 pixels wide the field grows to 57 and the
    // answer is 1, which tells the caller that the positions of the last layout are out of date. A
    // 20-pixel text afterwards gives max(57, 22) = 57 and answers 0.
    if (width == f->width) return 0;
    f->width = width;
    f->dirty = true;
    return 1;
}

std::string_view GetStatusFieldText(const StatusFieldList* list, int32_t index) {
    const StatusField* f = FieldAt(list, index);
    return f ? std::string_view(f->text) : std::string_view();
}

void SetStatusFieldText(StatusFieldList* list, int32_t index, std::string_view text) {
    if (StatusField* f = TouchField(list, index)) f->text.assign(text);
}

int32_t GetStatusLineHeight(const StatusFieldList* list, PaintContext* c) {
    const int32_t text = GetCharHeight(c);
    // A single framed field makes the whole row taller: a text height of 16 with border 1 gives 16
    // + 2 + 2 = 20.
    return AnyFramed(list) ? text + 2 * list->border_y + 2 : text;
}

int32_t GetStatusFieldsWidth(const StatusFieldList* list) {
    // In a row of framed fields the sum equals what LayoutStatusFields answers: widths 50 and 30
    // with border 1 and gap 1 give 54 + 35 = 89.
    int32_t total = 0;
    for (size_t i = 0; i < list->fields.size(); ++i) {
        const StatusField& f = list->fields[i];
        total += f.width;
        if (IsFramed(f)) {
            total += 2 * list->border_x + 2 + (i > 0 ? list->gap : 0);
        } else if (i > 0) {
            total += 4;
        }
    }
    return total;
}

int32_t LayoutStatusFields(StatusFieldList* list, PaintContext* c) {
    list->text_height = GetCharHeight(c);
    list->y_offset = AnyFramed(list) ? list->border_y + 1 : 0;
    // `x` runs along the right edge of what is placed, frame included, while `f.x` is where the
    // text starts. For framed widths 50 and 30 with border 1 and gap 1, the first text starts at 2
    // and its frame ends at 54; the second starts at 54 + 1 + 1 + 1 = 57 and the row ends at 89.
    int32_t x = 0;
    for (size_t i = 0; i < list->fields.size(); ++i) {
        StatusField& f = list->fields[i];
        const bool after_framed = i > 0 && IsFramed(list->fields[i - 1]);
        int32_t separation = 0;
        if (i > 0) separation = IsFramed(f) ? (after_framed ? list->gap : 2) : (after_framed ? 4 : 2);
        f.x = x + separation + list->border_x + 1;
        x = IsFramed(f) ? x + separation + f.width + 2 * list->border_x + 2 : f.x + f.width;
    }
    return x;
}

TopDownRect StatusFieldRect(const StatusFieldList* list, int32_t index, int32_t x0, int32_t y0) {
    const StatusField* f = FieldAt(list, index);
    if (!f) return {};
    const int32_t top = y0 + list->y_offset;
    return {x0 + f->x, top, x0 + f->x + f->width, top + list->text_height};
}

bool InvalidateStatusField(const StatusFieldList* list, int32_t index, winsys::Hwnd window,
                           int32_t x0, int32_t y0) {
    if (!FieldAt(list, index)) return false;
    const TopDownRect r = StatusFieldRect(list, index, x0, y0);
    return InvalidateWindowRect(window, &r);
}

void DrawStatusFieldText(const StatusFieldList* list, int32_t index, PaintContext* c, int32_t x0,
                         int32_t y0) {
    const StatusField* f = FieldAt(list, index);
    if (!f) return;
    const TopDownRect r = StatusFieldRect(list, index, x0, y0);
    uint32_t old_text = 0, old_back = 0;
    // A field without colors of its own is drawn in whatever the caller has set in the context, so
    // the previous pair has to be put back below or the next field would inherit this one's.
    if (f->has_own_colors) {
        old_text = SetTextColorRef(c, f->text_color);
        old_back = SetBackColorRef(c, f->back_color);
    }
    // The text is centred in its field; the opaque clip clears what a longer text left behind.
    const int32_t text_width = GetTextWidth(c, f->text.data(), int32_t(f->text.size()));
    // A text wider than its field starts at the left edge instead of at a negative offset, so the
    // clip cuts its end and not its beginning.
    const int32_t x = r.left + std::max(0, (f->width - text_width) / 2);
    DrawTextAt(c, x, r.top, winsys::CHS_OPAQUE | winsys::CHS_CLIP, &r, f->text.data(),
               int32_t(f->text.size()), nullptr);
    if (f->has_own_colors) {
        SetTextColorRef(c, old_text);
        SetBackColorRef(c, old_back);
    }
}

void DrawStatusFieldFrame(const StatusFieldList* list, int32_t index, PaintContext* c, int32_t x0,
                          int32_t y0, const PenRecord& light, const PenRecord& dark) {
    const StatusField* f = FieldAt(list, index);
    if (!f || !IsFramed(*f)) return;
    const TopDownRect r = StatusFieldRect(list, index, x0, y0);
    // A sunken frame one pixel outside the border room: dark on the top and left, light on the
    // bottom and right.
    const int32_t left = r.left - list->border_x - 1, top = r.top - list->border_y - 1;
    // The text rectangle excludes its right and bottom edges, hence no further pixel here: a text
    // from 57 to 87 with border 1 gets its vertical lines at x 55 and x 88, the 30 + 4 pixels the
    // layout set aside.
    const int32_t right = r.right + list->border_x, bottom = r.bottom + list->border_y;
    const PenRecord old = SelectPenRecord(c, dark);
    const TopDownPoint upper[3] = {{left, bottom}, {left, top}, {right, top}};
    DrawPolyline(c, upper, 3);
    SelectPenRecord(c, light);
    // Starting one pixel in at both ends keeps the light pen off the ends of the dark line at the
    // bottom left and top right corners.
    const TopDownPoint lower[3] = {{left + 1, bottom}, {right, bottom}, {right, top + 1}};
    DrawPolyline(c, lower, 3);
    SelectPenRecord(c, old);
}

void PaintStatusFields(StatusFieldList* list, bool all, PaintContext* c, int32_t x0, int32_t y0,
                       const PenRecord& light, const PenRecord& dark) {
    for (int32_t i = 0; i < int32_t(list->fields.size()); ++i) {
        StatusField& f = list->fields[size_t(i)];
        if (!all && !f.dirty) continue;
        DrawStatusFieldText(list, i, c, x0, y0);
        DrawStatusFieldFrame(list, i, c, x0, y0, light, dark);
        // The mark is cleared after a full paint too, otherwise the next partial paint would draw
        // the field again for nothing.
        f.dirty = false;
    }
}

int32_t HitTestStatusFields(const StatusFieldList* list, int32_t x0, int32_t y0, int32_t x,
                            int32_t y) {
    const int32_t top = y0 + list->y_offset, bottom = top + list->text_height;
    // Only the height of the text counts: a point on the border or frame above or below a field is
    // a miss.
    if (y < top || y >= bottom) return kStatusHitNone;
    for (int32_t i = 0; i < int32_t(list->fields.size()); ++i) {
        const StatusField& f = list->fields[size_t(i)];
        const int32_t left = x0 + f.x;
        if (x >= left && x < left + f.width) return i;
        // The space between two texts includes the borders and frames on both sides: with texts at
        // 2..52 and 57..87, x 52 to 56 answers kStatusHitBetween. Left of the first text and right
        // of the last there is no neighbour, so the answer is kStatusHitNone.
        if (i > 0) {
            const StatusField& prev = list->fields[size_t(i) - 1];
            if (x >= x0 + prev.x + prev.width && x < left) return kStatusHitBetween;
        }
    }
    return kStatusHitNone;
}

}  // namespace desktop
