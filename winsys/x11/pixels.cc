/*
 * Send clips the changed rectangle to the surface, turns its upward y into image rows and picks
 * one of three routes to the window. The first Send with something to show runs AttachShared, once
 * per object; if that leaves shared_ null, later calls stay with XPutImage. SendConverted is the
 * last resort, for visuals whose pixels SameLayout rejects. The destructor gives back the segment,
 * so the display must still be open then.
 */
#include "winsys/x11/pixels.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

namespace winsys {

namespace {

// Shifts an 8-bit channel into the place of `mask`.
unsigned long Channel(uint32_t value8, unsigned long mask) {
    if (!mask) return 0;
    // For mask 0xF800, width is 5 and low is 11: 0xFF >> 3 is 31, and 31 << 11 is 0xF800.
    int width = std::popcount(mask), low = std::countr_zero(mask);
    return ((value8 >> (8 - std::min(width, 8))) << low) & mask;
}

// Set by the error handler in force while a shared segment is being attached: a server on
// another machine refuses it.
bool g_attachFailed = false;
// Returning lets the program go on, where Xlib's default handler would end it.
int NoteAttachError(Display*, XErrorEvent*) {
    g_attachFailed = true;
    return 0;
}

}  // namespace

X11Pixels::X11Pixels(Display* display, Visual* visual, int depth, GC gc, int32_t screenWidth,
                     int32_t screenHeight)
    : display_(display),
      visual_(visual),
      depth_(depth),
      gc_(gc),
      screenWidth_(screenWidth),
      screenHeight_(screenHeight) {}

X11Pixels::~X11Pixels() {
    if (!shared_) return;
    XShmDetach(display_, &segment_);
    // Makes the server handle the detach before the memory is unmapped here.
    XSync(display_, False);
    shared_->data = nullptr;
    XDestroyImage(shared_);
    shmdt(segment_.shmaddr);
}

bool X11Pixels::SameLayout(const XImage* image) const {
    // True when a uint32_t of the surface can be copied as it stands, which also needs the image's
    // byte order to be this machine's.
    return image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 &&
           image->green_mask == 0xFF00 && image->blue_mask == 0xFF &&
           image->byte_order == (std::endian::native == std::endian::little ? LSBFirst : MSBFirst);
}

void X11Pixels::AttachShared() {
    // Set before any step can fail, so a failure is not tried again; shared_ is set only after
    // every step worked.
    sharedTried_ = true;
    int32_t width = screenWidth_, height = screenHeight_;
    if (!XShmQueryExtension(display_)) return;
    XImage* image = XShmCreateImage(display_, visual_, unsigned(depth_), ZPixmap, nullptr,
                                    &segment_, unsigned(width), unsigned(height));
    if (!image) return;
    if (!SameLayout(image) || image->bytes_per_line != width * 4) {
        XDestroyImage(image);
        return;
    }
    segment_.shmid =
        shmget(IPC_PRIVATE, size_t(image->bytes_per_line) * size_t(height), IPC_CREAT | 0600);
    if (segment_.shmid < 0) {
        XDestroyImage(image);
        return;
    }
    segment_.shmaddr = static_cast<char*>(shmat(segment_.shmid, nullptr, 0));
    // shmat reports failure as -1, not null. The segment id must be removed by hand here, as it
    // would outlive the process.
    if (segment_.shmaddr == reinterpret_cast<char*>(-1)) {
        shmctl(segment_.shmid, IPC_RMID, nullptr);
        XDestroyImage(image);
        return;
    }
    segment_.readOnly = True;
    image->data = segment_.shmaddr;
    // Errors of earlier requests reach the old handler first. XShmAttach only queues its request,
    // so the second XSync is needed to receive a refusal while NoteAttachError is still in force.
    XSync(display_, False);
    g_attachFailed = false;
    auto previous = XSetErrorHandler(NoteAttachError);
    bool attached = XShmAttach(display_, &segment_);
    XSync(display_, False);
    XSetErrorHandler(previous);
    // Marked for removal now: it goes when both sides have let go, also if we crash.
    shmctl(segment_.shmid, IPC_RMID, nullptr);
    if (!attached || g_attachFailed) {
        image->data = nullptr;
        XDestroyImage(image);
        shmdt(segment_.shmaddr);
        return;
    }
    shared_ = image;
}

void X11Pixels::Send(Window window, const Surface& surface, const Rect& area, int32_t windowLeft,
                     int32_t windowTop) {
    Rect r = area.Intersect(surface.Bounds());
    if (r.Empty()) return;
    int32_t width = surface.Width(), height = surface.Height();
    // With a height of 600, r.top 590 and windowTop 595, copying starts at row 10 and lands 5
    // pixels below the window's top.
    int srcX = r.left, srcY = height - r.top;
    int dstX = r.left - windowLeft, dstY = windowTop - r.top;
    auto w = unsigned(r.Width()), h = unsigned(r.Height());
    if (!sharedTried_) AttachShared();
    if (shared_ && width <= shared_->width && height <= shared_->height) {
        // Pixels keep their surface position in the shared image, so srcX and srcY serve for both
        // the copy and the put.
        for (unsigned row = 0; row < h; ++row) {
            int y = srcY + int(row);
            std::memcpy(
                shared_->data + size_t(y) * size_t(shared_->bytes_per_line) + size_t(srcX) * 4,
                surface.Row(y) + srcX, size_t(w) * 4);
        }
        XShmPutImage(display_, window, gc_, shared_, srcX, srcY, dstX, dstY, w, h, False);
        // The server has read the segment before anything is copied into it again.
        XSync(display_, False);
        return;
    }
    XImage* image = XCreateImage(display_, visual_, unsigned(depth_), ZPixmap, 0,
                                 reinterpret_cast<char*>(const_cast<uint32_t*>(surface.Row(0))),
                                 unsigned(width), unsigned(height), 32, width * 4);
    if (!image) return;
    bool direct = SameLayout(image);
    if (direct) XPutImage(display_, window, gc_, image, srcX, srcY, dstX, dstY, w, h);
    image->data = nullptr;  // the surface's, not the image's
    XDestroyImage(image);
    if (!direct) SendConverted(window, surface, srcX, srcY, w, h, dstX, dstY);
}

void X11Pixels::SendConverted(Window window, const Surface& surface, int srcX, int srcY, unsigned w,
                              unsigned h, int dstX, int dstY) {
    XImage* part =
        XCreateImage(display_, visual_, unsigned(depth_), ZPixmap, 0, nullptr, w, h, 32, 0);
    if (!part) return;
    // Allocated with malloc because XDestroyImage releases the data with free. The line length of
    // 0 above lets Xlib work it out.
    part->data = static_cast<char*>(std::malloc(size_t(part->bytes_per_line) * h));
    if (!part->data) {
        XDestroyImage(part);
        return;
    }
    for (unsigned row = 0; row < h; ++row) {
        const uint32_t* p = surface.Row(srcY + int(row)) + srcX;
        for (unsigned col = 0; col < w; ++col) {
            uint32_t argb = p[col];
            XPutPixel(part, int(col), int(row),
                      Channel((argb >> 16) & 0xFF, part->red_mask) |
                          Channel((argb >> 8) & 0xFF, part->green_mask) |
                          Channel(argb & 0xFF, part->blue_mask));
        }
    }
    XPutImage(display_, window, gc_, part, 0, 0, dstX, dstY, w, h);
    XDestroyImage(part);  // frees the pixels too
}

}  // namespace winsys
