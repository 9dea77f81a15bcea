#include "desktop/controls/helpview/help_device.h"

HelpResolution& HelpDeviceResolution() {
    static HelpResolution resolution;
    return resolution;
}
