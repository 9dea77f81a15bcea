/*
 * Gathers four separate installers behind one call, so that start-up code needs to know only this
 * entry point for the view, buffer, color and screen rows.
 */
#include "desktop/objects/editor/editor_window_properties.h"

#include "desktop/objects/editor/editor_buffer_properties.h"
#include "desktop/objects/editor/editor_color_properties.h"
#include "desktop/objects/editor/editor_screen_properties.h"
#include "desktop/objects/editor/editor_view_properties.h"

namespace desktop {

void InstallEditorWindowPropertyHandlers() {
    InstallEditorViewPropertyHandlers();
    InstallEditorBufferPropertyHandlers();
    InstallEditorColorPropertyHandlers();
    InstallEditorScreenPropertyHandlers();
}

}  // namespace desktop
