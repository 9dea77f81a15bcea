// How the desktop's pixels reach an X window.
//
// Through a shared-memory image (MIT-SHM) when the server runs on this machine and offers it:
// the changed rectangle is copied into memory the server reads itself, so the pixels never pass
// through the connection. Otherwise XPutImage sends them, taken straight from the surface when
// the visual stores pixels as the surface does (32-bit 0x00RRGGBB words, the usual true-colour
// visual), else converted pixel by pixel.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include "platform/pm/surface.h"

namespace pm {

class X11Pixels {
  public:
    X11Pixels(Display* display, Visual* visual, int depth, GC gc);
    ~X11Pixels();
    X11Pixels(const X11Pixels&) = delete;
    X11Pixels& operator=(const X11Pixels&) = delete;

    // Shows the pixels of `area` (desktop coordinates, inside the surface) in `window`, whose
    // top-left corner is the desktop point (windowLeft, windowTop) (y counted up).
    void Send(Window window, const Surface& desktop, const Rect& area, int32_t windowLeft,
              int32_t windowTop);
    bool UsesSharedMemory() const { return shared_ != nullptr; }

  private:
    bool SameLayout(const XImage* image) const;
    void AttachShared(int32_t width, int32_t height);
    void SendConverted(Window window, const Surface& desktop, int srcX, int srcY, unsigned w,
                       unsigned h, int dstX, int dstY);

    Display* display_;
    Visual* visual_;
    int depth_;
    GC gc_;
    bool sharedTried_ = false;
    XShmSegmentInfo segment_{};
    XImage* shared_ = nullptr;  // as large as the desktop, pixels at the same places
};

}  // namespace pm
