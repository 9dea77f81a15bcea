/*
 * Keeps the drawing spaces of the session and draws lines, boxes, paths, rectangles and bitmaps
 * through them. A drawing call looks up its space by handle, builds a mask no larger than ReachOf
 * allows and hands it with a Paint to Render; bitmap transfers write the pixels themselves.
 * TargetOf answers where a space draws, from a cache that holds until clipVersion or the session's
 * treeGeneration changes, so a change to the clip, the paint region or the selected bitmap must
 * raise clipVersion. Coordinates are relative to the target's origin, with y growing upwards.
 */
#include "winsys/core/pres_space.h"

#include <algorithm>
#include <cmath>

#include "winsys/core/font.h"
#include "winsys/core/input.h"
#include "winsys/core/pres_space_internal.h"
#include "winsys/core/window.h"

namespace winsys {

namespace {

// Colours of the indexes 0 to 15 as 0xRRGGBB; index 1 is 0x0000FF, blue.
constexpr uint32_t kIndexColors[16] = {
    0xFFFFFF, 0x0000FF, 0xFF0000, 0xFF00FF, 0x00FF00, 0x00FFFF, 0xFFFF00, 0x000000,
    0x808080, 0x000080, 0x800000, 0x800080, 0x008000, 0x008080, 0x808000, 0xCCCCCC,
};

// The session owns the space and callers hold only its number. `cached` marks a space that
// ReleasePS, EndPaint or the end of its window frees; the others wait for DestroyPS.
Hps NewSpace(PresSpace::Kind kind, Hwnd hwnd, bool cached) {
    Session& s = S();
    auto ps = std::make_unique<PresSpace>();
    ps->kind = kind;
    ps->hwnd = hwnd;
    ps->cached = cached;
    ResetAttributes(*ps);
    Hps h = s.nextSpace++;
    s.spaces[h] = std::move(ps);
    return h;
}

void FreeSpace(Hps hps) {
    Session& s = S();
    auto it = s.spaces.find(hps);
    if (it == s.spaces.end()) return;
    // A selected clip region belongs to the space and goes with it. A selected bitmap does not: it
    // stays in the session.
    if (it->second->clip) s.regions.erase(it->second->clip);
    s.spaces.erase(it);
}

// The four corners of a segment widened to `w` pixels, each end pushed out by half a pixel.
void SegmentQuad(Point a, Point b, int32_t w, double qx[4], double qy[4]) {
    double dx = b.x - a.x, dy = b.y - a.y;
    double len = std::hypot(dx, dy);
    // A segment of no length has no direction; taking it as pointing right gives a mark one pixel
    // long and w high.
    double ux = len > 0 ? dx / len : 1, uy = len > 0 ? dy / len : 0;
    double half = w / 2.0;
    // For (10,5) to (20,5) with w 4 the quad reaches from x 9.5 to 20.5 and from y 3 to 7.
    double ax = a.x - ux * 0.5, ay = a.y - uy * 0.5, bx = b.x + ux * 0.5, by = b.y + uy * 0.5;
    double nx = -uy * half, ny = ux * half;
    qx[0] = ax + nx;
    qy[0] = ay + ny;
    qx[1] = bx + nx;
    qy[1] = by + ny;
    qx[2] = bx - nx;
    qy[2] = by - ny;
    qx[3] = ax - nx;
    qy[3] = ay - ny;
}

}  // namespace

// The pointer belongs to the session and is good until the space is freed. Unknown handles and
// calls before initialization give null.
PresSpace* FindSpace(Hps hps) {
    if (!IsInitialized()) return nullptr;
    auto it = S().spaces.find(hps);
    return it == S().spaces.end() ? nullptr : it->second.get();
}

// Leaves the kind, window, bitmap and clip alone, so the cached target stays valid and clipVersion
// need not change.
void ResetAttributes(PresSpace& ps) {
    ps.rgb = false;
    ps.line = LineBundle{};
    ps.area = AreaBundle{};
    ps.chr = CharBundle{};
    ps.current = {};
    ps.lineStep = 0;
    ps.inPath = false;
    ps.path.clear();
    ps.fonts.clear();
    ps.charSet = 0;
}

void ReleaseSpacesOf(Hwnd hwnd) {
    Session& s = S();
    // Collected first, because erasing from the table inside the loop would break the iteration.
    std::vector<Hps> dead;
    for (auto& [h, ps] : s.spaces) {
        if (ps->hwnd != hwnd || ps->kind != PresSpace::Kind::kWindow) continue;
        if (ps->cached)
            dead.push_back(h);
        else
            ps->hwnd = 0;  // the owner destroys it; it draws nowhere meanwhile
    }
    for (Hps h : dead) FreeSpace(h);
}

namespace {
Target ComputeTarget(const PresSpace& ps);
}  // namespace

// The reference holds until a later call rebuilds the target or the space is freed, so don't keep
// it across a change of clip, bitmap or windows.
const Target& TargetOf(const PresSpace& ps) {
    uint64_t tree = S().treeGeneration;
    if (!ps.cachedTarget || ps.cachedVersion != ps.clipVersion || ps.cachedTree != tree) {
        ps.cachedTarget = std::make_shared<const Target>(ComputeTarget(ps));
        ps.cachedVersion = ps.clipVersion;
        ps.cachedTree = tree;
    }
    return *ps.cachedTarget;
}

namespace {
// Works out the surface, origin and clip from scratch. A target without a surface means that the
// space draws nowhere, as when its window or bitmap is gone.
Target ComputeTarget(const PresSpace& ps) {
    Target t;
    Session& s = S();
    switch (ps.kind) {
        case PresSpace::Kind::kScreen:
            t.surface = &s.desktop;
            t.clip = Region(s.desktop.Bounds());
            break;
        case PresSpace::Kind::kMemory: {
            auto it = s.bitmaps.find(ps.bitmap);
            if (it == s.bitmaps.end()) return {};
            t.surface = it->second.get();
            t.clip = Region(t.surface->Bounds());
            break;
        }
        case PresSpace::Kind::kWindow: {
            WindowRec* w = FindWindow(ps.hwnd);
            if (!w) return {};
            t.surface = &s.desktop;
            Rect r = DesktopRectOf(*w);
            // The window's lower left corner is (0,0) of the space: with the window at (100,50),
            // the point (3,4) is desktop pixel (103,54).
            t.origin = {r.left, r.bottom};
            bool clipChildren = ps.hwnd == kDesktop || (w->style & WS_CLIPCHILDREN);
            t.clip = VisibleRegion(ps.hwnd, clipChildren);
            Hwnd top = TopLevelOf(ps.hwnd);
            // The region within the layer is asked for separately, as it differs from what shows
            // on the desktop. Without keepLayers it stays empty and no layer is used.
            Region inLayer = s.keepLayers ? VisibleRegion(ps.hwnd, clipChildren, true) : Region();
            // A hidden window draws nowhere and needs no layer.
            Surface* layer = inLayer.Empty() ? nullptr : LayerOf(top);
            if (layer) {
                Rect at = DesktopRectOf(*FindWindow(top));
                t.layer.surface = layer;
                // shift places the layer on the desktop, origin places the window in the layer. A
                // top-level window at (100,50) with a child at (130,70) gives shift (100,50) and
                // origin (30,20) for the child.
                t.layer.shift = {at.left, at.bottom};
                t.layer.origin = {r.left - at.left, r.bottom - at.bottom};
                t.layer.clip = std::move(inLayer);
                t.layer.clip.Offset(-at.left, -at.bottom);
            }
            break;
        }
    }
    // The space's own limits, in space coordinates, cut every surface it draws on.
    Region limit;
    // Tells "no limit" from an empty limit: painting with an empty update region must draw
    // nothing, not everything.
    bool limited = false;
    if (ps.kind == PresSpace::Kind::kWindow && ps.painting) {
        limit = ps.paint;
        limited = true;
    }
    if (ps.clip) {
        auto it = s.regions.find(ps.clip);
        if (it != s.regions.end()) {
            if (limited)
                limit.Intersect(it->second);
            else
                limit = it->second;
            limited = true;
        }
    }
    if (limited) {
        // The target is itself a TargetSurface, so the desktop or bitmap and the layer take the
        // same path. Each gets its own copy of the limit, moved by its own origin.
        for (TargetSurface* d : {static_cast<TargetSurface*>(&t), static_cast<TargetSurface*>(&t.layer)}) {
            if (!d->surface) continue;
            Region c = limit;
            c.Offset(d->origin.x, d->origin.y);
            d->clip.Intersect(c);
        }
    }
    return t;
}
}  // namespace

// A bounding box in space coordinates that keeps masks small. It may hold pixels that the clip
// leaves out, so it does not replace the clip.
Rect ReachOf(const PresSpace& ps) {
    const Target& t = TargetOf(ps);
    Rect reach = t.clip.Bounds().Offset(-t.origin.x, -t.origin.y);
    if (!t.layer.surface) return reach;
    // The layer also holds what other windows cover and what lies off the desktop.
    Rect more = t.layer.clip.Bounds().Offset(-t.layer.origin.x, -t.layer.origin.y);
    // Joining an empty box by minimum and maximum would stretch the result to that box's
    // meaningless corners.
    if (reach.Empty()) return more;
    if (more.Empty()) return reach;
    return {std::min(reach.left, more.left), std::min(reach.bottom, more.bottom),
            std::max(reach.right, more.right), std::max(reach.top, more.top)};
}

// Right and top are exclusive, hence the 1 added to each point. The points (2,3) and (5,1) with
// pad 1 give left 1, bottom 0, right 7, top 5.
Rect BoundsOf(const Point* points, size_t count, int32_t pad) {
    if (count == 0) return {};
    Rect r{points[0].x, points[0].y, points[0].x + 1, points[0].y + 1};
    for (size_t i = 1; i < count; ++i) {
        r.left = std::min(r.left, points[i].x);
        r.bottom = std::min(r.bottom, points[i].y);
        r.right = std::max(r.right, points[i].x + 1);
        r.top = std::max(r.top, points[i].y + 1);
    }
    return {r.left - pad, r.bottom - pad, r.right + pad, r.top + pad};
}

uint32_t ResolveIndexColor(int32_t index) {
    if (index >= 0 && index < 16) return kIndexColors[index];
    switch (index) {
        case CLR_WHITE:
            return 0xFFFFFF;
        case CLR_BLACK:
            return 0x000000;
        case CLR_TRUE:
            return 0xFFFFFF;
        case CLR_FALSE:
            return 0x000000;
        default:
            break;
    }
    // The system colours take the numbers -50 to -10. Whatever matches nothing here ends as black.
    if (index >= -50 && index <= -10) return uint32_t(QuerySysColor(index));
    return 0;
}

namespace {
// An unknown space resolves as one in index mode.
uint32_t ResolveColorInMode(bool rgb, int32_t color, bool background) {
    // Tested before the other negative values, because the default depends on the role: white
    // behind, black in front.
    if (color == CLR_DEFAULT) return background ? 0xFFFFFF : 0x000000;
    // Negative numbers name colours even in RGB mode; only the others are read as 0xRRGGBB there.
    if (color < 0) return ResolveIndexColor(color);
    if (rgb) return uint32_t(color) & 0xFFFFFF;
    return ResolveIndexColor(color);
}
}  // namespace

uint32_t ResolveColor(const PresSpace& ps, int32_t color, bool background) {
    return ResolveColorInMode(ps.rgb, color, background);
}

uint32_t ResolveColor(Hps hps, int32_t color, bool background) {
    PresSpace* ps = FindSpace(hps);
    return ResolveColorInMode(ps && ps->rgb, color, background);
}

// The pattern is always solid, because a line's dashes are already cut into the mask by its type
// bits.
Paint LinePaint(const PresSpace& ps) {
    return {ResolveColor(ps, ps.line.color, false), ResolveColor(ps, ps.line.backColor, true),
            ps.line.mix, ps.line.backMix, Pattern::kSolid};
}
Paint AreaPaint(const PresSpace& ps) {
    return {ResolveColor(ps, ps.area.color, false), ResolveColor(ps, ps.area.backColor, true),
            ps.area.mix, ps.area.backMix, ps.area.pattern};
}
Paint CharPaint(const PresSpace& ps) {
    return {ResolveColor(ps, ps.chr.color, false), ResolveColor(ps, ps.chr.backColor, true),
            ps.chr.mix, ps.chr.backMix, ps.textPattern};
}

// ---- Obtaining and releasing ------------------------------------------------------------------

Hps GetPS(Hwnd hwnd) {
    // Window 0 stands for the desktop.
    if (!FindWindow(hwnd ? hwnd : kDesktop)) return 0;
    return NewSpace(PresSpace::Kind::kWindow, hwnd ? hwnd : kDesktop, true);
}

Hps GetScreenPS() {
    return NewSpace(PresSpace::Kind::kScreen, 0, true);
}

// Refuses spaces made by CreateWindowPS or CreateMemoryPS, which their owner ends with DestroyPS.
bool ReleasePS(Hps hps) {
    PresSpace* ps = FindSpace(hps);
    if (!ps || !ps->cached) return false;
    FreeSpace(hps);
    return true;
}

// Moves the window's update region into the space, where it limits drawing until EndPaint. A space
// passed in must already belong to this window; with 0 a cached one is made.
Hps BeginPaint(Hwnd hwnd, Hps hps, Rect* update) {
    WindowRec* w = FindWindow(hwnd);
    if (!w) return 0;
    if (hps) {
        PresSpace* ps = FindSpace(hps);
        if (!ps || ps->kind != PresSpace::Kind::kWindow || ps->hwnd != hwnd) return 0;
    } else {
        hps = NewSpace(PresSpace::Kind::kWindow, hwnd, true);
    }
    w = FindWindow(hwnd);
    PresSpace* ps = FindSpace(hps);
    ps->painting = true;
    ++ps->clipVersion;
    ps->paint = w->update;
    // The bounds must be read before the region is cleared below.
    if (update) *update = w->update.Bounds();
    // The message loop offers WM_PAINT as long as this region is not empty, so a window that never
    // gets here is asked to paint again and again.
    w->update.Clear();
    return hps;
}

bool EndPaint(Hps hps) {
    PresSpace* ps = FindSpace(hps);
    if (!ps || !ps->painting) return false;
    ps->painting = false;
    ++ps->clipVersion;
    ps->paint.Clear();
    // This also frees a space from GetPS that the caller passed to BeginPaint; one from
    // CreateWindowPS lives on.
    if (ps->cached) FreeSpace(hps);
    return true;
}

// Not cached, so it outlives its window: ReleaseSpacesOf then only sets its window to 0. Unlike
// GetPS, this does not turn 0 into the desktop.
Hps CreateWindowPS(Hwnd hwnd) {
    if (!FindWindow(hwnd)) return 0;
    return NewSpace(PresSpace::Kind::kWindow, hwnd, false);
}

// Needs a bitmap from SetBitmap before drawing has any effect. The page size, with negative values
// taken as 0, is only what QueryPSSize answers until then.
Hps CreateMemoryPS(int32_t width, int32_t height) {
    Hps h = NewSpace(PresSpace::Kind::kMemory, 0, false);
    PresSpace* ps = FindSpace(h);
    ps->pageWidth = std::max(width, 0);
    ps->pageHeight = std::max(height, 0);
    return h;
}

bool DestroyPS(Hps hps) {
    if (!FindSpace(hps)) return false;
    FreeSpace(hps);
    return true;
}

Hwnd WindowOfPS(Hps hps) {
    PresSpace* ps = FindSpace(hps);
    return ps && ps->kind == PresSpace::Kind::kWindow ? ps->hwnd : 0;
}

// On failure the outputs stay untouched, also for a space whose window is gone.
bool QueryPSSize(Hps hps, int32_t* width, int32_t* height) {
    PresSpace* ps = FindSpace(hps);
    if (!ps) return false;
    int32_t w = ps->pageWidth, h = ps->pageHeight;
    if (ps->kind == PresSpace::Kind::kScreen) {
        w = S().desktop.Width();
        h = S().desktop.Height();
    } else if (ps->kind == PresSpace::Kind::kWindow) {
        WindowRec* r = FindWindow(ps->hwnd);
        if (!r) return false;
        w = r->cx;
        h = r->cy;
    } else if (ps->bitmap) {
        QueryBitmapSize(ps->bitmap, &w, &h);
    }
    *width = w;
    *height = h;
    return true;
}

// ---- Attributes ---------------------------------------------------------------------------------

bool SetRgbMode(Hps hps, bool rgb) {
    PresSpace* ps = FindSpace(hps);
    if (!ps) return false;
    // Colours are stored as given and resolved when drawing, so switching the mode changes the
    // meaning of those already set: 5 is cyan (0x00FFFF) by index but 0x000005 as RGB.
    ps->rgb = rgb;
    return true;
}

bool SetColor(Hps hps, int32_t color) {
    PresSpace* ps = FindSpace(hps);
    if (!ps) return false;
    // One call sets lines, areas and text alike; the bundles set them apart.
    ps->line.color = ps->area.color = ps->chr.color = color;
    return true;
}

bool SetBackColor(Hps hps, int32_t color) {
    PresSpace* ps = FindSpace(hps);
    if (!ps) return false;
    ps->line.backColor = ps->area.backColor = ps->chr.backColor = color;
    return true;
}

bool SetMix(Hps hps, Mix mix) {
    PresSpace* ps = FindSpace(hps);
    if (!ps) return false;
    ps->line.mix = ps->area.mix = ps->chr.mix = mix;
    return true;
}

bool SetBackMix(Hps hps, Mix mix) {
    PresSpace* ps = FindSpace(hps);
    if (!ps) return false;
    ps->line.backMix = ps->area.backMix = ps->chr.backMix = mix;
    return true;
}

LineBundle QueryLineBundle(Hps hps) {
    PresSpace* ps = FindSpace(hps);
    return ps ? ps->line : LineBundle{};
}
bool SetLineBundle(Hps hps, const LineBundle& b) {
    PresSpace* ps = FindSpace(hps);
    if (!ps) return false;
    ps->line = b;
    return true;
}
AreaBundle QueryAreaBundle(Hps hps) {
    PresSpace* ps = FindSpace(hps);
    return ps ? ps->area : AreaBundle{};
}
bool SetAreaBundle(Hps hps, const AreaBundle& b) {
    PresSpace* ps = FindSpace(hps);
    if (!ps) return false;
    ps->area = b;
    return true;
}
CharBundle QueryCharBundle(Hps hps) {
    PresSpace* ps = FindSpace(hps);
    return ps ? ps->chr : CharBundle{};
}
bool SetCharBundle(Hps hps, const CharBundle& b) {
    PresSpace* ps = FindSpace(hps);
    if (!ps) return false;
    ps->chr = b;
    return true;
}

// ---- Lines, boxes, paths ------------------------------------------------------------------------

bool Move(Hps hps, Point to) {
    PresSpace* ps = FindSpace(hps);
    if (!ps) return false;
    to = ClampPoint(to);
    ps->current = to;
    // A move starts the dash pattern anew, while PolyLine calls in a row carry it on.
    ps->lineStep = 0;
    // Each move within a path opens a new figure.
    if (ps->inPath) ps->path.push_back({to});
    return true;
}

Point QueryCurrentPosition(Hps hps) {
    PresSpace* ps = FindSpace(hps);
    return ps ? ps->current : Point{};
}

bool PolyLine(Hps hps, const Point* points, int32_t count) {
    PresSpace* ps = FindSpace(hps);
    if (!ps || count < 0) return false;
    if (count == 0) return true;
    std::vector<Point> all(points, points + count);
    for (Point& p : all) p = ClampPoint(p);
    if (ps->inPath) {
        // A path that begins without a move starts its first figure at the current position.
        if (ps->path.empty()) ps->path.push_back({ps->current});
        ps->path.back().insert(ps->path.back().end(), all.begin(), all.end());
        ps->current = all.back();
        return true;
    }
    // Added only so that the bounds take in the starting point; the drawing loop stops at count
    // and never reaches it.
    all.push_back(ps->current);
    Mask mask(ReachOf(*ps).Intersect(BoundsOf(all.data(), all.size(), 0)));
    Point from = ps->current;
    uint16_t bits = LineTypeBits(ps->line.type);
    for (int32_t i = 0; i < count; ++i) {
        mask.LineBits(from, all[size_t(i)], bits, &ps->lineStep);
        from = all[size_t(i)];
    }
    ps->current = from;
    // An invisible line draws nothing but has moved the current position and the dash step all the
    // same.
    if (ps->line.type != LineType::kInvisible) Render(*ps, mask, LinePaint(*ps));
    return true;
}

bool Line(Hps hps, Point to) {
    return PolyLine(hps, &to, 1);
}

bool Box(Hps hps, Point corner, uint32_t control) {
    PresSpace* ps = FindSpace(hps);
    if (!ps) return false;
    // The current position is one corner and is not moved by the box.
    Point a = ps->current;
    corner = ClampPoint(corner);
    // Both corners are part of the box, so 1 is added to the exclusive right and top edges.
    Rect r{std::min(a.x, corner.x), std::min(a.y, corner.y), std::max(a.x, corner.x) + 1,
           std::max(a.y, corner.y) + 1};
    if (ps->inPath) {
        ps->path.push_back({{r.left, r.bottom},
                            {r.right - 1, r.bottom},
                            {r.right - 1, r.top - 1},
                            {r.left, r.top - 1}});
        return true;
    }
    bool outline = (control & kBoxOutline) && ps->line.type != LineType::kInvisible;
    if (control & kBoxFill) {
        Mask fill(ReachOf(*ps).Intersect(r));
        // With an outline the fill keeps to the inside, so no pixel is mixed twice.
        Rect inner =
            (control & kBoxOutline) ? Rect{r.left + 1, r.bottom + 1, r.right - 1, r.top - 1} : r;
        // A box from (0,0) to (4,3) covers 5 by 4 pixels; with the outline bit the fill keeps to x
        // 1 to 3 and y 1 to 2, even when the line type is invisible.
        fill.FillRect(inner, 255);
        Render(*ps, fill, AreaPaint(*ps));
    }
    if (outline) {
        Mask edge(ReachOf(*ps).Intersect(r));
        uint16_t bits = LineTypeBits(ps->line.type);
        // One counter runs through all four sides, so dashes continue round the corners. It is
        // local, which leaves the dash step of PolyLine alone.
        uint32_t step = 0;
        Point p0{r.left, r.bottom}, p1{r.right - 1, r.bottom}, p2{r.right - 1, r.top - 1},
            p3{r.left, r.top - 1};
        edge.LineBits(p0, p1, bits, &step);
        edge.LineBits(p1, p2, bits, &step);
        edge.LineBits(p2, p3, bits, &step);
        edge.LineBits(p3, p0, bits, &step);
        Render(*ps, edge, LinePaint(*ps));
    }
    return true;
}

// The error value cannot be mistaken for a colour, whose upper byte is 0. For a window this reads
// the desktop without regard to the clip, so a covered spot gives the covering window's pixel.
uint32_t QueryPixel(Hps hps, Point p) {
    PresSpace* ps = FindSpace(hps);
    if (!ps) return 0xFFFFFFFF;
    const Target& t = TargetOf(*ps);
    p = ClampPoint(p);
    Point q{p.x + t.origin.x, p.y + t.origin.y};
    if (!t.surface || !t.surface->Bounds().Contains(q)) return 0xFFFFFFFF;
    return t.surface->Get(q.x, q.y) & 0xFFFFFF;
}

bool BeginPath(Hps hps) {
    PresSpace* ps = FindSpace(hps);
    if (!ps) return false;
    ps->inPath = true;
    // A path that was not stroked or filled is dropped here.
    ps->path.clear();
    return true;
}

bool EndPath(Hps hps) {
    PresSpace* ps = FindSpace(hps);
    if (!ps || !ps->inPath) return false;
    ps->inPath = false;
    return true;
}

// Uses up the path, which must have been closed by EndPath.
bool StrokePath(Hps hps) {
    PresSpace* ps = FindSpace(hps);
    if (!ps || ps->inPath) return false;
    std::vector<Point> all;
    for (const auto& fig : ps->path) all.insert(all.end(), fig.begin(), fig.end());
    int32_t w = ps->line.geomWidth;
    // The bounds are widened by more than half the line width to take in the extended ends: a
    // width of 4 pads by 4.
    Mask mask(ReachOf(*ps).Intersect(BoundsOf(all.data(), all.size(), w / 2 + 2)));
    for (const auto& fig : ps->path) {
        uint32_t step = 0;
        // A lone point comes from a move that nothing followed; it leaves a dot only with thin
        // lines.
        if (fig.size() == 1) {
            if (w <= 1) mask.Set(fig[0].x, fig[0].y, 255);
            continue;
        }
        for (size_t i = 0; i + 1 < fig.size(); ++i) {
            if (w <= 1) {
                // The full bit pattern draws a solid line, whatever the line type of the space.
                mask.LineBits(fig[i], fig[i + 1], 0xFFFF, &step);
            } else {
                double qx[4], qy[4];
                SegmentQuad(fig[i], fig[i + 1], w, qx, qy);
                mask.FillQuad(qx, qy);
            }
        }
        if (w <= 1) continue;
        // Joins: a square of the line width on every inner corner (and on the first point of a
        // closed figure), so that corners are full rather than notched.
        bool closed = fig.size() > 2 && fig.front() == fig.back();
        // In a closed figure the last point equals the first, so starting at 0 and stopping before
        // the last point squares each corner once.
        for (size_t i = closed ? 0 : 1; i + 1 < fig.size(); ++i) {
            double h = w / 2.0, x = fig[i].x, y = fig[i].y;
            double qx[4] = {x - h, x + h, x + h, x - h}, qy[4] = {y - h, y - h, y + h, y + h};
            mask.FillQuad(qx, qy);
        }
    }
    ps->path.clear();
    // A stroked path takes the colour, mix and pattern of areas, not those of lines.
    Render(*ps, mask, AreaPaint(*ps));
    return true;
}

bool FillPath(Hps hps, bool winding) {
    PresSpace* ps = FindSpace(hps);
    if (!ps || ps->inPath) return false;
    std::vector<Point> all;
    for (const auto& f : ps->path) all.insert(all.end(), f.begin(), f.end());
    Mask mask(ReachOf(*ps).Intersect(BoundsOf(all.data(), all.size(), 1)));
    std::vector<std::vector<Point>> figs;
    // A single point encloses nothing, so such figures are left out; the path is still used up.
    for (const auto& f : ps->path)
        if (f.size() >= 2) figs.push_back(f);
    mask.FillPolygons(figs, winding);
    ps->path.clear();
    Render(*ps, mask, AreaPaint(*ps));
    return true;
}

bool FillRect(Hps hps, const Rect& given, int32_t color) {
    PresSpace* ps = FindSpace(hps);
    if (!ps) return false;
    Rect r = ClampRect(given);
    Mask m(ReachOf(*ps).Intersect(r));
    m.FillRect(r, 255);
    // Starts from a default Paint and sets just the colour, so the mixes and pattern of the space
    // play no part.
    Paint p;
    p.color = ResolveColor(*ps, color, false);
    Render(*ps, m, p);
    return true;
}

bool InvertRect(Hps hps, const Rect& given) {
    PresSpace* ps = FindSpace(hps);
    if (!ps) return false;
    Rect r = ClampRect(given);
    Mask m(ReachOf(*ps).Intersect(r));
    m.FillRect(r, 255);
    Paint p;
    p.mix = Mix::kInvert;
    Render(*ps, m, p);
    return true;
}

// ---- Regions and clipping -----------------------------------------------------------------------

Hrgn CreateRegion(Hps, const Rect* rects, int32_t count) {
    Session& s = S();
    Region r;
    // The region is the union of the rectangles. A count of 0 still gives a valid handle, to an
    // empty region.
    for (int32_t i = 0; i < count; ++i) r.Add(ClampRect(rects[i]));
    Hrgn h = s.nextRegion++;
    s.regions[h] = std::move(r);
    return h;
}

bool DestroyRegion(Hrgn hrgn) {
    for (auto& [h, ps] : S().spaces)
        if (ps->clip == hrgn) return false;  // selected: the space owns it
    return S().regions.erase(hrgn) > 0;
}

Region* RegionOf(Hrgn hrgn) {
    auto it = S().regions.find(hrgn);
    return it == S().regions.end() ? nullptr : &it->second;
}

// The space takes over the region and frees it at its end; 0 takes the clip away. The former
// region passes back through `old`, and the caller then has to destroy it.
bool SetClipRegion(Hps hps, Hrgn hrgn, Hrgn* old) {
    PresSpace* ps = FindSpace(hps);
    if (!ps || (hrgn && !RegionOf(hrgn))) return false;
    if (old) *old = ps->clip;
    ps->clip = hrgn;
    ++ps->clipVersion;
    return true;
}

namespace {
// Answers the region for the caller to change in place, so a region selected by SetClipRegion is
// itself altered. The version is raised here because the change follows at once.
Region& ClipOf(PresSpace& ps) {
    Session& s = S();
    ++ps.clipVersion;
    if (!ps.clip || !RegionOf(ps.clip)) {
        ps.clip = s.nextRegion++;
        // Stands for "everything". Half the 32-bit range leaves room to offset the edges by an
        // origin without overflow.
        s.regions[ps.clip] = Region(Rect{-0x3FFFFFFF, -0x3FFFFFFF, 0x3FFFFFFF, 0x3FFFFFFF});
    }
    return s.regions[ps.clip];
}
}  // namespace

bool IntersectClipRect(Hps hps, const Rect& r) {
    PresSpace* ps = FindSpace(hps);
    if (!ps) return false;
    ClipOf(*ps).Intersect(ClampRect(r));
    return true;
}

bool ExcludeClipRect(Hps hps, const Rect& r) {
    PresSpace* ps = FindSpace(hps);
    if (!ps) return false;
    ClipOf(*ps).Subtract(ClampRect(r));
    return true;
}

// ---- Bitmaps and transfers ----------------------------------------------------------------------

Hbitmap CreateBitmap(int32_t width, int32_t height, const uint32_t* argbTopDown) {
    // The product is taken in 64 bits, as it could overflow 32. The limit lets 16384 by 16384
    // pixels just pass.
    if (width <= 0 || height <= 0 || int64_t(width) * height > (int64_t(1) << 28)) return 0;
    Session& s = S();
    auto surf = std::make_unique<Surface>(width, height);
    if (argbTopDown)
        for (int32_t row = 0; row < height; ++row)
            std::copy(argbTopDown + size_t(row) * width, argbTopDown + size_t(row + 1) * width,
                      surf->Row(row));
    Hbitmap h = s.nextBitmap++;
    s.bitmaps[h] = std::move(surf);
    return h;
}

bool DeleteBitmap(Hbitmap hbm) {
    for (auto& [h, ps] : S().spaces)
        if (ps->bitmap == hbm) return false;  // still selected
    return S().bitmaps.erase(hbm) > 0;
}

bool QueryBitmapSize(Hbitmap hbm, int32_t* width, int32_t* height) {
    const Surface* s = BitmapSurface(hbm);
    if (!s) return false;
    *width = s->Width();
    *height = s->Height();
    return true;
}

const Surface* BitmapSurface(Hbitmap hbm) {
    if (!IsInitialized()) return nullptr;
    auto it = S().bitmaps.find(hbm);
    return it == S().bitmaps.end() ? nullptr : it->second.get();
}

// Answers the bitmap selected before. 0 means either that there was none or that the call failed.
Hbitmap SetBitmap(Hps hps, Hbitmap hbm) {
    PresSpace* ps = FindSpace(hps);
    if (!ps || ps->kind != PresSpace::Kind::kMemory) return 0;
    if (hbm) {
        if (!BitmapSurface(hbm)) return 0;
        // A bitmap can be selected into one space at a time; selecting it again into the same
        // space is fine.
        for (auto& [h, other] : S().spaces)
            if (other.get() != ps && other->bitmap == hbm) return 0;
    }
    Hbitmap old = ps->bitmap;
    ps->bitmap = hbm;
    ++ps->clipVersion;
    return old;
}

namespace {

// Where a transfer reads: a surface and the offset from source space to surface coordinates.
struct Source {
    // With no surface the operation sees 0 as the source colour at every pixel.
    const Surface* surface = nullptr;
    Point origin;
};

// The transfer of `from` (source space) onto `dst` (target space) for one surface the target
// draws on. What it changes on a shown surface (whose (0, 0) lies at `shown` on the desktop) is
// marked for presenting.
void TransferInto(const TargetSurface& t, Source src, const Rect& dst, const Rect& from,
                  uint8_t rop, uint32_t pattern, const Point* shown) {
    // A copy of the source keeps overlapping transfers (within one surface) correct. Only the
    // source rectangle is read, so only it is copied; the origin moves to the copy's corner.
    Surface copy;
    if (src.surface == t.surface) {
        Rect read = from.Offset(src.origin.x, src.origin.y).Intersect(src.surface->Bounds());
        copy = src.surface->Extract(read);
        // If the copy starts at (40,30) and the origin was (0,0), the new origin is (-40,-30), so
        // source point (45,33) is read at (5,3) of the copy.
        src = {&copy, {src.origin.x - read.left, src.origin.y - read.bottom}};
    }
    Region area = t.clip;
    // Cuts the destination to the exact clip, so the loops below need no further test before
    // writing.
    area.Intersect(dst.Offset(t.origin.x, t.origin.y));
    for (const Rect& r : area.Rects()) {
        for (int32_t y = r.bottom; y < r.top; ++y) {
            for (int32_t x = r.left; x < r.right; ++x) {
                int32_t dx = x - t.origin.x - dst.left, dy = y - t.origin.y - dst.bottom;
                uint32_t s = 0;
                if (src.surface) {
                    // Picks the nearest lower source pixel when sizes differ: with 5 source
                    // columns for 10 target columns, dx 7 reads column 3. The product is 64-bit
                    // because both factors may be large.
                    int32_t sx = from.left + int32_t(int64_t(dx) * from.Width() / dst.Width());
                    int32_t sy = from.bottom + int32_t(int64_t(dy) * from.Height() / dst.Height());
                    sx += src.origin.x;
                    sy += src.origin.y;
                    // Where the source has no pixel the target keeps its own.
                    if (!src.surface->Bounds().Contains({sx, sy})) continue;
                    s = src.surface->Get(sx, sy) & 0xFFFFFF;
                }
                uint32_t d = t.surface->Get(x, y) & 0xFFFFFF;
                // The operation works on the 24 colour bits; the result is always stored opaque.
                t.surface->Set(x, y, 0xFF000000 | ApplyRop(rop, pattern, s, d));
            }
        }
        if (shown) MarkDirty(r.Offset(shown->x, shown->y));
    }
}

// The layer's copy and the desktop's both read `src`.
bool Transfer(Hps target, Source src, const Point given[4], uint8_t rop) {
    const Point pts[4] = {ClampPoint(given[0]), ClampPoint(given[1]), ClampPoint(given[2]),
                          ClampPoint(given[3])};
    PresSpace* ps = FindSpace(target);
    if (!ps) return false;
    const Target& t = TargetOf(*ps);
    if (!t.surface) return false;
    // The first two points are opposite corners of the destination and both belong to it: (0,0)
    // and (9,9) give 10 by 10 pixels.
    Rect dst{std::min(pts[0].x, pts[1].x), std::min(pts[0].y, pts[1].y),
             std::max(pts[0].x, pts[1].x) + 1, std::max(pts[0].y, pts[1].y) + 1};
    // The source's second corner is exclusive, unlike the destination's.
    Rect from{pts[2].x, pts[2].y, pts[3].x, pts[3].y};
    // Without a usable source rectangle the copy is unscaled, starting at the third point.
    if (from.Empty()) from = {pts[2].x, pts[2].y, pts[2].x + dst.Width(), pts[2].y + dst.Height()};
    uint32_t pattern = ResolveColor(*ps, ps->area.color, false);
    // The layer first: its copy may read the desktop as it was before this transfer.
    if (t.layer.surface) TransferInto(t.layer, src, dst, from, rop, pattern, &t.layer.shift);
    const Point desktop{0, 0};
    // Only the desktop is shown, so a transfer into a memory bitmap marks nothing for presenting.
    TransferInto(t, src, dst, from, rop, pattern, t.surface == &S().desktop ? &desktop : nullptr);
    return true;
}

}  // namespace

bool DrawBitmap(Hps target, Hbitmap source, const Point points[4], uint8_t rop) {
    const Surface* s = BitmapSurface(source);
    if (!s) return false;
    // The bitmap's own corner is the source origin, so the source points are plain bitmap
    // coordinates.
    return Transfer(target, {s, {}}, points, rop);
}

}  // namespace winsys
