#include "pm/controls/controls_install.h"

#include "pm/controls/control_window_classes.h"
#include "pm/controls/label_segments.h"
#include "pm/controls/picture_entry_bitmaps.h"
#include "pm/controls/update_picture_export.h"
#include "pm/frontend/window_classes.h"

void InstallControls() {
    InstallPictureEntryBitmaps();
    RegisterUpdatePictureApiSlot();
    InstallLabelSegments();
    // The form and control classes are registered with the front end's own at start.
    AddClassRegistration(&RegisterObjectWindowClasses);
}
