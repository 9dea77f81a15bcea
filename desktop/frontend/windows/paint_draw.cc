// Drawing through a PaintContext: top-down coordinates turned into the window system's.
#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "desktop/frontend/windows/colors.h"
#include "desktop/frontend/windows/paint_context.h"
#include "desktop/frontend/windows/screen_metrics.h"
#include "winsys/base/constants.h"
#include "winsys/core/input.h"

namespace desktop {

namespace {

// The drawing calls' own state (user-interface thread only). `polygon_buffer`: the points of
// polylines and polygons, flipped; it grows and is reused. `entry_field_color`: the entry-field
// color as COLORREF, read once by the first text drawn (`entry_field_color_cached` set from
// then on); white and black are kept as "none" (a value no COLORREF has).
struct PaintDrawing {
    // It may be longer than the current shape and hold old points behind it, so drawing goes by
    // the computed count and not by size().
    std::vector<winsys::Point> polygon_buffer;
    uint32_t entry_field_color = 0;
    bool entry_field_color_cached = false;
};
PaintDrawing g_paint_drawing;

std::vector<winsys::Point>& PolygonBuffer() {
    return g_paint_drawing.polygon_buffer;
}

// A COLORREF uses the low 24 bits, so no background color equals this value, and the comparison in
// DrawTextAt fails when it is stored.
constexpr uint32_t kNoColor = 0x80000000;
uint32_t& EntryFieldColor() {
    uint32_t& color = g_paint_drawing.entry_field_color;
    // Read once and kept: a later change of the system color isn't noticed.
    if (!g_paint_drawing.entry_field_color_cached) {
        color = GetSysColorRef(winsys::SYSCLR_ENTRYFIELD);
        if (color == 0xFFFFFF || color == 0) color = kNoColor;
        g_paint_drawing.entry_field_color_cached = true;
    }
    return color;
}

// Edges are flipped without the -1 of FlipY, because they lie between pixels. With a height of
// 100, top 10 and bottom 30 become 90 and 70: the exclusive bottom 30 turns into the inclusive
// lower edge 70, the same row as FlipY(29).
winsys::Rect BottomUp(const PaintContext* c, const TopDownRect& r) {
    int32_t h = c->state->height;
    return {r.left, h - r.bottom, r.right, h - r.top};
}

// Both corners are inclusive, so callers pass the last pixel of a rectangle and not its exclusive
// edge.
void Box(winsys::Hps ps, winsys::Point from, winsys::Point to, uint32_t control) {
    winsys::Move(ps, from);
    winsys::Box(ps, to, control);
}

// A solid area in the pen color with the raster operation's mix, for stroking wide lines; the
// area bundle it replaces is handed back.
winsys::AreaBundle SetAreaFromPen(PaintContext* c) {
    winsys::Hps ps = c->state->ps;
    winsys::AreaBundle saved = winsys::QueryAreaBundle(ps);
    winsys::AreaBundle a = saved;
    a.color = int32_t(ColorRefToRgb(c->state->pen.color));
    a.mix = RasterOpToMix(c->state->rop);
    a.pattern = winsys::Pattern::kSolid;
    winsys::SetAreaBundle(ps, a);
    return saved;
}

// Belongs after each stroke made with SetAreaFromPen; otherwise later fills would come out in the
// pen color instead of the brush's.
void RestoreArea(PaintContext* c, const winsys::AreaBundle& saved) {
    winsys::SetAreaBundle(c->state->ps, saved);
}

// Records the open figure points[0..count) as the space's path.
void RecordPath(winsys::Hps ps, const winsys::Point* points, int32_t count) {
    // Needs at least one point, since points[0] is read at once; the callers pass two or more.
    winsys::BeginPath(ps);
    winsys::Move(ps, points[0]);
    winsys::PolyLine(ps, points + 1, count - 1);
    winsys::EndPath(ps);
}

void StrokeLine(PaintContext* c, winsys::Point a, winsys::Point b) {
    const winsys::Point ends[2] = {a, b};
    RecordPath(c->state->ps, ends, 2);
    winsys::StrokePath(c->state->ps);
}

// Draws the outline of q (inclusive, top-down) with the wide pen and leaves q inset by it.
void DrawWidePenFrame(PaintContext* c, TopDownRect* q) {
    // With a solid pen of width 3, h is 2, so q moves in by 2 and each stroke is centred on the
    // old edge. An inside-frame pen moves q in by w + 1 = 4, which puts the centre 2 pixels
    // further in and keeps the 3-pixel line within the rectangle.
    PaintState* s = c->state;
    int32_t w = s->pen.width;
    int32_t h = w / 2 + 1;
    winsys::AreaBundle saved = SetAreaFromPen(c);
    int32_t inset = s->pen.style == kPenInsideFrame ? w + 1 : h;
    q->left += inset;
    q->top += inset;
    q->right -= inset;
    q->bottom -= inset;
    // An even width has no middle pixel, so the two horizontal strokes start one pixel further
    // out.
    int32_t e = (w % 2 == 0) ? 1 : 0;
    auto P = [&](int32_t x, int32_t y) { return winsys::Point{x, FlipY(c, y)}; };
    // The strokes run round the frame top, right, bottom, left. Each starts at an outer corner and
    // stops at the inner edge, where the next one takes over the corner, so that with a mix such
    // as kXor a corner isn't painted twice.
    StrokeLine(c, P(q->left - w - e, q->top - h), P(q->right, q->top - h));
    StrokeLine(c, P(q->right + h, q->top - w), P(q->right + h, q->bottom));
    StrokeLine(c, P(q->right + w + e, q->bottom + h), P(q->left, q->bottom + h));
    StrokeLine(c, P(q->left - h, q->bottom + w), P(q->left - h, q->top));
    RestoreArea(c, saved);
}

int DrawPolyShape(PaintContext* c, const TopDownPoint* points, int32_t count, bool closed) {
    // Too few points draw nothing, but a polygon still answers 1 and a polyline 0.
    if (count < 2) return closed ? 1 : 0;
    PaintState* s = c->state;
    std::vector<winsys::Point>& buf = PolygonBuffer();
    // A closed figure repeats its first point at the end and needs one more slot. If the buffer
    // can't grow, nothing is drawn and the answer is 0.
    size_t need = size_t(count) + (closed ? 1 : 0);
    try {
        if (buf.size() < need) buf.resize(need);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    for (int32_t i = 0; i < count; ++i) buf[size_t(i)] = {points[i].x, FlipY(c, points[i].y)};
    if (closed) buf[size_t(count)] = buf[0];
    // An inside-frame pen keeps a four-cornered outline inside its rectangle.
    if (closed && count == 4 && s->pen.style == kPenInsideFrame && points[0].x < points[1].x &&
        points[0].y < points[2].y) {
        // The shifts below assume the order top left, top right, bottom right, bottom left, which
        // the condition tests on two pairs of points. The outline moves in by 1 for width 3 and by
        // 3 for width 4.
        int32_t b = s->pen.width / 2 + (s->pen.width % 2 == 0 ? 1 : 0);
        // Bottom-up: "down" in top-down terms lowers y.
        buf[0].x += b;
        buf[0].y -= b;
        buf[1].x -= b;
        buf[1].y -= b;
        buf[2].x -= b;
        buf[2].y += b;
        buf[3].x += b;
        buf[3].y += b;
        // The closing point was copied before the corners moved, so it has to be copied again.
        buf[4] = buf[0];
    }
    winsys::Hps ps = s->ps;
    // The interior comes first, so that the outline lies on top of it.
    if (closed && s->brush.flag == 1) {
        RecordPath(ps, buf.data(), int32_t(need));
        winsys::FillPath(ps, false);
    }
    // The empty pen draws no outline.
    if (s->pen.style != kPenNone) {
        winsys::AreaBundle saved = SetAreaFromPen(c);
        // The path is recorded anew for the stroke instead of relying on the one used for the
        // fill.
        RecordPath(ps, buf.data(), int32_t(need));
        winsys::StrokePath(ps);
        RestoreArea(c, saved);
    }
    return 1;
}

}  // namespace

void FillRectTopDown(PaintContext* c, const TopDownRect& r) {
    // With inclusive corners an empty rectangle would still paint: left and right both 5 would
    // give a box from 5 to 4.
    if (r.left >= r.right || r.top >= r.bottom) return;
    Box(c->state->ps, {r.left, FlipY(c, r.bottom - 1)}, {r.right - 1, FlipY(c, r.top)},
        winsys::kBoxFill);
}

// Selecting the returned record again restores both the state and the area bundle, so the caller's
// brush survives.
void FillRectWithBrush(PaintContext* c, const TopDownRect& r, const BrushRecord& brush) {
    BrushRecord old = SelectBrushRecord(c, brush);
    FillRectTopDown(c, r);
    SelectBrushRecord(c, old);
}

void DrawRectangle(PaintContext* c, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    PaintState* s = c->state;
    // A thin or empty pen is handled by one box call. A wider pen goes through DrawWidePenFrame,
    // which strokes the four sides itself.
    if (s->pen.style == kPenNone || s->pen.width < 2) {
        uint32_t control = s->brush.box == kBoxOutlineAndFill
                               ? (winsys::kBoxOutline | winsys::kBoxFill)
                               : winsys::kBoxOutline;
        int32_t far = 1;
        if (s->pen.style == kPenNone && s->brush.flag == 1) {
            control = winsys::kBoxFill;  // fill only, and one pixel less on the far sides
            // A rectangle from 0 to 10 thus fills pixels 0 to 8. DrawXorFrame lays its strips out
            // to match.
            far = 2;
        }
        Box(s->ps, {left, FlipY(c, bottom - far)}, {right - far, FlipY(c, top)}, control);
        return;
    }
    // DrawWidePenFrame expects inclusive edges and shrinks q to the area inside the frame, which
    // is what gets filled below.
    TopDownRect q{left, top, right - 1, bottom - 1};
    DrawWidePenFrame(c, &q);
    if (s->brush.flag == 0) return;
    Box(s->ps, {q.left, FlipY(c, q.bottom)}, {q.right, FlipY(c, q.top)}, winsys::kBoxFill);
}

int DrawPolyline(PaintContext* c, const TopDownPoint* points, int32_t count) {
    return DrawPolyShape(c, points, count, false);
}

int DrawPolygon(PaintContext* c, const TopDownPoint* points, int32_t count) {
    return DrawPolyShape(c, points, count, true);
}

bool DrawTextAt(PaintContext* c, int32_t x, int32_t y, uint32_t options, const TopDownRect* clip,
                const char* text, int32_t length, const int32_t* increments) {
    PaintState* s = c->state;
    winsys::Hps ps = s->ps;
    if (increments) options |= winsys::CHS_VECTOR;
    // `y` is the top row of the cell, while the string is placed by its baseline. With height 100,
    // y 10 and ascender 12 the baseline is 89 - 12 + 1 = 78, so the ascender takes the 12 rows 78
    // to 89.
    winsys::Point start{x, FlipY(c, y) - s->maxAscender + 1};
    winsys::Rect r;
    if (clip) r = BottomUp(c, *clip);
    // A negative length counts as an empty string, since the cast alone would turn it into a huge
    // size.
    std::string_view str(text, size_t(std::max(length, 0)));
    bool opaque = s->backgroundMode == kBackgroundOpaque || (options & winsys::CHS_OPAQUE);
    if (opaque && clip && s->backColor == EntryFieldColor()) {
        // Text on the entry-field color: the rectangle is filled as an area and the characters
        // are drawn without a background of their own.
        winsys::CharBundle cb = winsys::QueryCharBundle(ps);
        cb.backMix = winsys::Mix::kLeaveAlone;
        winsys::SetCharBundle(ps, cb);
        winsys::AreaBundle area = winsys::QueryAreaBundle(ps);
        winsys::AreaBundle solid = area;
        solid.color = int32_t(ColorRefToRgb(s->backColor));
        solid.mix = winsys::Mix::kOverpaint;
        solid.pattern = winsys::Pattern::kSolid;
        winsys::SetAreaBundle(ps, solid);
        // The current point is the lower left corner and the box ends at the last pixel inside the
        // exclusive right and top edges; an empty rectangle is skipped.
        winsys::Move(ps, {r.left, r.bottom});
        if (!r.Empty()) winsys::Box(ps, {r.right - 1, r.top - 1}, winsys::kBoxFill);
        // Only the vector and clip options are passed on. The opaque option is dropped because the
        // background has just been painted.
        bool ok = winsys::CharStringPosAt(
            ps, start, &r, options & (winsys::CHS_VECTOR | winsys::CHS_CLIP), str, increments);
        // These two calls rebuild the character back mix and the area's color, mix and pattern
        // from the state, which the code above left unchanged.
        SetBackgroundMode(c, s->backgroundMode);
        SelectBrushRecord(c, s->brush);
        return ok;
    }
    // With no characters just the rectangle matters, and the start point is put below the surface:
    // a height of 100 gives y = -101.
    if (length == 0 && clip) start = {0, -s->height - 1};
    return winsys::CharStringPosAt(ps, start, clip ? &r : nullptr, options, str, increments);
}

int32_t DrawTextInRect(PaintContext* c, const char* text, int32_t length, TopDownRect* rect,
                       uint32_t flags) {
    PaintState* s = c->state;
    winsys::Rect r = BottomUp(c, *rect);
    // Draws a single line: word breaks are switched off, since DrawWrappedText does its own
    // wrapping and calls this once per line.
    flags = (flags | winsys::DT_MNEMONIC) & ~winsys::DT_WORDBREAK;
    int32_t used = winsys::DrawText(s->ps, std::string_view(text, size_t(std::max(length, 0))), &r,
                                    int32_t(ColorRefToRgb(s->textColor)),
                                    int32_t(ColorRefToRgb(s->backColor)), flags);
    // Just a query writes the rectangle back, turned to top-down again; a drawing call leaves the
    // caller's rectangle as it was.
    if (flags & winsys::DT_QUERYEXTENT)
        *rect = {r.left, s->height - r.top, r.right, s->height - r.bottom};
    return used;
}

void DrawWrappedText(PaintContext* c, const char* text, int32_t length, TopDownRect* rect,
                     uint32_t flags) {
    flags |= winsys::DT_MNEMONIC;
    int32_t lineHeight = GetCharHeight(c);
    int32_t width = rect->right - rect->left;
    TopDownRect line = *rect;
    int32_t widest = 0, lines = 0;
    int32_t pos = 0;
    // The end of the text counts as a break and is tested first, so the scan doesn't read past
    // `length`.
    auto isBreak = [&](int32_t i) {
        return i >= length || text[i] == ' ' || text[i] == '\r' || text[i] == '\n';
    };
    while (pos < length) {
        // Stops after 1000 lines with three alarms; the lines so far stay drawn and still count in
        // the extent.
        if (lines == 1000) {
            for (int i = 0; i < 3; ++i) winsys::Alarm(1);
            break;
        }
        int32_t end = pos;
        if (!(flags & winsys::DT_WORDBREAK)) {
            while (end < length && text[end] != '\r' && text[end] != '\n') ++end;
        } else {
            // Takes in word after word until the line is too wide, then goes back to the last
            // break that fitted. If "aa bb cc" has room for "aa bb", the breaks are 2, 5 and 8;
            // the text up to 8 is too wide, so the line ends at 5. A first word wider than the
            // rectangle is accepted, which guarantees progress.
            int32_t lastBreak = -1;
            int32_t i = pos;
            while (true) {
                while (!isBreak(i)) ++i;
                // i is a break; the first one is always taken.
                if (lastBreak >= 0 && TextWidthNoMnemonic(c, text + pos, i - pos) > width) {
                    i = lastBreak;
                    break;
                }
                lastBreak = i;
                // A carriage return, a line feed or the end of the text closes the line; after a
                // space the next word is tried.
                if (i >= length || text[i] != ' ') break;
                ++i;
            }
            end = i;
        }
        int32_t w = TextWidthNoMnemonic(c, text + pos, end - pos);
        if (!(flags & winsys::DT_QUERYEXTENT)) {
            // A copy per line, so that `line` moves only by its top; the bottom stays at the
            // rectangle's own edge.
            TopDownRect r = line;
            DrawTextInRect(c, text + pos, end - pos, &r, flags & ~winsys::DT_QUERYEXTENT);
        }
        widest = std::max(widest, w);
        ++lines;
        line.top += lineHeight;
        pos = end;
        // A carriage return with a line feed is one break, so two breaks in a row give an empty
        // line that still counts in the height. Spaces after any break are skipped, and the next
        // line starts with a word.
        if (pos < length && text[pos] == '\r' && pos + 1 < length && text[pos + 1] == '\n')
            pos += 2;
        else if (pos < length && (text[pos] == '\r' || text[pos] == '\n'))
            ++pos;
        while (pos < length && text[pos] == ' ') ++pos;
    }
    // Reports the widest line and the summed line heights, measured from the unchanged top left
    // corner.
    if (flags & winsys::DT_QUERYEXTENT)
        *rect = {rect->left, rect->top, rect->left + widest, rect->top + lines * lineHeight};
}

void DrawDottedRect(PaintContext* c, const TopDownRect& r) {
    PaintState* s = c->state;
    winsys::Hps ps = s->ps;
    winsys::LineBundle saved = winsys::QueryLineBundle(ps);
    winsys::LineBundle lb = saved;
    lb.type = winsys::LineType::kAlternate;
    lb.geomWidth = 1;
    lb.color = int32_t(ColorRefToRgb(s->backColor));
    lb.backColor = int32_t(ColorRefToRgb(s->textColor));
    // With kXor for both mixes, drawing the same rectangle again in the same colors removes it.
    lb.mix = winsys::Mix::kXor;
    lb.backMix = winsys::Mix::kXor;
    winsys::SetLineBundle(ps, lb);
    Box(ps, {r.left, FlipY(c, r.bottom - 1)}, {r.right - 1, FlipY(c, r.top)}, winsys::kBoxOutline);
    // The saved bundle goes back directly; the pen record in the state was never changed.
    winsys::SetLineBundle(ps, saved);
}

void DrawXorFrame(PaintContext* c, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    int32_t twips = g_screen_metrics.twipsPerPixelX > 0 ? g_screen_metrics.twipsPerPixelX : 15;
    // The frame is 60 twips thick: 15 twips per pixel give 4 pixels, 12 give 5.
    int32_t g = 60 / twips;
    uint8_t rop = SetDrawMixMode(c, 7);
    int16_t mode = SetBackgroundMode(c, kBackgroundOpaque);
    uint32_t back = SetBackColorRef(c, 0xFFFFFF);
    uint32_t textColor = SetTextColorRef(c, 0);
    PenRecord empty;
    // Code 0 gives the empty pen, so DrawRectangle below only fills, ending one pixel short on the
    // right and bottom.
    MakeStockPen(&empty, 0);
    PenRecord pen = SelectPenRecord(c, empty);
    BrushRecord grey;
    MakeSolidBrush(&grey, 0xC0C0C0);
    BrushRecord brush = SelectBrushRecord(c, grey);
    // The strips meet without overlapping, as an overlap would cancel itself under kXor. With g =
    // 4 the top strip fills the rows top to top + 2, and the left one starts at top + 3. Calling
    // the method twice with the same arguments removes the frame.
    DrawRectangle(c, left, top, right, top + g);
    DrawRectangle(c, left, top + g - 1, left + g, bottom);
    DrawRectangle(c, left + g - 1, bottom - g, right, bottom);
    DrawRectangle(c, right - g, top + g - 1, right, bottom - g + 1);
    // Raster operation 7 is still set here; SetDrawMixMode further down works out the area mix
    // again from the restored brush and code.
    SelectBrushRecord(c, brush);
    SelectPenRecord(c, pen);
    SetBackgroundMode(c, mode);
    SetDrawMixMode(c, rop);
    SetBackColorRef(c, back);
    SetTextColorRef(c, textColor);
}

void InvertRectTopDown(PaintContext* c, const TopDownRect& r) {
    winsys::InvertRect(c->state->ps, BottomUp(c, r));
}

bool BitBltRect(PaintContext* c, winsys::Hbitmap picture, int32_t x, int32_t y, int32_t width,
                int32_t height, int32_t sourceX, int32_t sourceY, int32_t sourceWidth,
                int32_t sourceHeight, int32_t copyCode) {
    int32_t h = c->state->height;
    if (height == 1 && sourceHeight == 1) y -= 1;
    // The target corners are inclusive, the source's upper corner is exclusive. With h = 100, y =
    // 10 and height = 16 the target covers rows 74 to 89. A source of 20 rows with sourceY = 5 is
    // read from 0 up to 15, which leaves out its top 5 rows.
    winsys::Point pts[4] = {{x, h - y - height},
                        {x + width - 1, h - y - 1},
                        {sourceX, 0},
                        {sourceX + sourceWidth, sourceHeight - sourceY}};
    uint8_t rop = copyCode == 0   ? winsys::ROP_SRCCOPY
                  : copyCode == 1 ? winsys::ROP_SRCPAINT
                  : copyCode == 2 ? winsys::ROP_SRCAND
                                  : 0;
    return winsys::DrawBitmap(c->state->ps, picture, pts, rop);
}

winsys::Hrgn MakeRectRegion(PaintContext* c, int32_t left, int32_t top, int32_t right,
                            int32_t bottom) {
    winsys::Rect r = BottomUp(c, {left, top, right, bottom});
    // The caller owns the region and has to destroy it.
    return winsys::CreateRegion(c->state->ps, &r, 1);
}

void ExcludeClipRectTopDown(PaintContext* c, int32_t left, int32_t top, int32_t right,
                            int32_t bottom) {
    winsys::ExcludeClipRect(c->state->ps, BottomUp(c, {left, top, right, bottom}));
}

// ---- Measuring
// --------------------------------------------------------------------------------------

void QueryTextExtent(PaintContext* c, const char* text, int32_t length, TextSize* out) {
    winsys::Point box[5] = {};  // stays zero when the space is unknown
    winsys::QueryTextBox(c->state->ps, std::string_view(text, size_t(std::max(length, 0))), box);
    // Runs from the lower left to the upper right corner, so the overhang of slanted text is
    // included; it equals the width and overhang of QueryTextBoxWidths added together.
    out->width = box[winsys::TXTBOX_TOPRIGHT].x - box[winsys::TXTBOX_BOTTOMLEFT].x;
    out->height = box[winsys::TXTBOX_TOPRIGHT].y - box[winsys::TXTBOX_BOTTOMRIGHT].y;
}

int32_t GetTextWidth(PaintContext* c, const char* text, int32_t length) {
    TextSize t;
    QueryTextExtent(c, text, length, &t);
    return t.width;
}

// The height of the text box of one letter; DrawWrappedText uses it as the distance between lines.
int32_t GetCharHeight(PaintContext* c) {
    TextSize t;
    QueryTextExtent(c, "a", 1, &t);
    return t.height;
}

int32_t QueryTextBoxWidths(PaintContext* c, const char* text, int32_t length, int32_t* overhang) {
    if (length <= 0) {
        *overhang = 0;
        return 0;
    }
    winsys::Point box[5] = {};  // stays zero when the space is unknown
    winsys::QueryTextBox(c->state->ps, std::string_view(text, size_t(length)), box);
    *overhang = box[winsys::TXTBOX_TOPRIGHT].x - box[winsys::TXTBOX_BOTTOMRIGHT].x;
    // Measured along the bottom edge, so it leaves out the overhang reported separately.
    return box[winsys::TXTBOX_BOTTOMRIGHT].x - box[winsys::TXTBOX_BOTTOMLEFT].x;
}

int32_t TextWidthNoMnemonic(PaintContext* c, const char* text, int32_t length) {
    int32_t w = GetTextWidth(c, text, length);
    // Takes off the width of one '~', the mnemonic mark that isn't drawn, however many the text
    // contains.
    if (length > 0 && std::memchr(text, '~', size_t(length))) w -= GetTextWidth(c, "~", 1);
    return w;
}

void QueryTextMetrics(PaintContext* c, TextMetricsRecord* out) {
    winsys::FontMetrics fm;
    winsys::QueryFontMetrics(c->state->ps, &fm);
    out->height = fm.maxAscender + fm.maxDescender;
    out->ascent = fm.maxAscender;
    out->descent = fm.maxDescender;
    out->internalLeading = fm.internalLeading;
    out->externalLeading = fm.externalLeading;
    out->avgCharWidth = fm.avgCharWidth;
    out->maxCharWidth = fm.maxCharInc;
    // The weight class is reduced to two values: 5 gives 400, 6 gives 700.
    out->weight = fm.weightClass >= 6 ? 700 : 400;
    out->overhang = 0;
    out->xResolution = fm.xDeviceRes;
    out->yResolution = fm.yDeviceRes;
    out->firstChar = fm.firstChar;
    out->lastChar = fm.lastChar;
    out->defaultChar = fm.defaultChar;
    out->breakChar = fm.breakChar;
    out->italic = (fm.selection & winsys::FATTR_SEL_ITALIC) ? 1 : 0;
    out->underline = (fm.selection & winsys::FATTR_SEL_UNDERSCORE) ? 1 : 0;
    out->strikeOut = (fm.selection & winsys::FATTR_SEL_STRIKEOUT) ? 1 : 0;
    // A proportional font of family class 2 gives 0x21, a fixed-pitch one 0x20.
    out->pitchAndFamily = uint8_t((fm.familyClass << 4) + (fm.fixedPitch ? 0 : 1));
}

int32_t GetFontLeading(PaintContext* c) {
    winsys::FontMetrics fm;
    winsys::QueryFontMetrics(c->state->ps, &fm);
    // One pixel of internal leading is left out, but the result never drops below the external
    // part: internal 3 and external 1 give 3, internal 0 and external 1 give 1.
    return (fm.internalLeading > 0 ? fm.internalLeading - 1 : 0) + fm.externalLeading;
}

int GetCharWidthTable(PaintContext* c, int32_t widths[256]) {
    // If the table can't be read in one call, each of the 256 codes is measured as a one-character
    // string; the answer is 1 either way.
    if (!winsys::QueryWidthTable(c->state->ps, 0, 256, widths)) {
        for (int i = 0; i < 256; ++i) {
            char ch = char(i);
            widths[i] = GetTextWidth(c, &ch, 1);
        }
    }
    return 1;
}

int32_t GetKerningPairCount(PaintContext* c) {
    winsys::FontMetrics fm;
    winsys::QueryFontMetrics(c->state->ps, &fm);
    return fm.kerningPairs;
}

}  // namespace desktop
