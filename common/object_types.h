// The object types of window objects and their type bits: the one list of them, for the engine,
// the front end and the extension libraries alike.
//
// An object type is a small integer 1 to 24 (0 is no object), held in a window record and at
// the head of its property block; stored form templates carry it too, so the numbers never
// change. Type t owns the type bit 1 << (t - 1), and the property table names the types a
// property applies to as a set of these bits.
#pragma once

#include <cstdint>

#include "common/common_namespace.h"

namespace common {

enum ObjectType : int32_t {
    kTypeNone = 0,
    kTypeMdiEditor = 1,  // the main MDI frame's object, which holds the active editor window
    kTypeForm = 2,       // a form, also an MDI editor window showing a view
    kTypeTextBox = 3,    // a text box, also the command line
    kTypeCheckBox = 4,
    kTypeCommandButton = 5,
    kTypeRadioButton = 6,
    kTypeFrame = 7,
    kTypeLabel = 8,
    kTypeList = 9,
    kTypeHScroll = 10,
    kTypeVScroll = 11,
    kTypeCombo = 12,
    kTypeHelpViewer = 13,
    kTypePicture = 14,
    kTypeImage = 15,
    kTypeGauge = 16,
    kTypeSpin = 17,
    kTypeMenu = 18,      // menu or submenu record of a menu template
    kTypeMenuItem = 19,  // menu item record of a menu template
    kTypeTree = 20,
    kTypeTabControl = 21,
    kTypeFixedEngine = 22,  // the engine's two fixed records made at start-up
    kTypeTabPage = 23,
    kTypeEditorControl = 24,
};

inline constexpr int32_t kLastObjectType = 24;

// The type bit of type t; 0 for type 0 and for numbers outside 1 to 24.
constexpr uint32_t ObjectTypeBit(int32_t type) {
    return type >= 1 && type <= kLastObjectType ? uint32_t(1) << (type - 1) : 0;
}

}  // namespace common
