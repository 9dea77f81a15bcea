#include "pm/objects/object_model_install.h"

#include "engine/editing/record_tables.h"
#include "pm/frontend/program_start.h"
#include "pm/objects/auto_size.h"
#include "pm/objects/control_layout.h"
#include "pm/objects/current_window_property.h"
#include "pm/objects/delete_all_export.h"
#include "pm/objects/design_properties.h"
#include "pm/objects/dropped_file_builtin.h"
#include "pm/objects/editor_control_export.h"
#include "pm/objects/editor_window_object.h"
#include "pm/objects/editor_window_properties.h"
#include "pm/objects/embedded_forms.h"
#include "pm/objects/event_routing.h"
#include "pm/objects/fixed_record_objects.h"
#include "pm/objects/form_focus.h"
#include "pm/objects/form_templates.h"
#include "pm/objects/insert_state.h"
#include "pm/objects/menu_builtins.h"
#include "pm/objects/menu_windows.h"
#include "pm/objects/misc_builtins.h"
#include "pm/objects/modal_forms.h"
#include "pm/objects/object_creation.h"
#include "pm/objects/object_destruction.h"
#include "pm/objects/object_geometry_host.h"
#include "pm/objects/object_tree_properties.h"
#include "pm/objects/object_window_ops_dropped_files.h"
#include "pm/objects/object_colour_properties.h"
#include "pm/objects/object_window_ops_properties.h"
#include "pm/objects/object_windows.h"
#include "pm/objects/property_dispatch_install.h"
#include "pm/objects/string_properties.h"
#include "pm/objects/temp_view_export.h"
#include "pm/objects/text_field_properties.h"
#include "pm/objects/window_tool_builtins.h"

namespace {

// Creation sizes an object by its automatic-size property before its window is placed.
void ApplyAutoSizeOnCreation(WindowRecord* object) {
    AutoSizeObject(object, false);
}

// The parts of the object model that serve each other through hooks.
void ConnectObjectModelParts() {
    SetObjectMenuDestroyHook(&DestroyObjectMenu);
    ObjectCreationHooks creation;
    creation.apply_auto_size = &ApplyAutoSizeOnCreation;
    creation.layout_combo_parts = &LayoutComboParts;
    SetObjectCreationHooks(creation);
    SetTopLevelFormsCloser(&DestroyTopLevelFormWindows);
}

}  // namespace

void InstallObjectModel() {
    InstallPropertyDispatch();
    InstallStringPropertyHandlers();
    InstallEditorWindowPropertyHandlers();
    SetWindowObjectFreeHook(&FreeObjectStringProperties);
    InstallEditorWindowObjects();
    InstallFixedRecordObjects();
    InstallTextFieldPropertyHandlers();
    InstallCurrentWindowPropertyHandlers();
    RegisterDeleteAllApiSlot();
    RegisterTempViewApiSlot();
    RegisterInsertStateApiSlots();
    RegisterEditorControlApiSlot();
    InstallModalForms();  // after the free hook above: the modal loop's part runs before it
    InstallFormTemplateBuiltins();
    InstallObjectCreationBuiltins();
    InstallEmbeddedFormProperty();
    InstallObjectGeometryHost();
    InstallEventRouting();
    InstallMiscBuiltins();  // the macro timers among them
    InstallObjectWindowPropertyHandlers();
    InstallObjectColourPropertyHandlers();
    InstallFormFocus();
    InstallDroppedFiles();
    InstallDroppedFileBuiltin();
    InstallObjectTreeProperties();
    InstallDesignPropertyHandlers();
    InstallMenus();
    InstallControlLayout();
    InstallWindowToolBuiltins();
    ConnectObjectModelParts();
}
