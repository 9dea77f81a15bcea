#include "desktop/controls/controls_install.h"

#include <algorithm>
#include <cstring>

#include "desktop/controls/common_control_proc.h"
#include "desktop/controls/control_window_classes.h"
#include "desktop/controls/design_mode.h"
#include "desktop/controls/forms/control_clipboard.h"
#include "desktop/controls/forms/control_drag.h"
#include "desktop/controls/forms/control_window_setup.h"
#include "desktop/controls/helpview/help_builtins.h"
#include "desktop/controls/helpview/help_instance.h"
#include "desktop/controls/helpview/help_keyword_lines.h"
#include "desktop/controls/labels/html_text_caption.h"
#include "desktop/controls/labels/label_segments.h"
#include "desktop/controls/lists/list_window.h"
#include "desktop/controls/macro_fan_out.h"
#include "desktop/controls/pictures/drawing_helpers.h"
#include "desktop/controls/pictures/picture_entry_bitmaps.h"
#include "desktop/controls/pictures/picture_record.h"
#include "desktop/controls/pictures/update_picture_export.h"
#include "desktop/controls/pictures/windowless_children.h"
#include "desktop/controls/simple/button_window.h"
#include "desktop/controls/simple/input_field_look.h"
#include "desktop/controls/tabs/tab_operations.h"
#include "desktop/controls/tree/tree_builtins.h"
#include "desktop/controls/tree/tree_view.h"
#include "desktop/controls/view_window_proc.h"
#include "desktop/frontend/input/drop_files.h"
#include "desktop/frontend/input/input_loop.h"
#include "desktop/frontend/windows/colors.h"
#include "desktop/frontend/windows/main_frame.h"
#include "desktop/frontend/windows/menu_dispatch.h"
#include "desktop/frontend/windows/menus.h"
#include "desktop/frontend/windows/resize_events.h"
#include "desktop/frontend/windows/window_classes.h"
#include "desktop/objects/forms/form_focus.h"
#include "desktop/objects/menus/menu_api.h"
#include "desktop/objects/object_tree.h"
#include "desktop/objects/windows/auto_size.h"
#include "desktop/objects/windows/object_refresh.h"
#include "desktop/objects/windows/object_window_ops.h"
#include "desktop/objects/windows/object_windows.h"
#include "desktop/objects/windows/windowless_objects.h"
#include "engine/display/painting/list_color.h"
#include "engine/macro/modules/engine_functions.h"
#include "winsys/core/input.h"

namespace desktop {

namespace {

// A label's caption measured by the renderer for the object model's automatic size.
bool MeasureLabelCaption(const LabelTextRequest& request, int32_t* width, int32_t* height) {
    return ComputeLabelNaturalSize(const_cast<WindowRecord*>(request.label), request.width, width,
                                   height) == 1;
}

// While the object model creates object windows, their change events, moves and sizes are the
// program's own.
bool HoldCreationEvents(bool on) {
    ControlProcState& s = ControlProcGlobals();
    const bool before = s.program_sets_geometry;
    s.change_events_off = on;
    s.program_sets_geometry = on;
    return before;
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

// A raised bar of the given width: light left and top edges, dark right and bottom ones.
void DrawRaisedLine(winsys::Hps hps, int32_t x, int32_t top, int32_t bottom, int32_t width) {
    PaintContext c;
    SetUpPS(&c, hps, winsys::WindowOfPS(hps), false);
    DrawEdges(&c, x, top, width, bottom - top, GetSysColorRef(winsys::SYSCLR_BUTTONLIGHT),
              GetSysColorRef(winsys::SYSCLR_BUTTONDARK), kEdgeAll);
}

void InvalidateSelectionOfObject(WindowRecord* object) {
    InvalidateSelectionFrame(object, FindObjectForm(object));
}

bool LoadImagePicture(int32_t picture, winsys::Hbitmap* bitmap, int32_t* width, int32_t* height) {
    Interpreter* in = PictureInterpreter();
    const PictureRecord* loaded = in != nullptr ? LoadPictureBitmap(*in, picture) : nullptr;
    if (loaded == nullptr) return false;
    *bitmap = loaded->bitmap;
    *width = loaded->width;
    *height = loaded->height;
    return true;
}

// An image drawn as a bitmap button: the picture button face around its bitmap.
void DrawImageBitmapButton(PaintContext* c, winsys::Hbitmap bitmap, const TopDownRect& rect,
                           bool pressed, bool greyed) {
    PictureRecord face;
    face.bitmap = bitmap;
    winsys::QueryBitmapSize(bitmap, &face.width, &face.height);
    DrawPictureButtonFace(c, bitmap != 0 ? &face : nullptr, pressed, !greyed, false, rect);
}

void GreyImage(PaintContext* c, const TopDownRect& rect) {
    FillHalftone(c, rect.left, rect.top, rect.right, rect.bottom);
}

// The window procedures of the controls reach the object model's clicks and windowless
// children; the object model reaches the drawing of pictures, bitmap buttons and selection
// outlines, and the refresh of trees and tab controls.
void ConnectControlWindows() {
    ControlProcServices& hooks = ControlProcHooks();
    hooks.control_notification = &NotifyButtonClick;
    hooks.find_child_at_point = &FindWindowlessChildAt;
    hooks.paint_windowless_children = &PaintWindowlessChildrenInSpace;
    hooks.draw_raised_line = &DrawRaisedLine;
    WindowlessDrawHooks images;
    images.load_picture = &LoadImagePicture;
    images.draw_bitmap_button = &DrawImageBitmapButton;
    images.draw_disabled_pattern = &GreyImage;
    SetWindowlessDrawHooks(images);
    ObjectCreationHooks creation = SetObjectCreationHooks({});
    creation.window_created = &SetUpControlWindow;
    creation.hold_creation_events = &HoldCreationEvents;
    SetListColorSource(&ListRowColor);
    SetObjectCreationHooks(creation);
    ObjectDrawHooks drawing = SetObjectDrawHooks({});
    drawing.invalidate_selection_frame = &InvalidateSelectionOfObject;
    SetObjectDrawHooks(drawing);
    ObjectRefreshHooks refresh;
    refresh.refresh_tree = &RefreshTreeView;
    refresh.relayout_tab_control = &RelayoutAndRepaintTabControl;
    SetObjectRefreshHooks(refresh);
}

// The help command of an item of the menu the main frame shows: false when the item is not
// there or has none. The command is cut to `size` - 1 bytes.
bool MainMenuItemHelp(uint32_t id, char* command, int32_t size) {
    if (size <= 0) return false;
    const char* help = nullptr;
    const int found =
        NXGUIFINDMENUINFO(MainFrameMenuHandle(), int(id), 0, nullptr, nullptr, &help, nullptr);
    if (found != 0 || help == nullptr) return false;
    const size_t length = std::min(std::strlen(help), size_t(size - 1));
    std::memcpy(command, help, length);
    command[length] = '\0';
    return true;
}

// An editor view: an MDI editor window or a list, or the main frame's client while it shows the
// editor window that has no frame of its own.
bool FocusIsOnEditorView() {
    if (IsFocusOnEditorView() != nullptr) return true;
    return ActiveEditorFrame() == 0 && winsys::QueryFocus() == MainFrameClient();
}

// F1 on a highlighted menu item runs the main menu item's help command.
void RunHighlightedItemHelp(uint16_t id) {
    RunMenuItemHelp(id);
}

// The control procedures reach the object model's form focus and sizes, the object model the
// renderer's label sizes.
void ConnectControlsToObjects() {
    ControlProcServices& hooks = ControlProcHooks();
    hooks.main_menu_item_help = &MainMenuItemHelp;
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
    InstallHelpViewerBuiltins();
    // "dump_all_api_entries" lists a help file's keywords through the viewer's reader.
    InstallHelpKeywordDump(&DumpHelpFileKeywords);
    // Books and help libraries open in the editor's own help viewer.
    SetHelpViewerServices(&ProgramHelpViewer());
    InstallListWindows();
    InstallTabControls();
    InstallTreeBuiltins();
    InstallControlDragBuiltins();
    InstallControlClipboardBuiltins();
    InstallInputFieldLook();
    // The form and control classes are registered with the front end's own at start.
    AddClassRegistration(&RegisterObjectWindowClasses);
    ConnectControlsToObjects();
    ConnectControlWindows();
    SetPopupMenuHelpHook(&RunHighlightedItemHelp);
    // A keystroke macro plays into the MDI editor windows and the list views.
    SetEditorViewFocusQuery(&FocusIsOnEditorView);
    // Drag messages on the main frame reach the "_os2drop_..." macros before the drop layer.
    SetDragMessageMacros(&DragMessageToMacros);
}

}  // namespace desktop
