// The device a help topic is laid out for: its resolution (pixels per inch, process-wide, the
// screen's font resolution except while a topic is laid out for the printer) and the twips
// conversions of help-file distances.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"
#include "winsys/core/font.h"

namespace desktop {

struct HelpResolution {
    int32_t x = winsys::kScreenFontResolution;
    int32_t y = winsys::kScreenFontResolution;
};

// Process-wide; set and restored around one layout for the printer (user-interface thread).
HelpResolution& HelpDeviceResolution();

inline constexpr int32_t kTwipsPerInch = 1440;
// The left margin, and the step of one scroll line, in twips.
inline constexpr int32_t kHelpMarginTwips = 90;
inline constexpr int32_t kHelpLineStepTwips = 400;

inline int32_t TwipsToPixelsX(int64_t twips) {
    return int32_t(twips * HelpDeviceResolution().x / kTwipsPerInch);
}
inline int32_t TwipsToPixelsY(int64_t twips) {
    return int32_t(twips * HelpDeviceResolution().y / kTwipsPerInch);
}
inline int32_t HelpMargin() {
    return TwipsToPixelsX(kHelpMarginTwips);
}

}  // namespace desktop
