// The engine's own editor windows carry an editor window's object type and settings in their
// property blocks, while their records keep the engine's type.
#include "common/property_numbers.h"
#include "desktop/objects/editor/editor_window_object.h"
#include "engine/editing/records/engine_block_heap.h"

#include <gtest/gtest.h>

#include "common/object_types.h"
#include "desktop/objects/object_defaults.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/string_properties.h"
#include "engine/editing/record_rings.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "engine/editing/windows/mdi_windows.h"

namespace desktop {

namespace {

TEST(EditorWindowObject, TheEnginesEditorWindowsAreFormsShowingATextView) {
    ASSERT_EQ(InitEngineBlockHeap(20, 2), 0);  // string properties live there
    // What the install sets is put back at the end: later tests make objects without it.
    const DefaultStringStore previous_store = SetDefaultStringStore(nullptr);
    InstallEditorWindowObjects();
    ASSERT_EQ(CreateMdiEditWindowRecord(), 0);
    WindowRecord* w = CurrentWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->object_type, kTypeForm);
    EXPECT_EQ(BlockObjectType(w->property_words), kTypeForm);
    EXPECT_EQ(GetPropertyField(w->property_words, kPropListStyle), 3u) << "an editor text view";
    EXPECT_EQ(GetPropertyField(w->property_words, kPropScaleMode), 3u) << "positions in pixels";
    EXPECT_EQ(GetPropertyString(w, kPropFontFace), "OEM Fixed Font");
    SetEditorWindowInitHook(nullptr);
    SetDefaultStringStore(previous_store);
    SetCurrentWindow(nullptr);
    UnlinkGlobalRingEntry(w);
    FreeObjectStringProperties(w);
    FreeWindowRecord(w);
}

}  // namespace

}  // namespace desktop
