// Drawing helpers shared by the built-in controls (internal to winsys).
//
// All take window coordinates (bottom-up) and system colors (SYSCLR_*); the space is in RGB
// mode. Rectangles are exclusive at the right and top.
#pragma once

#include <string_view>

#include "winsys/core/pres_space.h"

namespace winsys {

void FillSys(Hps hps, const Rect& r, int32_t sysColor);
// A one-pixel outline.
void OutlineSys(Hps hps, const Rect& r, int32_t sysColor);
// A one-pixel dotted outline: the mark of the control that has the keyboard focus.
void DottedOutlineSys(Hps hps, const Rect& r, int32_t sysColor);
// A raised (or, pressed, sunken) 3D button face.
void DrawButtonFace(Hps hps, const Rect& r, bool pressed);
// Width of `text` with its "~" mnemonic marks left out.
int32_t TextWidthOf(Hps hps, std::string_view text);
// Height of a line of text in the space's font.
int32_t LineHeightOf(Hps hps);
// A small solid triangle pointing in `direction` ('L', 'R', 'U', 'D') centred in `r`.
void DrawArrow(Hps hps, const Rect& r, char direction, int32_t sysColor);
// A check mark centred in `r`.
void DrawCheckMark(Hps hps, const Rect& r, int32_t sysColor);

}  // namespace winsys
