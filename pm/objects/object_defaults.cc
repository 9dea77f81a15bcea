/*
 * Writes the starting property values of each kind of object into its property block.
 * SetObjectType records the type and InitObjectDefaults picks the initialiser from
 * kObjectKindTable. Most initialisers build in layers: base values first, then the font face where
 * it applies, then the kind's own values, which replace earlier ones for the same property. The
 * font face goes through a replaceable store function, the only state shared here.
 */
#include "pm/objects/object_defaults.h"

#include <initializer_list>
#include <string_view>

#include "common/object_types.h"
#include "common/property_numbers.h"
#include "engine/editing/window_record.h"
#include "pm/objects/object_kinds.h"
#include "pm/objects/property_block.h"

namespace {

DefaultStringStore g_string_store = nullptr;

constexpr std::string_view kDefaultFontFace = "MS Sans Serif";
constexpr uint32_t kSystemWindowColor = 0x80000005;
constexpr uint32_t kSystemWindowTextColor = 0x80000008;
constexpr uint32_t kSystemButtonFaceColor = 0x8000000F;

struct Default {
    int32_t property;
    uint32_t value;
};

// Sets the fields in the order given: a property named twice keeps the later value.
void Apply(uint32_t* block, std::initializer_list<Default> defaults) {
    for (const Default& d : defaults) SetPropertyField(block, d.property, d.value);
}

// Without a store the face is skipped and the numeric defaults are still written, so the store
// must be installed before the first object that needs a face.
void StoreFontFace(uint32_t* block) {
    if (g_string_store == nullptr) return;
    g_string_store(block, kPropFontFace, kDefaultFontFace.data(),
                   int32_t(kDefaultFontFace.size()));
}

// What every object but the menu template records starts from. Property 40 = -1 marks a position
// not set yet; 47 = 1 is the twips scale mode; 5 = 8 the font size.
void InitBaseDefaults(uint32_t* block) {
    Apply(block, {{69, 0}, {2, 1}, {12, 1}, {11, 1}, {31, kSystemWindowColor},
                  {35, kSystemWindowTextColor}, {33, 13}, {34, 1}, {75, 1}, {47, 1}, {13, 1},
                  {25, 0}, {26, 0}, {27, 0}, {28, 0}, {29, 0}, {52, 0}, {86, 0},
                  {40, uint32_t(-1)}, {3, 0}, {5, 8}, {89, 1}});
}

// The base defaults with the default font face.
void InitFontDefaults(uint32_t* block) {
    InitBaseDefaults(block);
    StoreFontFace(block);
    Apply(block, {{21, 1}});
}

}  // namespace

// Returns the store that was set before, so a caller can put it back; null switches the font face
// off.
DefaultStringStore SetDefaultStringStore(DefaultStringStore store) {
    const DefaultStringStore old = g_string_store;
    g_string_store = store;
    return old;
}

// The type is used directly as an index, so it must be one that kObjectKindTable has a row for.
void InitObjectDefaults(uint32_t* block, int32_t type) {
    kObjectKindTable[type].init_defaults(block);
}

// Block and record must agree on the type, so both are set here before the defaults are written.
// The record holds it in 16 bits, so the type has to fit.
void SetObjectType(WindowRecord* window, uint32_t* block, int32_t type) {
    SetBlockObjectType(block, type);
    window->object_type = int16_t(type);
    InitObjectDefaults(block, type);
}

void InitMdiEditorDefaults(uint32_t* block) {
    InitBaseDefaults(block);
    Apply(block, {{16, 2}, {12, 0}});
}

// Differs from InitMdiEditorDefaults only in property 16: 3 here, 2 there. Both turn property 12
// from the base value 1 to 0.
void InitFormDefaults(uint32_t* block) {
    InitBaseDefaults(block);
    Apply(block, {{16, 3}, {12, 0}});
}

void InitTextBoxDefaults(uint32_t* block) {
    InitFontDefaults(block);
    Apply(block, {{16, 1}, {61, 1}});
}

void InitButtonDefaults(uint32_t* block) {
    InitFontDefaults(block);
}

void InitContainerDefaults(uint32_t* block) {
    InitFontDefaults(block);
    Apply(block, {{12, 0}});
}

void InitListDefaults(uint32_t* block) {
    InitFontDefaults(block);
    Apply(block, {{16, 1}, {18, 2}, {61, 1}});
}

void InitScrollBarDefaults(uint32_t* block) {
    InitBaseDefaults(block);
    Apply(block, {{77, 0}, {78, 32767}, {80, 1}, {79, 1}, {61, 1}});
}

// Property 69 shows the layering: the base sets it to 0 and the last step to 1, so a combo ends
// with 1. Calling the base initialiser later would undo that.
void InitComboDefaults(uint32_t* block) {
    InitFontDefaults(block);
    Apply(block, {{69, 1}, {61, 1}, {16, 0}});
}

void InitHelpViewerDefaults(uint32_t* block) {
    InitBaseDefaults(block);
    Apply(block, {{16, 1}, {61, 0}});
}

void InitPictureDefaults(uint32_t* block) {
    InitBaseDefaults(block);
    Apply(block, {{61, 1}, {16, 1}, {12, 0}, {83, 1}});
}

// The first steps, up to 21 = 1, match those of InitFontDefaults, so a change to the shared font
// defaults has to be made here too.
void InitImageDefaults(uint32_t* block) {
    InitBaseDefaults(block);
    StoreFontFace(block);
    Apply(block, {{21, 1}, {61, 1}, {16, 0}, {12, 0}, {83, 1}});
}

void InitGaugeDefaults(uint32_t* block) {
    InitBaseDefaults(block);
    Apply(block, {{78, 100}, {12, 0}});
}

// Property 31 starts as the window colour from the base and ends as the button face colour. No
// font face is stored.
void InitSpinDefaults(uint32_t* block) {
    InitBaseDefaults(block);
    Apply(block, {{12, 0}, {81, 100}, {31, kSystemButtonFaceColor}, {77, 0}, {78, 32767},
                  {90, 1}});
}

// Skips the base defaults on purpose of the record kind: only property 2 is written, and every
// other field keeps what the block held.
void InitMenuRecordDefaults(uint32_t* block) {
    Apply(block, {{2, 1}});
}

void InitEditorControlDefaults(uint32_t* block) {
    InitFontDefaults(block);
    Apply(block, {{16, 1}, {18, 2}, {61, 1}, {19, 3}});
}
