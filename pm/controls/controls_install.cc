#include "pm/controls/controls_install.h"

#include "pm/controls/common_control_proc.h"
#include "pm/controls/control_window_classes.h"
#include "pm/controls/help_builtins.h"
#include "pm/controls/html_text_caption.h"
#include "pm/controls/label_segments.h"
#include "pm/controls/list_window.h"
#include "pm/controls/picture_entry_bitmaps.h"
#include "pm/controls/update_picture_export.h"
#include "pm/frontend/window_classes.h"
#include "pm/objects/auto_size.h"
#include "pm/objects/form_focus.h"

namespace {

// A label's caption measured by the renderer for the object model's automatic size.
bool MeasureLabelCaption(const LabelTextRequest& request, int32_t* width, int32_t* height) {
    return ComputeLabelNaturalSize(const_cast<WindowRecord*>(request.label), request.width, width,
                                   height) == 1;
}

int32_t AutoSizeHeight(WindowRecord* object) {
    int32_t line_height = 0;
    return CommandLineAutoHeight(object, &line_height);
}

// The control procedures reach the object model's form focus and sizes, the object model the
// renderer's label sizes.
void ConnectControlsToObjects() {
    ControlProcServices& hooks = ControlProcHooks();
    hooks.remember_form_focus = &RememberFormFocus;
    hooks.restore_form_focus = &RestoreFormFocus;
    hooks.auto_size_height = &AutoSizeHeight;
    LabelSizeHooks labels;
    labels.has_segments = &HasLabelSegments;
    labels.measure = &MeasureLabelCaption;
    InstallLabelSizeHooks(labels);
}

}  // namespace

void InstallControls() {
    InstallPictureEntryBitmaps();
    RegisterUpdatePictureApiSlot();
    InstallLabelSegments();
    InstallHelpViewerBuiltins();
    InstallListWindows();
    // The form and control classes are registered with the front end's own at start.
    AddClassRegistration(&RegisterObjectWindowClasses);
    ConnectControlsToObjects();
}
