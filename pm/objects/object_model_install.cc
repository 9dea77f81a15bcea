/*
 * Wires the object model together at start: property handlers, macro builtins, API slots and the
 * hooks through which the parts call each other. InstallObjectModel runs the installers in a fixed
 * order and ends with ConnectObjectModelParts, which hands over the functions that link creation,
 * menus, forms and the front end. The small functions above it adapt existing calls to the
 * signatures those hooks expect. The order carries meaning where a later step builds on a hook set
 * earlier, so a new installer should be placed with care.
 */
#include "pm/objects/object_model_install.h"

#include <string>

#include "engine/editing/record_tables.h"
#include "engine/macro/core/names_table.h"
#include "pm/frontend/form_host_hooks.h"
#include "pm/frontend/program_shutdown.h"
#include "pm/objects/builtins/dropped_file_builtin.h"
#include "pm/objects/builtins/form_lookup_builtins.h"
#include "pm/objects/builtins/misc_builtins.h"
#include "pm/objects/builtins/window_tool_builtins.h"
#include "pm/objects/editor/delete_all_export.h"
#include "pm/objects/editor/editor_control_export.h"
#include "pm/objects/editor/editor_window_object.h"
#include "pm/objects/editor/editor_window_properties.h"
#include "pm/objects/editor/fixed_record_objects.h"
#include "pm/objects/editor/insert_state.h"
#include "pm/objects/editor/temp_view_export.h"
#include "pm/objects/forms/embedded_forms.h"
#include "pm/objects/forms/event_routing.h"
#include "pm/objects/forms/event_table_binding.h"
#include "pm/objects/forms/form_focus.h"
#include "pm/objects/forms/form_templates.h"
#include "pm/objects/forms/modal_forms.h"
#include "pm/objects/forms/object_creation.h"
#include "pm/objects/forms/object_destruction.h"
#include "pm/objects/menus/menu_builtins.h"
#include "pm/objects/menus/menu_dispatch_host.h"
#include "pm/objects/menus/menu_windows.h"
#include "pm/objects/object_name_table.h"
#include "pm/objects/properties/current_window_property.h"
#include "pm/objects/properties/design_properties.h"
#include "pm/objects/properties/name_property.h"
#include "pm/objects/properties/object_colour_properties.h"
#include "pm/objects/properties/object_tree_properties.h"
#include "pm/objects/properties/object_window_ops_properties.h"
#include "pm/objects/properties/property_dispatch_install.h"
#include "pm/objects/properties/text_field_properties.h"
#include "pm/objects/string_properties.h"
#include "pm/objects/windows/auto_size.h"
#include "pm/objects/windows/control_layout.h"
#include "pm/objects/windows/object_geometry_host.h"
#include "pm/objects/windows/object_window_ops_dropped_files.h"
#include "pm/objects/windows/object_window_ops_geometry.h"
#include "pm/objects/windows/object_windows.h"

namespace {

// Creation sizes an object by its automatic-size property before its window is placed.
void ApplyAutoSizeOnCreation(WindowRecord* object) {
    AutoSizeObject(object, false);
}

// A window object's record goes: the strings it owns and, for a form, its name table.
void FreeObjectRecordData(WindowRecord* object) {
    // Both calls take the object itself, so this must run while the record can still be read. The
    // name table call is made for every object, form or not.
    FreeObjectStringProperties(object);
    FreeObjectNameTable(object);
}

// A control reference of the p-code: its name as compiled (with '_' stored as '-', which the
// table holds too) and its bucket, in the current form.
int32_t FindControlOfCurrentForm(std::string_view name, int32_t bucket) {
    // The view may not be changed, and the dashes are replaced in place, so the name is copied
    // first. A reference compiled as my_button is looked up as my-button.
    std::string stored(name);
    NormalizeNameDashes(stored.data(), int32_t(stored.size()));
    return FindFormObjectByName(stored, bucket, 0);
}

// Passes both arguments on unchanged and gives the hook's caller no result, so a name that matches
// nothing is not reported here.
void BindEventTableToForms(std::string_view name, int32_t table) {
    BindEventTableByName(name, table);
}

// The parts of the object model that serve each other through hooks.
void ConnectObjectModelParts() {
    SetObjectMenuDestroyHook(&DestroyObjectMenu);
    // Both creation hooks travel in one structure, so a new hook has to be filled in before
    // SetObjectCreationHooks is called.
    ObjectCreationHooks creation;
    creation.apply_auto_size = &ApplyAutoSizeOnCreation;
    creation.layout_combo_parts = &LayoutComboParts;
    SetObjectCreationHooks(creation);
    SetTopLevelFormsCloser(&DestroyTopLevelFormWindows);
    SetSystemMenuHelp(&ShowSystemMenuHelp);
    // These let the front end look up controls and bind event tables without calling the object
    // model by name.
    FormHostHooks forms;
    forms.find_control = &FindControlOfCurrentForm;
    forms.bind_event_table = &BindEventTableToForms;
    SetFormHostHooks(forms);
}

}  // namespace

// Objects should be made only after this returns: before that, handlers, defaults or hooks they
// depend on may not be in place yet. No step reports failure.
void InstallObjectModel() {
    InstallPropertyDispatch();
    InstallStringPropertyHandlers();
    InstallEditorWindowPropertyHandlers();
    // Has to stay ahead of InstallModalForms, whose part of the freeing runs before this one;
    // swapping the two would upset that order.
    SetWindowObjectFreeHook(&FreeObjectRecordData);
    // Also sets the default string store, so an object given its defaults before this point would
    // lack its font face.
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
    InstallFormLookupBuiltins();
    InstallNamePropertyHandlers();
    // Comes last, so an object created by one of the steps above would miss the automatic sizing
    // and the layout of combo parts that these hooks add.
    ConnectObjectModelParts();
}
