/*
 * Holds one help resolution, shared by all callers through a reference.
 */
#include "pm/controls/help_device.h"

HelpResolution& HelpDeviceResolution() {
    static HelpResolution resolution;
    return resolution;
}
