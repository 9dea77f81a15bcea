#include "pm/controls/controls_install.h"

#include "pm/controls/label_segments.h"
#include "pm/controls/picture_entry_bitmaps.h"
#include "pm/controls/update_picture_export.h"

void InstallControls() {
    InstallPictureEntryBitmaps();
    RegisterUpdatePictureApiSlot();
    InstallLabelSegments();
}
