// Presentation-space records and the rasteriser they share (internal to winsys).
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "winsys/core/pres_space.h"
#include "winsys/core/session.h"

namespace winsys {

struct PresSpace {
    enum class Kind { kWindow, kScreen, kMemory };
    Kind kind = Kind::kWindow;
    Hwnd hwnd = 0;
    bool cached = false;  // from GetPS, GetScreenPS or BeginPaint: freed by release
    int32_t pageWidth = 0, pageHeight = 0;
    Hbitmap bitmap = 0;
    bool rgb = false;
    LineBundle line;
    AreaBundle area;
    CharBundle chr;
    Point current;
    uint32_t lineStep = 0;  // position in the line-type pattern
    Hrgn clip = 0;          // owned while selected
    bool painting = false;
    Region paint;  // window coordinates, while painting
    bool inPath = false;
    std::vector<std::vector<Point>> path;
    std::map<int32_t, std::shared_ptr<Font>> fonts;
    int32_t charSet = 0;
    Pattern textPattern = Pattern::kSolid;  // halftone while text is drawn greyed
    // Bumped by every change of what the space may touch (clip, paint, bitmap); with the
    // session's tree generation it keys the cached target below.
    uint64_t clipVersion = 1;
    mutable uint64_t cachedVersion = 0;
    mutable uint64_t cachedTree = 0;
    mutable std::shared_ptr<const struct Target> cachedTarget;
};

PresSpace* FindSpace(Hps hps);
// Frees the cached spaces of a window and detaches its own ones (window destruction).
void ReleaseSpacesOf(Hwnd hwnd);
void ResetAttributes(PresSpace& ps);

// Where a space's pixels go: the surface, the offset from space to surface coordinates, and
// the surface pixels the space may touch. A window's drawing goes to the desktop and, where
// layers are kept, to its top-level window's layer as well; `layer.shift` is where the layer's
// (0, 0) lies on the desktop.
struct TargetSurface {
    Surface* surface = nullptr;
    Point origin;
    Region clip;
};
struct Target : TargetSurface {
    struct Layer : TargetSurface {
        Point shift;
    } layer;
};
const Target& TargetOf(const PresSpace& ps);

// A coverage mask over a rectangle of space coordinates. 0: untouched; 1: a background pixel
// (a gap of a line type, a clear bit of a pattern); 2..255: foreground coverage.
class Mask {
  public:
    explicit Mask(const Rect& box);
    const Rect& Box() const { return box_; }
    void Set(int32_t x, int32_t y, uint8_t v) {
        if (!box_.Contains({x, y})) return;
        uint8_t& p = px_[size_t(y - box_.bottom) * size_t(box_.Width()) + size_t(x - box_.left)];
        if (v > p) p = v;
    }
    uint8_t Get(int32_t x, int32_t y) const {
        return px_[size_t(y - box_.bottom) * size_t(box_.Width()) + size_t(x - box_.left)];
    }
    void FillRect(const Rect& r, uint8_t v);
    // Scanline fill of closed polygons (pixel centres at integer coordinates).
    void FillPolygons(const std::vector<std::vector<Point>>& polys, bool winding);
    void FillQuad(const double xs[4], const double ys[4]);
    // One-pixel line from a to b, both ends, with a 16-bit on/off pattern (bit 0 first).
    void LineBits(Point a, Point b, uint16_t pattern, uint32_t* step);

  private:
    Rect box_;
    std::vector<uint8_t> px_;
};

struct Paint {
    uint32_t color = 0;
    uint32_t back = 0xFFFFFF;
    Mix mix = Mix::kOverpaint;
    Mix backMix = Mix::kLeaveAlone;
    Pattern pattern = Pattern::kSolid;
};
// Applies the mask to the space's target, clipped.
void Render(const PresSpace& ps, const Mask& mask, const Paint& paint);
// The rectangle of space coordinates any drawing could reach (for sizing masks).
Rect ReachOf(const PresSpace& ps);
// The rectangle around points, widened by `pad` on every side (right and top exclusive).
Rect BoundsOf(const Point* points, size_t count, int32_t pad);
uint16_t LineTypeBits(LineType t);
// ResolveColor for a space already in hand.
uint32_t ResolveColor(const PresSpace& ps, int32_t color, bool background);
Paint LinePaint(const PresSpace& ps);
Paint AreaPaint(const PresSpace& ps);
Paint CharPaint(const PresSpace& ps);

}  // namespace winsys
