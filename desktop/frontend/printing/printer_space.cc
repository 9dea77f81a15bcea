/*
 * Keeps one memory presentation space for the process and gives each context that opens it a copy
 * of the paint state made at its setup. The first opening creates the space; closing resets the
 * whole record, so the next opening starts over and the fonts are listed again.
 */
#include "desktop/frontend/printing/printer_space.h"

#include "desktop/frontend/printing/printer_pdf_device.h"
#include "engine/display/printing/print_state.h"
#include "winsys/core/pres_space.h"

namespace desktop {

namespace {

// The open printer space and the state every context bound to it starts from.
struct PrinterSpace {
    winsys::Hps ps = 0;
    PaintState saved;
    FontList fonts;
    bool fonts_built = false;
};

PrinterSpace& Space() {
    static PrinterSpace space;
    return space;
}

}  // namespace

winsys::Hps OpenPrinterPS(PaintContext* context) {
    PrinterSpace& space = Space();
    if (space.ps == 0) {
        g_font_lists.dirty = true;
        PrintState& printing = Printing();
        if (printing.host == nullptr || !printing.host->UsableQueue(&printing.queue)) return 0;
        const winsys::Hps ps = winsys::CreateMemoryPS(kPdfPageWidth, kPdfPageHeight);
        if (ps == 0) return 0;
        PaintContext setup;
        SetUpPS(&setup, ps, 0, false);
        // Stored only once creation has succeeded: after a failure the handle is still 0 and the
        // next call tries again.
        space.ps = ps;
        space.saved = *setup.state;
        space.fonts_built = false;
    }
    context->privateFlag = 0;
    // Each context works on its own copy, so what it changes does not reach the others or the
    // saved start state.
    context->own = space.saved;
    context->state = &context->own;
    return space.ps;
}

void ClosePrinterPS() {
    PrinterSpace& space = Space();
    if (space.ps != 0) winsys::DestroyPS(space.ps);
    space = PrinterSpace{};
}

bool IsPrinterContext(const PaintContext* context) {
    // Without the test for 0, a context that has no space would match while the printer space is
    // closed.
    return context != nullptr && context->state != nullptr && context->state->ps != 0 &&
           context->state->ps == Space().ps;
}

const FontList* EnumPrinterFonts() {
    PrinterSpace& space = Space();
    // A rebuild replaces the entries in the shared list, so pointers to single entries do not
    // outlast it.
    if (!space.fonts_built || g_font_lists.dirty) {
        space.fonts.clear();
        for (const std::string& face : winsys::QueryOutlineFaces()) {
            FontListEntry e;
            e.face = face;
            e.outline = 1;
            e.xRes = e.yRes = uint16_t(kPdfUnitsPerInch);
            space.fonts.push_back(std::move(e));
        }
        space.fonts_built = true;
        g_font_lists.dirty = false;
    }
    return &space.fonts;
}

}  // namespace desktop
