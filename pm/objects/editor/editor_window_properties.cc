#include "pm/objects/editor_window_properties.h"

#include "pm/objects/editor_buffer_properties.h"
#include "pm/objects/editor_colour_properties.h"
#include "pm/objects/editor_screen_properties.h"
#include "pm/objects/editor_view_properties.h"

void InstallEditorWindowPropertyHandlers() {
    InstallEditorViewPropertyHandlers();
    InstallEditorBufferPropertyHandlers();
    InstallEditorColourPropertyHandlers();
    InstallEditorScreenPropertyHandlers();
}
