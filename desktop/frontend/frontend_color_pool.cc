/*
 * Carries default colors between the color settings and the engine's color pool, mapping system
 * colors only on the way in, so GetColorEntry returns the mapped colors and not the numbers
 * SetColorEntry was given.
 */
#include "desktop/frontend/frontend_color_pool.h"

#include "desktop/frontend/status/status_line.h"
#include "desktop/frontend/windows/colors.h"
#include "engine/display/screen/color_pool.h"
#include "engine/macro/modules/default_color_settings.h"

namespace desktop {

namespace {

// The default-color slot that colors the status line.
constexpr int kStatusLineSlot = 6;

}  // namespace

int32_t FrontEndColorPool::AllocColorEntry() {
    return engine::AllocColorIndex();
}

void FrontEndColorPool::SetColorEntry(int32_t entry, const DefaultColor& color) {
    engine::SetColorEntry(entry, int32_t(MapSystemColor(color.foreground)),
                    int32_t(MapSystemColor(color.background)), color.style);
}

bool FrontEndColorPool::GetColorEntry(int32_t entry, DefaultColor* color) {
    // An invalid index leaves color unwritten, so the caller has to test the result first.
    if (!IsValidColorIndex(entry)) return false;
    int32_t foreground = 0, background = 0, font = 0;
    engine::GetColorEntry(entry, &foreground, &background, &font);
    *color = DefaultColor{uint32_t(foreground), uint32_t(background), font};
    return true;
}

void FrontEndColorPool::ApplyStatusLineColors() {
    int foreground = 0, background = 0, flags = 0;
    // Any nonzero status means no colors were read, and the status line stays as it is without a
    // repaint.
    if (NXGETDEFAULTCOLOR(kStatusLineSlot, &foreground, &background, &flags) != 0) return;
    SetStatusLineColors(uint32_t(foreground), uint32_t(background));
    RepaintStatusFieldsArea();
}

}  // namespace desktop
