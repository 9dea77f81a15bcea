/*
 * Keeps the process's one HelpResolution, built on the first call.
 */
#include "desktop/controls/helpview/help_device.h"

namespace desktop {

HelpResolution& HelpDeviceResolution() {
    static HelpResolution resolution;
    return resolution;
}

}  // namespace desktop
