#include "pm/objects/editor_window_object.h"

#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "pm/objects/object_defaults.h"
#include "pm/objects/object_types.h"
#include "pm/objects/property_block.h"
#include "pm/objects/string_properties.h"

void InitEngineEditorWindow(WindowRecord* window) {
    // The record keeps the engine's own type; the block gets the object model's.
    SetBlockObjectType(window->property_words, kTypeMdiEditor);
    InitObjectDefaults(window->property_words, kTypeMdiEditor);
}

void InstallEditorWindowObjects() {
    SetDefaultStringStore(&SetPropertyBytes);
    SetEditorWindowInitHook(&InitEngineEditorWindow);
}
