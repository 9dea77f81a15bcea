// How the pixels of a window's surface reach its X window.
//
// Through a shared-memory image (MIT-SHM, as large as the screen) when the server runs on this
// machine and offers it: the changed rectangle is copied into memory the server reads itself,
// so the pixels never pass through the connection. A surface larger than the screen goes the
// other way. Otherwise XPutImage sends them, taken straight from the surface when
// the visual stores pixels as the surface does (32-bit 0x00RRGGBB words, the usual true-color
// visual), else converted pixel by pixel.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include "winsys/base/surface.h"

namespace winsys {

class X11Pixels {
  public:
    X11Pixels(Display* display, Visual* visual, int depth, GC gc, int32_t screenWidth,
              int32_t screenHeight);
    ~X11Pixels();
    X11Pixels(const X11Pixels&) = delete;
    X11Pixels& operator=(const X11Pixels&) = delete;

    // Shows the pixels of `area` (coordinates of `surface`, y counted up) in `window`, whose
    // top-left corner lies at the surface point (windowLeft, windowTop).
    void Send(Window window, const Surface& surface, const Rect& area, int32_t windowLeft,
              int32_t windowTop);

  private:
    bool SameLayout(const XImage* image) const;
    void AttachShared();
    void SendConverted(Window window, const Surface& surface, int srcX, int srcY, unsigned w,
                       unsigned h, int dstX, int dstY);

    Display* display_;
    Visual* visual_;
    int depth_;
    GC gc_;
    int32_t screenWidth_, screenHeight_;
    bool sharedTried_ = false;
    XShmSegmentInfo segment_{};
    XImage* shared_ = nullptr;  // as large as the screen; a surface's pixels at their places
};

}  // namespace winsys
