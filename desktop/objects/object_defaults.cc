/*
 * Gives a property block the starting values of its object type. InitObjectDefaults takes the
 * type's initialiser from kObjectKindTable; apart from the menu record one, an initialiser first
 * lays down a shared base and then overwrites what differs for its type, so the base has to come
 * first. The font face goes another way, through a replaceable store function held in one
 * file-wide pointer, which must be installed before a block is initialised if the block is to get
 * the default face.
 */
#include "desktop/objects/object_defaults.h"

#include <initializer_list>
#include <string_view>

#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/objects/object_kinds.h"
#include "desktop/objects/property_block.h"
#include "engine/editing/window_record.h"

namespace desktop {

namespace {

DefaultStringStore g_string_store = nullptr;

constexpr std::string_view kDefaultFontFace = "MS Sans Serif";
constexpr uint32_t kSystemWindowColor = 0x80000005;
constexpr uint32_t kSystemWindowTextColor = 0x80000008;
constexpr uint32_t kSystemButtonFaceColor = 0x8000000F;

struct Default {
    int32_t property;
    // Kept as a raw word, so a signed value such as the left of -1 goes in as 0xFFFFFFFF.
    uint32_t value;
};

// Sets the fields in the order given: a property named twice keeps the later value.
void Apply(uint32_t* block, std::initializer_list<Default> defaults) {
    for (const Default& d : defaults) SetPropertyField(block, d.property, d.value);
}

void StoreFontFace(uint32_t* block) {
    if (g_string_store == nullptr) return;
    // The length, 13 for this name, is passed along with the bytes.
    g_string_store(block, kPropFontFace, kDefaultFontFace.data(),
                   int32_t(kDefaultFontFace.size()));
}

// What every object but the menu template records starts from. A left of -1 marks a position
// not set yet; scale mode 1 is twips; the font size is 8 points.
void InitBaseDefaults(uint32_t* block) {
    // The string fields become 0 here, so a name, caption or text has to be stored after the
    // defaults, not before.
    Apply(block, {{kPropMacroFlag, 0},
                  {kPropEnabled, 1},
                  {kPropTabStop, 1},
                  {kPropVisible, 1},
                  {kPropBackground, kSystemWindowColor},
                  {kPropForeground, kSystemWindowTextColor},
                  {kPropMix, 13},
                  {kPropPenWidth, 1},
                  {kPropBackStyle, 1},
                  {kPropScaleMode, 1},
                  {kPropSystemMenu, 1},
                  {kPropMacroString, 0},
                  {kPropFieldString, 0},
                  {kPropOwnEventTable, 0},
                  {kPropName, 0},
                  {kPropCaption, 0},
                  {kPropText, 0},
                  {kPropViewString, 0},
                  {kPropLeft, uint32_t(-1)},
                  {kPropFontBold, 0},
                  {kPropFontSize, 8},
                  {kPropInputMacroFlag, 1}});
}

// The base defaults with the default font face.
void InitFontDefaults(uint32_t* block) {
    InitBaseDefaults(block);
    // The base list does not name the face, so with no store installed the field keeps what the
    // block held.
    StoreFontFace(block);
    Apply(block, {{kPropFontCharSet, 1}});
}

}  // namespace

// Null is accepted and turns the face default off; the returned store lets a caller put the
// earlier one back.
DefaultStringStore SetDefaultStringStore(DefaultStringStore store) {
    const DefaultStringStore old = g_string_store;
    g_string_store = store;
    return old;
}

void InitObjectDefaults(uint32_t* block, int32_t type) {
    // Neither the index nor the pointer is checked: entries 0 and 25 to 45 hold a null
    // initialiser, so the caller must pass a real object type.
    kObjectKindTable[type].init_defaults(block);
}

void SetObjectType(WindowRecord* window, uint32_t* block, int32_t type) {
    SetBlockObjectType(block, type);
    window->object_type = int16_t(type);
    InitObjectDefaults(block, type);
}

void InitMdiEditorDefaults(uint32_t* block) {
    InitBaseDefaults(block);
    Apply(block, {{kPropBorderStyle, 2}, {kPropTabStop, 0}});
}

void InitFormDefaults(uint32_t* block) {
    InitBaseDefaults(block);
    Apply(block, {{kPropBorderStyle, 3}, {kPropTabStop, 0}});
}

void InitTextBoxDefaults(uint32_t* block) {
    InitFontDefaults(block);
    Apply(block, {{kPropBorderStyle, 1}, {kPropAutoSize, 1}});
}

void InitButtonDefaults(uint32_t* block) {
    // Nothing is overridden, so the types that share this keep the base tab stop of 1.
    InitFontDefaults(block);
}

void InitContainerDefaults(uint32_t* block) {
    InitFontDefaults(block);
    Apply(block, {{kPropTabStop, 0}});
}

void InitListDefaults(uint32_t* block) {
    InitFontDefaults(block);
    Apply(block, {{kPropBorderStyle, 1}, {kPropScrollBars, 2}, {kPropAutoSize, 1}});
}

void InitScrollBarDefaults(uint32_t* block) {
    InitBaseDefaults(block);
    Apply(block, {{kPropMinimum, 0},
                  {kPropMaximum, 32767},
                  {kPropSmallChange, 1},
                  {kPropLargeChange, 1},
                  {kPropAutoSize, 1}});
}

void InitComboDefaults(uint32_t* block) {
    InitFontDefaults(block);
    // The macro flag, 0 in the base, ends up 1 because this list is applied later.
    Apply(block, {{kPropMacroFlag, 1}, {kPropAutoSize, 1}, {kPropBorderStyle, 0}});
}

void InitHelpViewerDefaults(uint32_t* block) {
    InitBaseDefaults(block);
    Apply(block, {{kPropBorderStyle, 1}, {kPropAutoSize, 0}});
}

void InitPictureDefaults(uint32_t* block) {
    InitBaseDefaults(block);
    Apply(block,
          {{kPropAutoSize, 1}, {kPropBorderStyle, 1}, {kPropTabStop, 0}, {kPropCellCount, 1}});
}

void InitImageDefaults(uint32_t* block) {
    InitBaseDefaults(block);
    // With the base call and the character set below, this repeats the steps of InitFontDefaults,
    // so a change to the font defaults there has to be made here too.
    StoreFontFace(block);
    Apply(block, {{kPropFontCharSet, 1},
                  {kPropAutoSize, 1},
                  {kPropBorderStyle, 0},
                  {kPropTabStop, 0},
                  {kPropCellCount, 1}});
}

void InitGaugeDefaults(uint32_t* block) {
    InitBaseDefaults(block);
    // The minimum is not named, so a range of 0 to 100 relies on the block having been zeroed.
    Apply(block, {{kPropMaximum, 100}, {kPropTabStop, 0}});
}

void InitSpinDefaults(uint32_t* block) {
    InitBaseDefaults(block);
    Apply(block, {{kPropTabStop, 0},
                  {kPropHoverDelay, 100},
                  {kPropBackground, kSystemButtonFaceColor},
                  {kPropMinimum, 0},
                  {kPropMaximum, 32767},
                  {kPropSpinSetting, 1}});
}

void InitMenuRecordDefaults(uint32_t* block) {
    // Without the base, a zeroed block keeps 0 for the rest, so left is 0 here and not the -1 that
    // marks an unset position.
    Apply(block, {{kPropEnabled, 1}});
}

void InitEditorControlDefaults(uint32_t* block) {
    InitFontDefaults(block);
    Apply(block,
          {{kPropBorderStyle, 1}, {kPropScrollBars, 2}, {kPropAutoSize, 1}, {kPropListStyle, 3}});
}

}  // namespace desktop
