/*
 * Installs the property handlers of editor windows by calling the view, buffer, colour and screen
 * installers in turn, with no state of its own.
 */
#include "pm/objects/editor/editor_window_properties.h"

#include "pm/objects/editor/editor_buffer_properties.h"
#include "pm/objects/editor/editor_colour_properties.h"
#include "pm/objects/editor/editor_screen_properties.h"
#include "pm/objects/editor/editor_view_properties.h"

void InstallEditorWindowPropertyHandlers() {
    InstallEditorViewPropertyHandlers();
    InstallEditorBufferPropertyHandlers();
    InstallEditorColourPropertyHandlers();
    InstallEditorScreenPropertyHandlers();
}
