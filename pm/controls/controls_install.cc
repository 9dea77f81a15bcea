#include "pm/controls/controls_install.h"

#include "pm/controls/common_control_proc.h"
#include "pm/controls/control_window_classes.h"
#include "pm/controls/html_text_caption.h"
#include "pm/controls/label_segments.h"
#include "pm/controls/picture_entry_bitmaps.h"
#include "pm/controls/update_picture_export.h"
#include "pm/frontend/resize_events.h"
#include "pm/frontend/window_classes.h"
#include "pm/objects/auto_size.h"
#include "pm/objects/form_focus.h"

namespace {

// A label's caption measured by the renderer for the object model's automatic size.
bool MeasureLabelCaption(const LabelTextRequest& request, int32_t* width, int32_t* height) {
    return ComputeLabelNaturalSize(const_cast<WindowRecord*>(request.label), request.width, width,
                                   height) == 1;
}

// While the program sets an object's geometry itself, its windows raise no ON-RESIZE.
bool ResizeHeldBack() {
    const ControlProcState& s = ControlProcGlobals();
    return s.program_sets_geometry || s.resize_depth > 0;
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
    SetResizeSuppressionQuery(&ResizeHeldBack);
}

}  // namespace

void InstallControls() {
    InstallPictureEntryBitmaps();
    RegisterUpdatePictureApiSlot();
    InstallLabelSegments();
    // The form and control classes are registered with the front end's own at start.
    AddClassRegistration(&RegisterObjectWindowClasses);
    ConnectControlsToObjects();
}
