// The functions of pres_space.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "winsys/core/pres_space.h"

namespace winsys {

Point QueryCurrentPosition(Hps hps);
uint32_t QueryPixel(Hps hps, Point p);  // 0x00RRGGBB, or 0xFFFFFFFF outside
// Selects a bitmap into a memory space; answers the previous one (0 none). A bitmap is in at
// most one space at a time.
Hbitmap SetBitmap(Hps hps, Hbitmap hbm);
// Narrows the clip region to its part inside `r`.
bool IntersectClipRect(Hps hps, const Rect& r);

}  // namespace winsys
