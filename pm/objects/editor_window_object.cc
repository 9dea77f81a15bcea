/*
 * Fills the property block of each editor window the engine makes, so that the window can be read
 * like any other object. InstallEditorWindowObjects hooks this into the engine and also sets the
 * string store that the general defaults in object_defaults.cc need for their font face.
 */
#include "pm/objects/editor_window_object.h"

#include <string_view>

#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "platform/pm/input.h"
#include "platform/pm/pm_constants.h"
#include "platform/pm/window.h"
#include "pm/objects/object_defaults.h"
#include "common/object_types.h"
#include "pm/objects/property_block.h"
#include "pm/objects/string_properties.h"

namespace {

constexpr int32_t kVisibleProperty = 11;
constexpr int32_t kScaleModeProperty = 47;  // 3: pixels
constexpr int32_t kBorderProperty = 16;
constexpr int32_t kWindowKindProperty = 19;  // 3: an editor text view
constexpr int32_t kFontFaceProperty = 30;
constexpr int32_t kLeftProperty = 40;
constexpr int32_t kTopProperty = 41;
constexpr int32_t kWidthProperty = 39;
constexpr int32_t kHeightProperty = 36;
constexpr std::string_view kEditorFontFace = "OEM Fixed Font";

}  // namespace

void InitEngineEditorWindow(WindowRecord* window) {
    // The record keeps the engine's own type; the block gets the object model's.
    uint32_t* block = window->property_words;
    // SetObjectType is not used here: it would also overwrite window->object_type and run the
    // type's full set of defaults.
    SetBlockObjectType(block, kTypeForm);
    SetPropertyField(block, kScaleModeProperty, 3);
    SetPropertyField(block, kBorderProperty, 2);
    SetPropertyField(block, kWindowKindProperty, 3);
    SetPropertyBytes(block, kFontFaceProperty, kEditorFontFace.data(),
                     int32_t(kEditorFontFace.size()));
    // For a window that isn't hidden, visibility, position and size are not touched, so those
    // fields keep what the block already held.
    if ((window->window_flags & kWindowHidden) != 0) {
        SetPropertyField(block, kVisibleProperty, 0);
        SetPropertyField(block, kLeftProperty, 1);
        SetPropertyField(block, kTopProperty, 0);
        // A hidden editor window spans the screen (nothing when there is no window system).
        const bool screen = pm::IsInitialized();
        SetPropertyField(block, kWidthProperty,
                         screen ? uint32_t(pm::QuerySysValue(pm::SV_CXSCREEN)) : 0);
        SetPropertyField(block, kHeightProperty,
                         screen ? uint32_t(pm::QuerySysValue(pm::SV_CYSCREEN)) : 0);
    }
}

void InstallEditorWindowObjects() {
    // Until this is set, objects made with font defaults get no font face, since StoreFontFace
    // returns without doing anything.
    SetDefaultStringStore(&SetPropertyBytes);
    SetEditorWindowInitHook(&InitEngineEditorWindow);
}
