#include "pm/frontend/frontend_colour_pool.h"

#include "engine/display/colour_pool.h"
#include "platform/pm/pm_constants.h"
#include "platform/pm/window.h"
#include "pm/frontend/colors.h"

namespace {

// The colour table names system colours by the numbers of the system it was written for; these
// are the window system's colours that stand for them.
struct SystemColourName {
    uint32_t number;
    int32_t system_colour;
    uint32_t headless;  // what it shows without a window system
};
constexpr SystemColourName kSystemColours[] = {
    {4, pm::SYSCLR_MENU, 0xC0C0C0},
    {5, pm::SYSCLR_WINDOW, 0xFFFFFF},
    {7, pm::SYSCLR_MENUTEXT, 0x000000},
    {8, pm::SYSCLR_WINDOWTEXT, 0x000000},
    {13, pm::SYSCLR_HILITEBACKGROUND, 0x800000},
    {14, pm::SYSCLR_HILITEFOREGROUND, 0xFFFFFF},
    {15, pm::SYSCLR_DIALOGBACKGROUND, 0xC0C0C0},
};

}  // namespace

uint32_t ResolveTableColour(uint32_t colour) {
    if (!(colour & kSystemColorBit)) return colour & 0xFFFFFF;
    const uint32_t number = colour & ~kSystemColorBit;
    for (const SystemColourName& name : kSystemColours) {
        if (name.number != number) continue;
        return pm::IsInitialized() ? GetSysColorRef(name.system_colour) : name.headless;
    }
    // A number the table does not use: the window's own colours are the safe reading.
    return number == 8 ? 0x000000 : 0xFFFFFF;
}

int32_t FrontEndColourPool::AllocColorEntry() {
    return ::AllocColorIndex();
}

void FrontEndColourPool::SetColorEntry(int32_t entry, const DefaultColor& color) {
    ::SetColorEntry(entry, int32_t(ResolveTableColour(color.foreground)),
                    int32_t(ResolveTableColour(color.background)), color.style);
}

bool FrontEndColourPool::GetColorEntry(int32_t entry, DefaultColor* color) {
    if (!IsValidColorIndex(entry)) return false;
    int32_t foreground = 0, background = 0, font = 0;
    ::GetColorEntry(entry, &foreground, &background, &font);
    *color = {uint32_t(foreground), uint32_t(background), font};
    return true;
}
