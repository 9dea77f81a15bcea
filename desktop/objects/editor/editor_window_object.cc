/*
 * Fills the property block of a window record the engine already holds with fixed editor-window
 * values, and registers that routine as the engine's hook. The values are written without looking
 * at what the block holds, so a further call on the same window overwrites these fields.
 */
#include "desktop/objects/editor/editor_window_object.h"

#include <string_view>

#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/objects/object_defaults.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/string_properties.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "winsys/base/constants.h"
#include "winsys/core/input.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

constexpr std::string_view kEditorFontFace = "OEM Fixed Font";

}  // namespace

void InitEngineEditorWindow(WindowRecord* window) {
    // The record keeps the engine's own type; the block gets the object model's.
    uint32_t* block = window->property_words;
    SetBlockObjectType(block, kTypeForm);
    SetPropertyField(block, kPropScaleMode, 3);
    SetPropertyField(block, kPropBorderStyle, 2);
    SetPropertyField(block, kPropListStyle, 3);
    // The length goes along because a string_view promises no terminating zero; here it is 14
    // bytes.
    SetPropertyBytes(block, kPropFontFace, kEditorFontFace.data(),
                     int32_t(kEditorFontFace.size()));
    // For a window that is not hidden, the visible, position and size fields are left as they
    // were. A hidden one gets left 1 and top 0.
    if ((window->window_flags & kWindowHidden) != 0) {
        SetPropertyField(block, kPropVisible, 0);
        SetPropertyField(block, kPropLeft, 1);
        SetPropertyField(block, kPropTop, 0);
        // A hidden editor window spans the screen (nothing when there is no window system).
        const bool screen = winsys::IsInitialized();
        SetPropertyField(block, kPropWidth,
                         screen ? uint32_t(winsys::QuerySysValue(winsys::SV_CXSCREEN)) : 0);
        SetPropertyField(block, kPropHeight,
                         screen ? uint32_t(winsys::QuerySysValue(winsys::SV_CYSCREEN)) : 0);
    }
}

void InstallEditorWindowObjects() {
    SetDefaultStringStore(&SetPropertyBytes);
    SetEditorWindowInitHook(&InitEngineEditorWindow);
}

}  // namespace desktop
