// The engine's own editor windows carry the MDI editor window's object type and defaults in
// their property blocks, while their records keep the engine's type.
#include "pm/objects/editor_window_object.h"

#include <gtest/gtest.h>

#include "engine/editing/mdi_windows.h"
#include "engine/editing/record_rings.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "pm/objects/object_types.h"
#include "pm/objects/property_block.h"

namespace {

TEST(EditorWindowObject, TheEnginesEditorWindowsAreMdiEditorObjects) {
    InstallEditorWindowObjects();
    ASSERT_EQ(CreateMdiEditWindowRecord(), 0);
    WindowRecord* w = CurrentWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->object_type, kObjectEditorWindow);
    EXPECT_EQ(BlockObjectType(w->property_words), kTypeMdiEditor);
    EXPECT_EQ(GetPropertyField(w->property_words, 16), 2u) << "the MDI editor window's default";
    SetEditorWindowInitHook(nullptr);
    SetCurrentWindow(nullptr);
    UnlinkGlobalRingEntry(w);
    FreeWindowRecord(w);
}

}  // namespace
