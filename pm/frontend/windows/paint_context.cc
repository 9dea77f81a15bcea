// Obtaining presentation spaces, the drawing state, and the pen and brush records.
#include "pm/frontend/windows/paint_context.h"

#include "pm/frontend/windows/colors.h"
#include "pm/frontend/windows/screen_metrics.h"
#include "pm/frontend/windows/window_classes.h"
#include "winsys/input.h"
#include "winsys/pm_constants.h"
#include "winsys/window.h"

// Finds the drawing state a window keeps for itself, or null when it has none and the caller must
// use the state inside its PaintContext. The flag word has to be 1 before the pointer word is
// trusted to hold a state.
PaintState* PrivateStateOf(pm::Hwnd window) {
    if (window == pm::kDesktop || !LayerWordOffset) return nullptr;
    if (GetWindowWord32(window, LayerWordOffset + kPrivateFlagWord) != 1) return nullptr;
    return reinterpret_cast<PaintState*>(
        pm::GetWindowPtr(window, LayerWordOffset + kPrivateStateWord));
}

namespace {

int32_t WindowHeight(pm::Hwnd window) {
    pm::Rect r;
    return pm::QueryWindowRect(window, &r) ? r.Height() : 0;
}

// The defaults of a fresh state, applied to the space when there is one.
void ApplyDefaults(PaintContext* c) {
    PaintState* s = c->state;
    s->textColor = 0;
    s->backColor = 0xFFFFFF;
    s->backgroundMode = kBackgroundOpaque;
    // Stored ahead of the setter calls below, because SetBackgroundMode derives the line and area
    // background mix from it.
    s->rop = 13;
    s->font = pm::FontAttrs{};
    s->font.match =
        ScreenMetrics.defaultMatch ? ScreenMetrics.defaultMatch : pm::kMatchSystemProportional;
    PenRecord pen;
    MakePen(&pen, kPenSolid, 1, 0);
    pen.flag = 1;
    BrushRecord empty;  // colour 0, box 2, mix 11, flag 0, solid
    // With a space, the setters fill both the record and the space. Without one, pen and brush are
    // only recorded, and the other fields were already filled above.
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

// Measures the font now selected in the space, so it belongs after a font change. Without a space,
// or when the query fails, the earlier value stays.
void RefreshAscender(PaintState* s) {
    pm::FontMetrics fm;
    if (s->ps && pm::QueryFontMetrics(s->ps, &fm)) s->maxAscender = fm.maxAscender;
}

// Mirrors a pixel row, hence the - 1: on 768 rows, 0 becomes 767 and 767 becomes 0. Applying it
// twice gives the row back.
int32_t FlipScreenY(int32_t y) {
    return pm::QuerySysValue(pm::SV_CYSCREEN) - y - 1;
}

pm::LineType PenStyleToLineType(int32_t style) {
    switch (style) {
        case 1:
            return pm::LineType::kAlternate;
        case 2:
            return pm::LineType::kDot;
        case 3:
            return pm::LineType::kDashDot;
        case 4:
            return pm::LineType::kDashDoubleDot;
        case 5:
            return pm::LineType::kInvisible;
        default:
            return pm::LineType::kSolid;
    }
}

pm::Mix RasterOpToMix(int32_t rop) {
    using pm::Mix;
    // Indexed directly by the operation code 1 to 16; entry 0 is a filler that the range test
    // below never reads. Code 13, the default of a fresh state, gives kOverpaint, as does a code
    // out of range.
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

pm::Hps GetWindowPS(PaintContext* c, pm::Hwnd window) {
    // A window with its own state gets its space back as it was left, with no defaults applied.
    // Only the height is read again, as the window may have been resized since, and flipping y
    // depends on it.
    if (PaintState* s = PrivateStateOf(window)) {
        c->privateFlag = 1;
        c->state = s;
        s->height = WindowHeight(window);
        return s->ps;
    }
    c->privateFlag = 0;
    c->state = &c->own;
    pm::Hps ps = window == pm::kDesktop ? pm::GetScreenPS() : pm::GetPS(window);
    if (!ps) return 0;
    SetUpPS(c, ps, window, false);
    return ps;
}

// Skips the lookup of a private state, so even a window that has one gets a temporary space with
// default settings here. Pair it with ReleasePS.
pm::Hps GetCachedPS(PaintContext* c, pm::Hwnd window) {
    c->privateFlag = 0;
    c->state = &c->own;
    pm::Hps ps = pm::GetPS(window);
    if (!ps) return 0;
    SetUpPS(c, ps, window, false);
    return ps;
}

// Pair with EndPaintPS on the same context and window. A private space does not go through
// BeginPaint, so the clipping to the update area that BeginPaint would do is done by hand; another
// window gets a space from BeginPaint, set to defaults.
pm::Hps BeginPaintPS(PaintContext* c, pm::Hwnd window, pm::Rect* update) {
    pm::Rect r;  // bottom-up
    pm::Hps ps;
    if (PaintState* s = PrivateStateOf(window)) {
        c->privateFlag = 1;
        c->state = s;
        s->height = WindowHeight(window);
        // With nothing to update the rectangle is empty, and so is the clip region made from it.
        if (!pm::QueryUpdateRect(window, &r)) r = {};
        pm::Hrgn paintClip = pm::CreateRegion(s->ps, &r, 1);
        pm::Hrgn old = 0;
        // The space holds the new region from here until EndPaintPS takes it off. The region it
        // held before comes back in `old` and must be destroyed, or it would leak.
        pm::SetClipRegion(s->ps, paintClip, &old);
        if (old) pm::DestroyRegion(old);
        ps = s->ps;
    } else {
        c->privateFlag = 0;
        c->state = &c->own;
        ps = pm::BeginPaint(window, 0, &r);
        if (!ps) return 0;
        SetUpPS(c, ps, window, false);
    }
    if (update) {
        // Flips the rectangle: in a window 200 high, an update area from bottom 50 to top 180 is
        // reported as top 20, bottom 150.
        int32_t h = c->state->height;
        *update = {r.left, h - r.top, r.right, h - r.bottom};  // top-down: left, top, right, bottom
    }
    return ps;
}

bool EndPaintPS(PaintContext* c, pm::Hwnd window) {
    if (c->privateFlag) {
        PaintState* s = c->state;
        // Without BeginPaint nothing has marked the window as painted, and paint messages would
        // keep coming. The null rectangle validates the whole window.
        pm::ValidateRect(window, nullptr, false);
        pm::Hrgn old = 0;
        // Setting no region lifts the clipping and hands back the one from BeginPaintPS, which is
        // destroyed here.
        pm::SetClipRegion(s->ps, 0, &old);
        if (old) pm::DestroyRegion(old);
        return true;
    }
    return pm::EndPaint(c->state->ps);
}

bool ReleasePS(PaintContext* c) {
    // A private space stays with its window until DestroyPrivatePS, so there is nothing to give
    // back.
    if (c->privateFlag) return true;
    // The id -1 deletes all the font ids set in this space, so that none remain in it when it is
    // given back.
    pm::DeleteSetId(c->state->ps, -1);
    return pm::ReleasePS(c->state->ps);
}

// Has three cases: a temporary space gets the defaults; a private one without a space gets a new
// space and the defaults; a private one with a space has its recorded state sent to it again. The
// state pointer must be set or null; null selects the context's own state.
void SetUpPS(PaintContext* c, pm::Hps ps, pm::Hwnd window, bool privateSpace) {
    if (!c->state) c->state = &c->own;
    PaintState* s = c->state;
    bool fresh = false;
    if (privateSpace && !ps) {
        ps = pm::CreateWindowPS(window);
        c->privateFlag = 1;
        fresh = true;
    }
    s->ps = ps;
    if (ps) {
        int32_t w = 0, h = 0;
        if (window) {
            h = WindowHeight(window);
        } else {
            // With no window to measure, the height comes from the size of the space itself.
            pm::QueryPSSize(ps, &w, &h);
        }
        s->height = h;
        // Must precede the colour setters: they pass RGB values, which the space would otherwise
        // take as colour table indexes.
        pm::SetRgbMode(ps, true);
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
        // Text is drawn with overpaint whatever the raster operation is; SetDrawMixMode likewise
        // changes only lines and areas.
        pm::CharBundle cb = pm::QueryCharBundle(ps);
        cb.mix = pm::Mix::kOverpaint;
        pm::SetCharBundle(ps, cb);
    }
}

void DestroyPrivatePS(PaintState* state) {
    if (state->ps) pm::DestroyPS(state->ps);
    // Zero marks the state as having no space: the setters then only record values, and a second
    // call destroys nothing.
    state->ps = 0;
}

// ---- Drawing state
// --------------------------------------------------------------------------------

uint32_t SetTextColorRef(PaintContext* c, uint32_t color) {
    PaintState* s = c->state;
    uint32_t old = s->textColor;
    s->textColor = color;
    if (s->ps) {
        pm::CharBundle cb = pm::QueryCharBundle(s->ps);
        cb.color = int32_t(ColorRefToRgb(color));
        pm::SetCharBundle(s->ps, cb);
    }
    return old;
}

uint32_t SetBackColorRef(PaintContext* c, uint32_t color) {
    PaintState* s = c->state;
    uint32_t old = s->backColor;
    s->backColor = color;
    if (s->ps) pm::SetBackColor(s->ps, int32_t(ColorRefToRgb(color)));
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
        pm::CharBundle cb = pm::QueryCharBundle(s->ps);
        // Text background is either fully painted or left alone; unlike that of lines and areas,
        // it does not depend on the raster operation.
        cb.backMix = opaque ? pm::Mix::kOverpaint : pm::Mix::kLeaveAlone;
        pm::SetCharBundle(s->ps, cb);
        pm::Mix back = opaque ? RasterOpToMix(s->rop) : pm::Mix::kLeaveAlone;
        pm::LineBundle lb = pm::QueryLineBundle(s->ps);
        lb.backMix = back;
        pm::SetLineBundle(s->ps, lb);
        pm::AreaBundle ab = pm::QueryAreaBundle(s->ps);
        ab.backMix = back;
        pm::SetAreaBundle(s->ps, ab);
    }
    return old;
}

uint8_t SetDrawMixMode(PaintContext* c, uint8_t rop) {
    PaintState* s = c->state;
    uint8_t old = s->rop;
    s->rop = rop;
    if (s->ps) {
        pm::Mix mix = RasterOpToMix(rop);
        pm::AreaBundle ab = pm::QueryAreaBundle(s->ps);
        // A brush marked leave-alone must go on filling nothing when the raster operation changes.
        // The new operation is still recorded, and SelectBrushRecord applies it once a normal
        // brush is chosen.
        if (s->brush.mix != kBrushMixLeaveAlone) ab.mix = mix;
        ab.backMix = mix;
        pm::SetAreaBundle(s->ps, ab);
        pm::LineBundle lb = pm::QueryLineBundle(s->ps);
        lb.mix = mix;
        lb.backMix = mix;
        pm::SetLineBundle(s->ps, lb);
    }
    return old;
}

PenRecord SelectPenRecord(PaintContext* c, const PenRecord& pen) {
    PaintState* s = c->state;
    PenRecord old = s->pen;
    s->pen = pen;
    if (s->ps) {
        pm::LineBundle lb = pm::QueryLineBundle(s->ps);
        lb.color = int32_t(ColorRefToRgb(pen.color));
        lb.geomWidth = pen.width;
        lb.type = PenStyleToLineType(pen.style);
        pm::SetLineBundle(s->ps, lb);
    }
    return old;
}

namespace {
pm::Pattern BrushPattern(uint8_t style) {
    switch (style) {
        case 0:
            return pm::Pattern::kHorizontal;
        case 1:
            return pm::Pattern::kVertical;
        case 2:
            return pm::Pattern::kDiagonal2;
        case 3:
            return pm::Pattern::kDiagonal1;
        case kBrushHalftone:
            return pm::Pattern::kHalftone;
        // Styles not listed fill solid.
        default:
            return pm::Pattern::kSolid;
    }
}
}  // namespace

BrushRecord SelectBrushRecord(PaintContext* c, const BrushRecord& brush) {
    PaintState* s = c->state;
    BrushRecord old = s->brush;
    s->brush = brush;
    if (s->ps) {
        pm::AreaBundle ab = pm::QueryAreaBundle(s->ps);
        ab.color = int32_t(ColorRefToRgb(brush.color));
        // Worked out anew from the recorded operation, so a normal brush chosen after a
        // leave-alone one fills again, with the operation set meanwhile.
        ab.mix = brush.mix == kBrushMixLeaveAlone ? pm::Mix::kLeaveAlone : RasterOpToMix(s->rop);
        ab.pattern = brush.style == kBrushSolid ? pm::Pattern::kSolid : BrushPattern(brush.style);
        pm::SetAreaBundle(s->ps, ab);
    }
    return old;
}

// ---- Record makers
// --------------------------------------------------------------------------------

PenRecord* MakePen(PenRecord* pen, int32_t style, int32_t width, uint32_t color) {
    pen->style = style;
    pen->width = width;
    pen->color = color;
    // The flag is 1 only for the style kPenNone. ApplyDefaults overrides it to 1 for its solid
    // pen.
    pen->flag = style == kPenNone ? 1 : 0;
    return pen;
}

PenRecord* MakeStockPen(PenRecord* pen, int32_t code) {
    pen->width = 1;
    // Code 6 is white and 7 black. The record for 7 has the same style, width, colour and flag as
    // the default pen in ApplyDefaults. Other codes give an invisible pen.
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
    brush->flag = 1;
    return brush;
}

// Codes 0 to 4 give solid colours: white, the system's button colour, two greys and black. Code 1
// takes the system colour at the time of the call, so a record made earlier does not follow a
// later colour change.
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
            brush->color = GetSysColorRef(pm::SYSCLR_BUTTONMIDDLE);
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
            // No colour is set on this path, for 5 or for an unknown code: the record keeps the
            // one it came with.
            if (code == 5) {  // hollow: outlines only
                brush->flag = 0;
                brush->box = kBoxOutlineOnly;
            }
            break;
    }
    return brush;
}
