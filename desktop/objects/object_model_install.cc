/*
 * Wires the object model into the editor by calling the installer of each part in a fixed sequence
 * and then connecting parts through hooks. Small adapters in the unnamed namespace give existing
 * functions the signatures the hooks expect, or join several calls into one. The work itself
 * happens later, when the engine or the front end calls through what was installed. The sequence
 * carries meaning in at least one place, the object free hook and the modal forms, so steps should
 * not be reordered freely.
 */
#include "desktop/objects/object_model_install.h"

#include <string>

#include "desktop/frontend/form_host_hooks.h"
#include "desktop/frontend/program_shutdown.h"
#include "desktop/objects/builtins/dropped_file_builtin.h"
#include "desktop/objects/builtins/form_lookup_builtins.h"
#include "desktop/objects/builtins/misc_builtins.h"
#include "desktop/objects/builtins/window_tool_builtins.h"
#include "desktop/objects/editor/delete_all_export.h"
#include "desktop/objects/editor/editor_control_export.h"
#include "desktop/objects/editor/editor_control_read_only.h"
#include "desktop/objects/editor/editor_window_object.h"
#include "desktop/objects/editor/editor_window_properties.h"
#include "desktop/objects/editor/fixed_record_objects.h"
#include "desktop/objects/editor/insert_state.h"
#include "desktop/objects/editor/temp_view_export.h"
#include "desktop/objects/forms/default_button_property.h"
#include "desktop/objects/forms/embedded_forms.h"
#include "desktop/objects/forms/event_routing.h"
#include "desktop/objects/forms/event_table_binding.h"
#include "desktop/objects/forms/form_focus.h"
#include "desktop/objects/forms/form_templates.h"
#include "desktop/objects/forms/modal_forms.h"
#include "desktop/objects/forms/object_creation.h"
#include "desktop/objects/forms/object_destruction.h"
#include "desktop/objects/forms/window_style_properties.h"
#include "desktop/objects/menus/menu_builtins.h"
#include "desktop/objects/menus/menu_dispatch_host.h"
#include "desktop/objects/menus/menu_windows.h"
#include "desktop/objects/object_name_table.h"
#include "desktop/objects/properties/current_window_property.h"
#include "desktop/objects/properties/design_properties.h"
#include "desktop/objects/properties/event_table_properties.h"
#include "desktop/objects/properties/name_property.h"
#include "desktop/objects/properties/object_color_properties.h"
#include "desktop/objects/properties/object_state_properties.h"
#include "desktop/objects/properties/object_tree_properties.h"
#include "desktop/objects/properties/object_window_ops_properties.h"
#include "desktop/objects/properties/property_dispatch_install.h"
#include "desktop/objects/properties/repaint_properties.h"
#include "desktop/objects/properties/scale_mode_property.h"
#include "desktop/objects/properties/text_field_properties.h"
#include "desktop/objects/properties/user_value_properties.h"
#include "desktop/objects/string_properties.h"
#include "desktop/objects/windows/auto_size.h"
#include "desktop/objects/windows/control_layout.h"
#include "desktop/objects/windows/object_geometry_host.h"
#include "desktop/objects/windows/object_window_ops_dropped_files.h"
#include "desktop/objects/windows/object_window_ops_geometry.h"
#include "desktop/objects/windows/object_windows.h"
#include "engine/editing/record_tables.h"
#include "engine/macro/core/names_table.h"
#include "engine/macro/core/value_cell.h"

namespace desktop {

namespace {

// Creation sizes an object by its automatic-size property before its window is placed.
void ApplyAutoSizeOnCreation(WindowRecord* object) {
    // The creation hook passes the object alone, so this adapter supplies the second argument.
    AutoSizeObject(object, false);
}

// A window object's record goes: the strings it owns, its user values and, for a form, its
// name table.
void FreeObjectRecordData(WindowRecord* object) {
    // The three releases do not depend on each other's data: the name table holds its own copies
    // of the names, so it may go after the strings.
    FreeObjectStringProperties(object);
    FreeObjectUserValues(EngineValues(), object);
    // An object without a table has 0 in name_table and the call does nothing, so there is no need
    // to test for a form first.
    FreeObjectNameTable(object);
}

// A control reference of the p-code: its name as compiled (with '_' stored as '-', which the
// table holds too) and its bucket, in the current form.
int32_t FindControlOfCurrentForm(std::string_view name, int32_t bucket) {
    // The dashes are changed in place and a string_view is read-only, so the work is done on a
    // copy.
    std::string stored(name);
    // The caller's bucket stays valid after this, because HashObjectName counts '_' as '-': A_B
    // and A-B both sum to 65 + 45 + 66 = 176, chain 0.
    NormalizeNameDashes(stored.data(), int32_t(stored.size()));
    // The last 0 excludes no object. The result is an object id, 0 when nothing matches, or the
    // negative error code of a table that could not be built.
    return FindFormObjectByName(stored, bucket, 0);
}

void BindEventTableToForms(std::string_view name, int32_t table) {
    // The adapter returns nothing, so the caller of the hook does not learn whether a form took
    // the table.
    BindEventTableByName(name, table);
}

// The parts of the object model that serve each other through hooks.
void ConnectObjectModelParts() {
    // DestroyObjectMenu reads the menu and frame fields of the object, so the hook has to be
    // called while the record is still intact.
    SetObjectMenuDestroyHook(&DestroyObjectMenu);
    // Both creation hooks are filled in on a local structure and handed over in one call, so
    // creation is not left with only one of them set.
    ObjectCreationHooks creation;
    creation.apply_auto_size = &ApplyAutoSizeOnCreation;
    creation.layout_combo_parts = &LayoutComboParts;
    SetObjectCreationHooks(creation);
    SetTopLevelFormsCloser(&DestroyTopLevelFormWindows);
    SetSystemMenuHelp(&ShowSystemMenuHelp);
    // The form hooks go in as a pair in the same way. Name conversion sits behind find_control, so
    // a caller can pass a control's name just as it was compiled.
    FormHostHooks forms;
    forms.find_control = &FindControlOfCurrentForm;
    forms.bind_event_table = &BindEventTableToForms;
    SetFormHostHooks(forms);
}

}  // namespace

// Runs on the program's single start-up path. A part added here that also takes part in freeing
// objects needs its place chosen against the free hook and InstallModalForms; for the others, the
// calls below show no such dependency.
void InstallObjectModel() {
    InstallPropertyDispatch();
    InstallStringPropertyHandlers();
    InstallEditorWindowPropertyHandlers();
    InstallEditorControlReadOnly();
    // From here on a record being freed gives up its strings, user values and name table through
    // this one function; a new kind of data owned by a record belongs in it too.
    SetWindowObjectFreeHook(&FreeObjectRecordData);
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
    InstallObjectColorPropertyHandlers();
    InstallRepaintPropertyHandlers();
    InstallEventTablePropertyHandlers();
    InstallWindowStylePropertyHandlers();
    InstallDefaultButtonProperty();
    InstallFormFocus();
    InstallDroppedFiles();
    InstallDroppedFileBuiltin();
    InstallObjectTreeProperties();
    InstallObjectStateProperties();
    InstallScaleModeProperty();
    InstallUserValueProperties();
    InstallDesignPropertyHandlers();
    InstallMenus();
    InstallControlLayout();
    InstallWindowToolBuiltins();
    InstallFormLookupBuiltins();
    InstallNamePropertyHandlers();
    // Comes last, so the handlers and built-ins above are in place by the time other parts can
    // reach the object model through these hooks.
    ConnectObjectModelParts();
}

}  // namespace desktop
