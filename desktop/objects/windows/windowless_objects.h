// Images: objects without a window of their own (type 15), drawn by their parent's paint code
// into the parent's presentation space, or on their own straight into the parent's window.
// They serve as pictures and picture strips, flat and bitmap buttons with a caption, separator
// lines and splitter bars, chosen by their style (property 15):
//   4  flat button: a 3-D frame, raised for value 0 or 2, pressed otherwise; caption or picture
//   13 bitmap button: the picture through the bitmap-button drawing
//   7, 8  vertical and horizontal splitter bars; 9, 10 raised bars; 11, 12 etched lines
//   any other: the picture (a cell of a strip by the value) with a border, or a caption button
// Rectangles are the image's, in pixels of its parent's client (GetObjectRect).
//
// Pictures and the bitmap-button and disabled-pattern drawings belong to other layers and are
// reached through WindowlessDrawHooks; without them no picture is drawn.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"
#include "winsys/core/pres_space.h"

namespace engine { struct WindowRecord; }

namespace desktop {

struct PaintContext;
struct TopDownRect;

struct WindowlessDrawHooks {
    // The bitmap of a picture (a names index) and its size in pixels; false when it cannot load.
    bool (*load_picture)(int32_t picture, winsys::Hbitmap* bitmap, int32_t* width,
                         int32_t* height) = nullptr;
    void (*draw_bitmap_button)(PaintContext* c, winsys::Hbitmap bitmap, const TopDownRect& rect,
                               bool pressed, bool greyed) = nullptr;
    void (*draw_disabled_pattern)(PaintContext* c, const TopDownRect& rect) = nullptr;
};
WindowlessDrawHooks SetWindowlessDrawHooks(const WindowlessDrawHooks& hooks);

// Paints every visible windowless child of the object (run mode: property 11; design mode: its
// design-visible flag) whose rectangle meets left..right, top..bottom.
void PaintWindowlessChildren(PaintContext* c, WindowRecord* object, int32_t left, int32_t top,
                             int32_t right, int32_t bottom);
// Draws one image. With a context (painting as part of the parent) the image's rectangle is
// then excluded from its clip region, so that the parent's later drawing leaves it alone; with
// null the image takes its parent client's presentation space, draws and releases it.
void PaintImage(PaintContext* c, WindowRecord* image);

}  // namespace desktop
