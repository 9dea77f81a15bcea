// The default property values a new window object (or a new template record) receives from its
// object type, and the setting of an object's type.
//
// The block is zeroed before (a new window record, a new template record); each initialiser sets
// only the fields it names, in order. The font face default goes through the string storage of
// the properties, which the string-property handlers install (SetDefaultStringStore); until
// then, and when it cannot be stored, the face stays 0 (no string).
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"

namespace engine { struct WindowRecord; }

namespace desktop {

// Runs the initialiser of object type `type` (1 to 24) on the 30-word block.
void InitObjectDefaults(uint32_t* block, int32_t type);

// Stores the type in the block (16 bits) and in the window (32 bits), then the type's defaults.
void SetObjectType(WindowRecord* window, uint32_t* block, int32_t type);

// How a default string is stored into a string-valued field of a block: 0 or an error (the
// initialiser ignores the error and leaves the field 0).
using DefaultStringStore = int (*)(uint32_t* block, int32_t property, const char* bytes,
                                   int32_t length);
// Installs it; returns the one it replaces.
DefaultStringStore SetDefaultStringStore(DefaultStringStore store);

// The initialisers of the object kind table (object_types.h).
void InitMdiEditorDefaults(uint32_t* block);      // 1
void InitFormDefaults(uint32_t* block);           // 2, 22
void InitTextBoxDefaults(uint32_t* block);        // 3
void InitButtonDefaults(uint32_t* block);         // 4, 5, 6
void InitContainerDefaults(uint32_t* block);      // 7, 8, 21, 23
void InitListDefaults(uint32_t* block);           // 9, 20
void InitScrollBarDefaults(uint32_t* block);      // 10, 11
void InitComboDefaults(uint32_t* block);          // 12
void InitHelpViewerDefaults(uint32_t* block);     // 13
void InitPictureDefaults(uint32_t* block);        // 14
void InitImageDefaults(uint32_t* block);          // 15
void InitGaugeDefaults(uint32_t* block);          // 16
void InitSpinDefaults(uint32_t* block);           // 17
void InitMenuRecordDefaults(uint32_t* block);     // 18, 19
void InitEditorControlDefaults(uint32_t* block);  // 24

}  // namespace desktop
