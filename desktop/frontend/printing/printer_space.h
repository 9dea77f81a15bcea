// The printer presentation space and the printer's font list: what code that lays out or
// measures for the printer (the font dialog with printer fonts, the font services asked about
// printer fonts, a viewer that prints) draws on and chooses from. One space per process, the
// size of the printer's page in its pixels, without a window; it is opened on the chosen queue
// (the default queue when none was chosen yet) and closed when the queue changes.
//
// Printed documents are PDFs drawn with the machine's scalable fonts, so the printer's fonts
// are exactly those faces: outline fonts at the printer's resolution, no bitmap faces.
#pragma once

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/fonts/font_matching.h"
#include "desktop/frontend/windows/paint_context.h"

namespace desktop {

// Destroys the space (the next OpenPrinterPS makes it anew).
void ClosePrinterPS();
// True when the context draws on the printer space.
bool IsPrinterContext(const PaintContext* context);

// The printer's fonts, built once per opening of the printer space.
const FontList* EnumPrinterFonts();

}  // namespace desktop
