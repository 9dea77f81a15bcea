// A 32-bit ARGB pixel surface: the desktop, and the pixels of every bitmap.
//
// Rows are stored top row first (as images are written), while callers address pixels in the
// window system's bottom-up coordinates: (x, y) is row height - 1 - y. Alpha is kept at 0xFF
// for every pixel the drawing code writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "winsys/base/types.h"

namespace winsys {

class Surface {
  public:
    Surface() = default;
    Surface(int32_t width, int32_t height, uint32_t fill = 0xFF000000);

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    Rect Bounds() const { return {0, 0, width_, height_}; }

    // Bottom-up addressing; the point must lie inside.
    uint32_t Get(int32_t x, int32_t y) const { return pixels_[Index(x, y)]; }
    void Set(int32_t x, int32_t y, uint32_t argb) { pixels_[Index(x, y)] = argb; }

    // Top-down rows, for image files and display backends.
    const uint32_t* Row(int32_t rowFromTop) const { return &pixels_[size_t(rowFromTop) * width_]; }
    uint32_t* Row(int32_t rowFromTop) { return &pixels_[size_t(rowFromTop) * width_]; }

    // Copies `from` (in `src` coordinates) so that its bottom-left lands on `to`.
    void CopyFrom(const Surface& src, const Rect& from, Point to);
    // A new surface holding the pixels of `r` (clipped to this surface).
    Surface Extract(const Rect& r) const;

    friend bool operator==(const Surface& a, const Surface& b) {
        return a.width_ == b.width_ && a.height_ == b.height_ && a.pixels_ == b.pixels_;
    }

  private:
    size_t Index(int32_t x, int32_t y) const {
        return size_t(height_ - 1 - y) * size_t(width_) + size_t(x);
    }

    int32_t width_ = 0;
    int32_t height_ = 0;
    std::vector<uint32_t> pixels_;
};

}  // namespace winsys
