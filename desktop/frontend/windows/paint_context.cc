// Obtaining presentation spaces, the drawing state, and the pen and brush records.
#include "desktop/frontend/windows/paint_context.h"

#include "desktop/frontend/windows/colors.h"
#include "desktop/frontend/windows/screen_metrics.h"
#include "desktop/frontend/windows/window_classes.h"
#include "winsys/base/constants.h"
#include "winsys/core/input.h"
#include "winsys/core/window.h"

namespace desktop {

// A window has a private state when its class words are set up (a nonzero layer offset) and the
// flag word there holds 1; the state's address is then read from the neighbouring word. The
// pointer refers to the shared state itself, so changes made through it last until the next paint.
PaintState* PrivateStateOf(winsys::Hwnd window) {
    if (window == winsys::kDesktop || !g_window_words.layer_offset) return nullptr;
    if (GetWindowWord32(window, g_window_words.layer_offset + kPrivateFlagWord) != 1)
        return nullptr;
    return reinterpret_cast<PaintState*>(
        winsys::GetWindowPtr(window, g_window_words.layer_offset + kPrivateStateWord));
}

namespace {

// Answers 0 when the rectangle can't be read, which makes later y conversions count from 0.
int32_t WindowHeight(winsys::Hwnd window) {
    winsys::Rect r;
    return winsys::QueryWindowRect(window, &r) ? r.Height() : 0;
}

// The defaults of a fresh state, applied to the space when there is one.
void ApplyDefaults(PaintContext* c) {
    // The fields are filled before the setters run, because the setters read each other's fields:
    // SetBackgroundMode takes the line and area back mix from `rop`, and SetDrawMixMode looks at
    // the brush's mix. Without a space the setters would have nothing to update, so the pen and
    // brush are simply stored.
    PaintState* s = c->state;
    s->textColor = 0;
    s->backColor = 0xFFFFFF;
    s->backgroundMode = kBackgroundOpaque;
    s->rop = 13;
    s->font = winsys::FontAttrs{};
    s->font.match = g_screen_metrics.defaultMatch ? g_screen_metrics.defaultMatch
                                                  : winsys::kMatchSystemProportional;
    PenRecord pen;
    MakePen(&pen, kPenSolid, 1, 0);
    // MakePen leaves 0 here for a solid pen; the default pen carries 1, as the black pen of
    // MakeStockPen does.
    pen.flag = 1;
    BrushRecord empty;  // color 0, box 2, mix 11, flag 0, solid
    if (s->ps) {
        SetBackgroundMode(c, kBackgroundOpaque);
        SetBackColorRef(c, 0xFFFFFF);
        SetTextColorRef(c, 0);
        SetDrawMixMode(c, 13);
        SelectPenRecord(c, pen);
        // The empty brush goes to the space too, so that area fills of a fresh context leave
        // the surface alone.
        SelectBrushRecord(c, empty);
    } else {
        s->pen = pen;
        s->brush = empty;
    }
    RefreshAscender(s);
}

}  // namespace

// Keeps the previous value when there is no space or the query fails. DrawTextAt subtracts this
// ascender to get from the top of a character cell to its baseline, so a stale value shifts the
// text vertically.
void RefreshAscender(PaintState* s) {
    winsys::FontMetrics fm;
    if (s->ps && winsys::QueryFontMetrics(s->ps, &fm)) s->maxAscender = fm.maxAscender;
}

// On a screen 768 pixels high, 0 becomes 767 and 767 becomes 0; applying it twice gives the first
// value back.
int32_t FlipScreenY(int32_t y) {
    return winsys::QuerySysValue(winsys::SV_CYSCREEN) - y - 1;
}

// kPenSolid and kPenInsideFrame both reach the default: an inside-frame pen differs in where the
// drawing code places its outline, not in its line type.
winsys::LineType PenStyleToLineType(int32_t style) {
    switch (style) {
        case 1:
            return winsys::LineType::kAlternate;
        case 2:
            return winsys::LineType::kDot;
        case 3:
            return winsys::LineType::kDashDot;
        case 4:
            return winsys::LineType::kDashDoubleDot;
        case 5:
            return winsys::LineType::kInvisible;
        default:
            return winsys::LineType::kSolid;
    }
}

// The codes count from 1, so slot 0 is filler that the range test keeps out of reach. For example,
// 7 gives kXor, 11 kLeaveAlone and 13 kOverpaint; a code outside 1..16 also overpaints.
winsys::Mix RasterOpToMix(int32_t rop) {
    using winsys::Mix;
    static constexpr Mix kMixes[17] = {
        Mix::kOverpaint,  Mix::kZero,       Mix::kNotMergeSrc, Mix::kSubtract,   Mix::kNotCopySrc,
        Mix::kMaskSrcNot, Mix::kInvert,     Mix::kXor,         Mix::kNotMaskSrc, Mix::kAnd,
        Mix::kNotXorSrc,  Mix::kLeaveAlone, Mix::kMergeNotSrc, Mix::kOverpaint,  Mix::kMergeSrcNot,
        Mix::kOr,         Mix::kOne,
    };
    return rop >= 1 && rop <= 16 ? kMixes[rop] : Mix::kOverpaint;
}

// ---- Obtaining and releasing
// ----------------------------------------------------------------------

winsys::Hps GetWindowPS(PaintContext* c, winsys::Hwnd window) {
    // A private space keeps its attributes from the last use. Just the height is read again, since
    // the window may have been resized and FlipY depends on it.
    if (PaintState* s = PrivateStateOf(window)) {
        c->privateFlag = 1;
        c->state = s;
        s->height = WindowHeight(window);
        return s->ps;
    }
    c->privateFlag = 0;
    c->state = &c->own;
    winsys::Hps ps = window == winsys::kDesktop ? winsys::GetScreenPS() : winsys::GetPS(window);
    if (!ps) return 0;
    SetUpPS(c, ps, window, false);
    return ps;
}

// Doesn't look for a private state: the context works on its own state with fresh defaults, even
// for a window that has a private space.
winsys::Hps GetCachedPS(PaintContext* c, winsys::Hwnd window) {
    c->privateFlag = 0;
    c->state = &c->own;
    winsys::Hps ps = winsys::GetPS(window);
    if (!ps) return 0;
    SetUpPS(c, ps, window, false);
    return ps;
}

winsys::Hps BeginPaintPS(PaintContext* c, winsys::Hwnd window, winsys::Rect* update) {
    winsys::Rect r;  // bottom-up
    winsys::Hps ps;
    if (PaintState* s = PrivateStateOf(window)) {
        c->privateFlag = 1;
        c->state = s;
        s->height = WindowHeight(window);
        // Without an update rectangle the clip region is built from an empty one, instead of from
        // an uninitialised `r`.
        if (!winsys::QueryUpdateRect(window, &r)) r = {};
        winsys::Hrgn paintClip = winsys::CreateRegion(s->ps, &r, 1);
        winsys::Hrgn old = 0;
        // This branch doesn't call the system's BeginPaint, so the clip to the update area is set
        // by hand. The region it replaces comes back in `old` and has to be destroyed here, or it
        // would leak.
        winsys::SetClipRegion(s->ps, paintClip, &old);
        if (old) winsys::DestroyRegion(old);
        ps = s->ps;
    } else {
        c->privateFlag = 0;
        c->state = &c->own;
        ps = winsys::BeginPaint(window, 0, &r);
        if (!ps) return 0;
        SetUpPS(c, ps, window, false);
    }
    if (update) {
        // Both branches have set the height by now. With h = 100, an update area from 10 up to 40
        // becomes top 60 and bottom 90. The values are stored in top-down order in a bottom-up
        // Rect, so the top edge sits in its second member.
        int32_t h = c->state->height;
        *update = {r.left, h - r.top, r.right, h - r.bottom};  // top-down: left, top, right, bottom
    }
    return ps;
}

bool EndPaintPS(PaintContext* c, winsys::Hwnd window) {
    // The counterpart of the private branch of BeginPaintPS: the window is validated by hand, and
    // taking the clip region off the space returns the one made there, which is then destroyed.
    // The space itself stays with the window.
    if (c->privateFlag) {
        PaintState* s = c->state;
        winsys::ValidateRect(window, nullptr, false);
        winsys::Hrgn old = 0;
        winsys::SetClipRegion(s->ps, 0, &old);
        if (old) winsys::DestroyRegion(old);
        return true;
    }
    return winsys::EndPaint(c->state->ps);
}

bool ReleasePS(PaintContext* c) {
    // A private space outlives the drawing job, so nothing is given back.
    if (c->privateFlag) return true;
    // The set ids go first, while the space is still held; the handle must not be used after the
    // release.
    winsys::DeleteSetId(c->state->ps, -1);
    return winsys::ReleasePS(c->state->ps);
}

// Three cases meet here. A private space without a handle is created and gets the defaults; a
// private space with a handle gets its stored state applied again; another space gets the defaults
// and clears the private flag. If creation fails, `ps` stays 0 and the defaults are kept in the
// state alone.
void SetUpPS(PaintContext* c, winsys::Hps ps, winsys::Hwnd window, bool privateSpace) {
    if (!c->state) c->state = &c->own;
    PaintState* s = c->state;
    bool fresh = false;
    if (privateSpace && !ps) {
        ps = winsys::CreateWindowPS(window);
        c->privateFlag = 1;
        fresh = true;
    }
    // Has to come before the setters below, which leave the space untouched while this field is 0.
    s->ps = ps;
    if (ps) {
        int32_t w = 0, h = 0;
        if (window) {
            h = WindowHeight(window);
        } else {
            winsys::QueryPSSize(ps, &w, &h);
        }
        s->height = h;
        // The setters pass RGB values as colors, so the space must be in RGB mode before the first
        // of them runs.
        winsys::SetRgbMode(ps, true);
    }
    if (privateSpace && ps && !fresh) {
        // A private space keeps its state: give all of it to the space again.
        SetBackgroundMode(c, s->backgroundMode);
        SetTextColorRef(c, s->textColor);
        SetBackColorRef(c, s->backColor);
        SelectLogicalFont(c, s->font, -1);
        SetDrawMixMode(c, s->rop);
        SelectPenRecord(c, s->pen);
        SelectBrushRecord(c, s->brush);
    } else {
        ApplyDefaults(c);
        if (!privateSpace) c->privateFlag = 0;
    }
    if (ps) {
        // Characters overpaint whatever the raster operation is: SetDrawMixMode changes the area
        // and line bundles but not this one.
        winsys::CharBundle cb = winsys::QueryCharBundle(ps);
        cb.mix = winsys::Mix::kOverpaint;
        winsys::SetCharBundle(ps, cb);
    }
}

void DestroyPrivatePS(PaintState* state) {
    if (state->ps) winsys::DestroyPS(state->ps);
    // Cleared so that a second call does nothing and the setters no longer touch the destroyed
    // space.
    state->ps = 0;
}

// ---- Drawing state
// --------------------------------------------------------------------------------

uint32_t SetTextColorRef(PaintContext* c, uint32_t color) {
    PaintState* s = c->state;
    uint32_t old = s->textColor;
    s->textColor = color;
    if (s->ps) {
        // The bundle is read, changed in one member and written back, which keeps the other
        // character attributes. The color changes its byte order on the way: red is 0x0000FF as a
        // COLORREF and 0xFF0000 as RGB.
        winsys::CharBundle cb = winsys::QueryCharBundle(s->ps);
        cb.color = int32_t(ColorRefToRgb(color));
        winsys::SetCharBundle(s->ps, cb);
    }
    return old;
}

uint32_t SetBackColorRef(PaintContext* c, uint32_t color) {
    PaintState* s = c->state;
    uint32_t old = s->backColor;
    s->backColor = color;
    if (s->ps) winsys::SetBackColor(s->ps, int32_t(ColorRefToRgb(color)));
    return old;
}

// Mode 1 lets the background show through, mode 2 paints it: the character back mix follows
// the mode, and lines and areas paint their background with the raster operation's mix.
int16_t SetBackgroundMode(PaintContext* c, int16_t mode) {
    PaintState* s = c->state;
    int16_t old = s->backgroundMode;
    s->backgroundMode = mode;
    if (s->ps) {
        bool opaque = mode == kBackgroundOpaque;
        winsys::CharBundle cb = winsys::QueryCharBundle(s->ps);
        cb.backMix = opaque ? winsys::Mix::kOverpaint : winsys::Mix::kLeaveAlone;
        winsys::SetCharBundle(s->ps, cb);
        // With raster operation 7 and an opaque background, lines and areas get a kXor back mix
        // while characters still overpaint theirs.
        winsys::Mix back = opaque ? RasterOpToMix(s->rop) : winsys::Mix::kLeaveAlone;
        winsys::LineBundle lb = winsys::QueryLineBundle(s->ps);
        lb.backMix = back;
        winsys::SetLineBundle(s->ps, lb);
        winsys::AreaBundle ab = winsys::QueryAreaBundle(s->ps);
        ab.backMix = back;
        winsys::SetAreaBundle(s->ps, ab);
    }
    return old;
}

// Sets the back mix of lines and areas as well, so the later of this call and SetBackgroundMode
// decides it.
uint8_t SetDrawMixMode(PaintContext* c, uint8_t rop) {
    PaintState* s = c->state;
    uint8_t old = s->rop;
    s->rop = rop;
    if (s->ps) {
        winsys::Mix mix = RasterOpToMix(rop);
        winsys::AreaBundle ab = winsys::QueryAreaBundle(s->ps);
        // A brush with the leave-alone mix must stay without effect, so a new raster operation
        // doesn't replace its area mix.
        if (s->brush.mix != kBrushMixLeaveAlone) ab.mix = mix;
        ab.backMix = mix;
        winsys::SetAreaBundle(s->ps, ab);
        winsys::LineBundle lb = winsys::QueryLineBundle(s->ps);
        lb.mix = mix;
        lb.backMix = mix;
        winsys::SetLineBundle(s->ps, lb);
    }
    return old;
}

// The width goes to the geometric width, which counts when a path is stroked; kPenNone becomes an
// invisible line type. The old record is returned whole, so passing it back restores the pen.
PenRecord SelectPenRecord(PaintContext* c, const PenRecord& pen) {
    PaintState* s = c->state;
    PenRecord old = s->pen;
    s->pen = pen;
    if (s->ps) {
        winsys::LineBundle lb = winsys::QueryLineBundle(s->ps);
        lb.color = int32_t(ColorRefToRgb(pen.color));
        lb.geomWidth = pen.width;
        lb.type = PenStyleToLineType(pen.style);
        winsys::SetLineBundle(s->ps, lb);
    }
    return old;
}

namespace {
// Styles 2 and 3 map to the diagonal patterns in reverse number order. Unlisted values come out
// solid.
winsys::Pattern BrushPattern(uint8_t style) {
    switch (style) {
        case 0:
            return winsys::Pattern::kHorizontal;
        case 1:
            return winsys::Pattern::kVertical;
        case 2:
            return winsys::Pattern::kDiagonal2;
        case 3:
            return winsys::Pattern::kDiagonal1;
        case kBrushHalftone:
            return winsys::Pattern::kHalftone;
        default:
            return winsys::Pattern::kSolid;
    }
}
}  // namespace

// The area mix comes from the raster operation in force, unless the brush leaves the surface
// alone. `box` and `flag` aren't sent to the space; DrawRectangle and the polygon code read them
// from the state to decide whether to fill.
BrushRecord SelectBrushRecord(PaintContext* c, const BrushRecord& brush) {
    PaintState* s = c->state;
    BrushRecord old = s->brush;
    s->brush = brush;
    if (s->ps) {
        winsys::AreaBundle ab = winsys::QueryAreaBundle(s->ps);
        ab.color = int32_t(ColorRefToRgb(brush.color));
        ab.mix =
            brush.mix == kBrushMixLeaveAlone ? winsys::Mix::kLeaveAlone : RasterOpToMix(s->rop);
        ab.pattern =
            brush.style == kBrushSolid ? winsys::Pattern::kSolid : BrushPattern(brush.style);
        winsys::SetAreaBundle(s->ps, ab);
    }
    return old;
}

// ---- Record makers
// --------------------------------------------------------------------------------

PenRecord* MakePen(PenRecord* pen, int32_t style, int32_t width, uint32_t color) {
    pen->style = style;
    pen->width = width;
    pen->color = color;
    // The drawing code recognises an empty pen by its style, not by this flag.
    pen->flag = style == kPenNone ? 1 : 0;
    return pen;
}

PenRecord* MakeStockPen(PenRecord* pen, int32_t code) {
    pen->width = 1;
    if (code == 6 || code == 7) {
        pen->style = kPenSolid;
        pen->color = code == 6 ? 0xFFFFFF : 0;
        pen->flag = 1;
    } else {
        pen->style = kPenNone;
        pen->color = 0;
        pen->flag = 0;
    }
    return pen;
}

BrushRecord* MakeSolidBrush(BrushRecord* brush, uint32_t color) {
    return MakePatternBrush(brush, kBrushSolid, color);
}

BrushRecord* MakePatternBrush(BrushRecord* brush, uint8_t style, uint32_t color) {
    brush->color = color;
    brush->style = style;
    brush->box = kBoxOutlineAndFill;
    brush->mix = kBrushMixNormal;
    // Together with the normal mix this marks a brush that fills: its area mix follows the raster
    // operation, and shapes paint their interior.
    brush->flag = 1;
    return brush;
}

BrushRecord* MakeSystemColorBrush(BrushRecord* brush, int32_t code) {
    brush->style = kBrushSolid;
    brush->box = kBoxOutlineAndFill;
    brush->mix = kBrushMixNormal;
    brush->flag = 1;
    switch (code) {
        case 0:
            brush->color = 0xFFFFFF;
            break;
        case 1:
            // Read when the record is made, so a brush kept for longer doesn't follow a later
            // change of the system color.
            brush->color = GetSysColorRef(winsys::SYSCLR_BUTTONMIDDLE);
            break;
        case 2:
            brush->color = 0x808080;
            break;
        case 3:
            brush->color = 0x404040;
            break;
        case 4:
            brush->color = 0;
            break;
        default:
            // The color isn't set here, so the record keeps the one it came with. Code 5 also
            // clears the flag, which stops shapes from filling; a code outside 0..5 still gives a
            // filling brush in the record's old color.
            if (code == 5) {  // hollow: outlines only
                brush->flag = 0;
                brush->box = kBoxOutlineOnly;
            }
            break;
    }
    return brush;
}

}  // namespace desktop
