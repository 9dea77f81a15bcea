// The property table: one row per property number 0 to 238, saying where the property is kept
// and how it may be used. The numbers are operands of the p-code, so the numbering, gaps
// included, never changes.
//
// A row with a word index 0 to 27 keeps its value in a bit field of the object's property block
// (property_block.h): (word & mask) >> shift. A row with word index -1 keeps its value
// elsewhere; its getter and setter compute it. A row whose type mask is 0 is a number without a
// property. The getters and setters themselves are installed per row (property_access.h).
#pragma once

#include <cstdint>

#include "common/numbered_rows.h"
#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

struct PropertyEntry {
    int32_t number;       // the property number, which is also the row's index
    int32_t word;         // 0..27, or -1 when not stored in the block
    uint32_t flags;       // kProp* below
    uint32_t mask;        // bits of the word that hold the field
    int32_t shift;        // bit position of the field's lowest bit
    uint32_t type_mask;   // bit t - 1 set: objects of type t may use the property
};

inline constexpr int32_t kPropertyCount = 239;

// Row flags.
inline constexpr uint32_t kPropTemplateSet = 0x01;   // may be set on a template record
inline constexpr uint32_t kPropTemplateGet = 0x02;   // may be read on a template record
inline constexpr uint32_t kPropHasGetter = 0x10;
inline constexpr uint32_t kPropHasSetter = 0x20;
inline constexpr uint32_t kPropNumeric = 0x80;       // set through the numeric slot
inline constexpr uint32_t kPropNameIndex = 0x100;    // a names-table index
inline constexpr uint32_t kPropEventTable = 0x200;   // an event table's names index
inline constexpr uint32_t kPropString = 0x400;       // a string (stored: a string handle)
inline constexpr uint32_t kPropSizeText = 0x800;     // text that the setter parses
inline constexpr uint32_t kPropStateLetter = 0x1000; // a state letter
inline constexpr uint32_t kPropByReference = 0x2000; // passed as a value cell
inline constexpr uint32_t kPropTextScreen = 0x4000;  // needs the object's text screen
inline constexpr uint32_t kPropView = 0x8000;        // acts on the object's view and buffer

// The three bits that make a row string-valued for the dispatchers.
inline constexpr uint32_t kPropStringValued = kPropString | kPropSizeText | kPropStateLetter;

// Type masks that recur: every object type, and every one but the records of a menu template
// (which only the menu properties apply to), the engine's fixed records or images.
inline constexpr uint32_t kTypesEvery = ObjectTypeBit(kLastObjectType) * 2 - 1;  // types 1 to 24
inline constexpr uint32_t kTypesAll =
    kTypesEvery & ~(ObjectTypeBit(kTypeMenu) | ObjectTypeBit(kTypeMenuItem));
inline constexpr uint32_t kTypesAllBut22 = kTypesAll & ~ObjectTypeBit(kTypeFixedEngine);
inline constexpr uint32_t kTypesAllBut15 = kTypesAll & ~ObjectTypeBit(kTypeImage);
inline constexpr uint32_t kTypesAllBut15And22 = kTypesAllBut15 & kTypesAllBut22;
static_assert(kTypesEvery == 0xFFFFFF && kTypesAll == 0xF9FFFF && kTypesAllBut22 == 0xD9FFFF &&
              kTypesAllBut15 == 0xF9BFFF && kTypesAllBut15And22 == 0xD9BFFF);

// The rows, and the flag sets and groups of object types they are written with.
namespace property_rows {

// Flag sets of the rows.
constexpr uint32_t kRW = kPropHasGetter | kPropHasSetter;
constexpr uint32_t kRO = kPropHasGetter;
constexpr uint32_t kTpl = kPropTemplateSet | kPropTemplateGet;
constexpr uint32_t kStored = kTpl | kRW;  // a stored row: read and set everywhere
constexpr uint32_t kViewRW = kRW | kPropView;
constexpr uint32_t kViewRO = kRO | kPropView;
constexpr uint32_t kScreenRO = kRO | kPropTextScreen;

// Bits first..last of a property word.
constexpr PropertyEntry Bits(int32_t number, int32_t word, int32_t first, int32_t last,
                             uint32_t flags, uint32_t types) {
    const uint32_t width = uint32_t(last - first + 1);
    const uint32_t field = width >= 32 ? 0xFFFFFFFFu : (uint32_t(1) << width) - 1;
    return {number, word, flags, field << first, first, types};
}
// A whole property word.
constexpr PropertyEntry Full(int32_t number, int32_t word, uint32_t flags, uint32_t types) {
    return {number, word, flags, 0xFFFFFFFFu, 0, types};
}
// A property its handlers keep elsewhere.
constexpr PropertyEntry Computed(int32_t number, uint32_t flags, uint32_t types) {
    return {number, -1, flags, 0, 0, types};
}
// A number without a property.
constexpr PropertyEntry NoProperty(int32_t number) {
    return {number, 0, 0, 0, 0, 0};
}

constexpr uint32_t kAll = kTypesAll;
constexpr uint32_t kAllBut22 = kTypesAllBut22;
constexpr uint32_t kAllBut15 = kTypesAllBut15;

// The groups of object types that rows name, by what the objects have in common.
// The MDI frame and forms.
constexpr uint32_t kTypesFrameWindows = ObjectTypeBit(kTypeMdiEditor) | ObjectTypeBit(kTypeForm);
// Editor windows and editor controls.
constexpr uint32_t kTypesEditorWindows =
    ObjectTypeBit(kTypeForm) | ObjectTypeBit(kTypeEditorControl);
// Editor windows, text boxes and editor controls.
constexpr uint32_t kTypesEditors =
    ObjectTypeBit(kTypeForm) | ObjectTypeBit(kTypeTextBox) | ObjectTypeBit(kTypeEditorControl);
// Editor windows, text boxes and combo boxes.
constexpr uint32_t kTypesTextInputs =
    ObjectTypeBit(kTypeForm) | ObjectTypeBit(kTypeTextBox) | ObjectTypeBit(kTypeCombo);
// Text boxes and combo boxes.
constexpr uint32_t kTypesTextFields = ObjectTypeBit(kTypeTextBox) | ObjectTypeBit(kTypeCombo);
// Editor windows and lists.
constexpr uint32_t kTypesLineLists = ObjectTypeBit(kTypeForm) | ObjectTypeBit(kTypeList);
// The objects that show lines of text.
constexpr uint32_t kTypesTextViews =
    ObjectTypeBit(kTypeForm) | ObjectTypeBit(kTypeTextBox) | ObjectTypeBit(kTypeList) |
    ObjectTypeBit(kTypeCombo) | ObjectTypeBit(kTypeEditorControl);
// The objects that show lines of text, and trees.
constexpr uint32_t kTypesIndentedViews =
    ObjectTypeBit(kTypeForm) | ObjectTypeBit(kTypeTextBox) | ObjectTypeBit(kTypeList) |
    ObjectTypeBit(kTypeCombo) | ObjectTypeBit(kTypeTree) | ObjectTypeBit(kTypeEditorControl);
// Editor windows, lists and trees.
constexpr uint32_t kTypesListStyled =
    ObjectTypeBit(kTypeForm) | ObjectTypeBit(kTypeList) | ObjectTypeBit(kTypeTree);
// The objects with scroll bars of their own.
constexpr uint32_t kTypesScrolled =
    ObjectTypeBit(kTypeForm) | ObjectTypeBit(kTypeList) | ObjectTypeBit(kTypeTree) |
    ObjectTypeBit(kTypeEditorControl);
// The objects with a border style.
constexpr uint32_t kTypesBordered =
    ObjectTypeBit(kTypeForm) | ObjectTypeBit(kTypeTextBox) | ObjectTypeBit(kTypeLabel) |
    ObjectTypeBit(kTypeList) | ObjectTypeBit(kTypePicture) | ObjectTypeBit(kTypeImage) |
    ObjectTypeBit(kTypeTree) | ObjectTypeBit(kTypeEditorControl);
// Check boxes, radio buttons, labels and pictures.
constexpr uint32_t kTypesAligned =
    ObjectTypeBit(kTypeCheckBox) | ObjectTypeBit(kTypeRadioButton) | ObjectTypeBit(kTypeLabel) |
    ObjectTypeBit(kTypePicture);
// The objects with a caption.
constexpr uint32_t kTypesCaptioned =
    ObjectTypeBit(kTypeMdiEditor) | ObjectTypeBit(kTypeForm) | ObjectTypeBit(kTypeCheckBox) |
    ObjectTypeBit(kTypeCommandButton) | ObjectTypeBit(kTypeRadioButton) |
    ObjectTypeBit(kTypeFrame) | ObjectTypeBit(kTypeLabel) | ObjectTypeBit(kTypeImage) |
    ObjectTypeBit(kTypeMenu) | ObjectTypeBit(kTypeMenuItem) | ObjectTypeBit(kTypeTabControl) |
    ObjectTypeBit(kTypeTabPage) | ObjectTypeBit(kTypeEditorControl);
// The objects with a value.
constexpr uint32_t kTypesValued =
    ObjectTypeBit(kTypeForm) | ObjectTypeBit(kTypeCheckBox) | ObjectTypeBit(kTypeRadioButton) |
    ObjectTypeBit(kTypeList) | ObjectTypeBit(kTypeHScroll) | ObjectTypeBit(kTypeVScroll) |
    ObjectTypeBit(kTypePicture) | ObjectTypeBit(kTypeImage) | ObjectTypeBit(kTypeGauge) |
    ObjectTypeBit(kTypeSpin);
// The objects that show a picture.
constexpr uint32_t kTypesPictured =
    ObjectTypeBit(kTypeForm) | ObjectTypeBit(kTypeTextBox) | ObjectTypeBit(kTypeList) |
    ObjectTypeBit(kTypeCombo) | ObjectTypeBit(kTypePicture) | ObjectTypeBit(kTypeImage) |
    ObjectTypeBit(kTypeTabControl) | ObjectTypeBit(kTypeTabPage) |
    ObjectTypeBit(kTypeEditorControl);
// The objects that can size themselves.
constexpr uint32_t kTypesAutoSized =
    ObjectTypeBit(kTypeTextBox) | ObjectTypeBit(kTypeLabel) | ObjectTypeBit(kTypeList) |
    ObjectTypeBit(kTypeHScroll) | ObjectTypeBit(kTypeVScroll) | ObjectTypeBit(kTypeCombo) |
    ObjectTypeBit(kTypePicture) | ObjectTypeBit(kTypeImage) | ObjectTypeBit(kTypeEditorControl);
// Forms, frames, pictures and tab controls.
constexpr uint32_t kTypesContainers =
    ObjectTypeBit(kTypeForm) | ObjectTypeBit(kTypeFrame) | ObjectTypeBit(kTypePicture) |
    ObjectTypeBit(kTypeTabControl);
// Command buttons and images.
constexpr uint32_t kTypesPushButtons =
    ObjectTypeBit(kTypeCommandButton) | ObjectTypeBit(kTypeImage);
// Pictures and images.
constexpr uint32_t kTypesPictures = ObjectTypeBit(kTypePicture) | ObjectTypeBit(kTypeImage);
// The two scroll bars.
constexpr uint32_t kTypesScrollBars = ObjectTypeBit(kTypeHScroll) | ObjectTypeBit(kTypeVScroll);
// Scroll bars, gauges and spin buttons.
constexpr uint32_t kTypesRanges =
    ObjectTypeBit(kTypeHScroll) | ObjectTypeBit(kTypeVScroll) | ObjectTypeBit(kTypeGauge) |
    ObjectTypeBit(kTypeSpin);
// Spin buttons and trees.
constexpr uint32_t kTypesSpinsAndTrees = ObjectTypeBit(kTypeSpin) | ObjectTypeBit(kTypeTree);
// Tab controls and tab pages.
constexpr uint32_t kTypesTabs = ObjectTypeBit(kTypeTabControl) | ObjectTypeBit(kTypeTabPage);
// The records of a menu template.
constexpr uint32_t kTypesMenus = ObjectTypeBit(kTypeMenu) | ObjectTypeBit(kTypeMenuItem);
// Command buttons, pictures, images and menu items.
constexpr uint32_t kTypesWithCommand =
    ObjectTypeBit(kTypeCommandButton) | ObjectTypeBit(kTypePicture) | ObjectTypeBit(kTypeImage) |
    ObjectTypeBit(kTypeMenuItem);
// Combo boxes, pictures, images and menu records.
constexpr uint32_t kTypesWithMessage =
    ObjectTypeBit(kTypeCombo) | ObjectTypeBit(kTypePicture) | ObjectTypeBit(kTypeImage) |
    ObjectTypeBit(kTypeMenu) | ObjectTypeBit(kTypeMenuItem);

// The groups as they were first written, as masks of type bits.
static_assert(kTypesFrameWindows == 0x3);
static_assert(kTypesEditorWindows == 0x800002);
static_assert(kTypesEditors == 0x800006);
static_assert(kTypesTextInputs == 0x806);
static_assert(kTypesTextFields == 0x804);
static_assert(kTypesLineLists == 0x102);
static_assert(kTypesTextViews == 0x800906);
static_assert(kTypesIndentedViews == 0x880906);
static_assert(kTypesListStyled == 0x80102);
static_assert(kTypesScrolled == 0x880102);
static_assert(kTypesBordered == 0x886186);
static_assert(kTypesAligned == 0x20A8);
static_assert(kTypesCaptioned == 0xD640FB);
static_assert(kTypesValued == 0x1E72A);
static_assert(kTypesPictured == 0xD06906);
static_assert(kTypesAutoSized == 0x806F84);
static_assert(kTypesContainers == 0x102042);
static_assert(kTypesPushButtons == 0x4010);
static_assert(kTypesPictures == 0x6000);
static_assert(kTypesScrollBars == 0x600);
static_assert(kTypesRanges == 0x18600);
static_assert(kTypesSpinsAndTrees == 0x90000);
static_assert(kTypesTabs == 0x500000);
static_assert(kTypesMenus == 0x60000);
static_assert(kTypesWithCommand == 0x46010);
static_assert(kTypesWithMessage == 0x66800);

inline constexpr PropertyEntry kRows[kPropertyCount] = {
    Bits(0, 0, 0, 0, kStored, kTypesPushButtons),
    Bits(kPropDefaultButton, 0, 1, 1, kStored, kTypesPushButtons),
    Bits(kPropEnabled, 0, 2, 2, kStored, kAllBut22),
    Bits(kPropFontBold, 0, 3, 3, kStored, kAll),
    Bits(kPropFontItalic, 0, 4, 4, kStored, kAll),
    Full(kPropFontSize, 23, kStored | kPropSizeText, kAll),
    Bits(kPropFontStrikeOut, 0, 5, 5, kStored, kAll),
    Bits(kPropFontFlag, 0, 6, 6, kStored, kAll),
    Bits(kPropFontUnderline, 0, 7, 7, kStored, kAll),
    Bits(kPropMaxButton, 0, 8, 8, kStored, kTypesFrameWindows),
    Bits(kPropMinButton, 0, 9, 9, kStored, kTypesFrameWindows),
    Bits(kPropVisible, 0, 10, 10, kStored, kAllBut22),
    Bits(kPropTabStop, 0, 11, 11, kStored, kAllBut22),
    Bits(kPropSystemMenu, 0, 12, 12, kStored, kTypesFrameWindows),
    Bits(kPropMacroLookFlag, 0, 20, 20, kStored, kAll),
    Bits(kPropStyle, 1, 12, 15, kStored, kAll),
    Bits(kPropBorderStyle, 1, 4, 7, kStored, kTypesBordered),
    Bits(kPropPenStyle, 1, 0, 3, kStored, kAllBut15),
    Bits(kPropScrollBars, 1, 8, 11, kStored, kTypesScrolled),
    Bits(kPropListStyle, 1, 16, 19, kStored, kTypesListStyled),
    Bits(kPropEndOfModalRun, 2, 8, 15, kStored, kAll),
    Bits(kPropFontCharSet, 2, 16, 23, kStored, kAll),
    Bits(kPropAlignment, 1, 20, 23, kStored, kTypesAligned),
    Bits(23, 2, 0, 7, kStored | kPropStateLetter, kTypesAllBut15And22),
    Bits(kPropPointer, 2, 24, 31, kStored, kAllBut22),
    Bits(kPropMacroString, 4, 0, 15, kStored | kPropString, kAll),
    Bits(26, 4, 16, 31, kStored | kPropString, kTypesTextFields),
    Bits(kPropOwnEventTable, 5, 0, 15, kStored | kPropNameIndex | kPropEventTable, kAll),
    Bits(kPropName, 5, 16, 31, kPropTemplateGet | kRW | kPropString,
         kTypesEvery & ~ObjectTypeBit(kTypeMenuItem)),
    Bits(kPropCaption, 6, 0, 15, kStored | kPropString, kTypesCaptioned),
    Bits(kPropFontFace, 6, 16, 31, kStored | kPropString, kAll),
    Full(kPropBackground, 10, kStored, kAll),
    NoProperty(32),
    Bits(kPropMix, 3, 16, 23, kStored, kAllBut15),
    Bits(kPropPenWidth, 9, 0, 15, kStored, kAllBut15),
    Full(kPropForeground, 11, kStored, kAllBut15),
    Full(kPropHeight, 12, kStored, kAll),
    NoProperty(37),
    Bits(kPropTabIndex, 8, 16, 31, kStored, kAll),
    Full(kPropWidth, 14, kStored, kAll),
    Full(kPropLeft, 15, kStored, kAll),
    Full(kPropTop, 16, kStored, kAll),
    Full(kPropValue, 17, kStored, kTypesValued),
    NoProperty(43),
    NoProperty(44),
    NoProperty(45),
    NoProperty(46),
    Bits(kPropScaleMode, 1, 24, 27, kStored, kAll),
    NoProperty(48),
    NoProperty(49),
    NoProperty(50),
    NoProperty(51),
    Bits(kPropText, 7, 0, 15, kStored | kPropString, kTypesTextFields),
    Bits(kPropDesignSize, 3, 8, 15, kStored, kTypesTextViews),
    Bits(kPropIndentStep, 7, 16, 31, kStored, kTypesIndentedViews),
    Bits(kPropRowSpacing, 8, 0, 15, kStored, kTypesTextViews),
    Bits(kPropPictureIndent, 18, 0, 15, kStored, kTypesTextFields),
    Bits(kPropPicture, 22, 0, 15, kStored | kPropNameIndex, kTypesPictured),
    Computed(58, kRW, ObjectTypeBit(kTypeCombo)),
    Bits(kPropStretch, 0, 13, 13, kStored, kAllBut22),
    Bits(kPropPrinterFont, 0, 22, 22, kStored, kAll),
    Bits(kPropAutoSize, 0, 15, 15, kStored, kTypesAutoSized),
    Computed(62, kRO, ObjectTypeBit(kTypeCombo)),
    Computed(63, kRO, ObjectTypeBit(kTypeCombo)),
    Computed(64, kRO, ObjectTypeBit(kTypeCombo)),
    Computed(kPropComboBox, kRO, kAll),
    Computed(kPropObjectType, kRO | kPropTemplateGet, kTypesEvery),
    Computed(kPropFirstChild, kRO | kPropTemplateGet, kTypesEvery),
    Computed(kPropNextSibling, kRO | kPropTemplateGet, kTypesEvery),
    Bits(kPropMacroFlag, 0, 17, 17, kStored, kTypesContainers),
    Bits(kPropWordBreak, 0, 18, 18, kStored, ObjectTypeBit(kTypeLabel)),
    Computed(kPropDefaultHighlight, kRO, ObjectTypeBit(kTypeCommandButton)),
    Computed(kPropDesignMode, kRW, kAll),
    Computed(kPropSelected, kRW, kAll),
    Computed(kPropTreeModified, kRW, kAll),
    Bits(kPropBackStyle, 3, 24, 31, kStored, kAllBut15),
    Bits(kPropSecondEventTable, 22, 16, 31, kStored | kPropNameIndex | kPropEventTable, kAll),
    Full(kPropMinimum, 18, kStored, kTypesRanges),
    Full(kPropMaximum, 19, kStored, kTypesRanges),
    Full(kPropLargeChange, 20, kStored, kTypesScrollBars),
    Full(kPropSmallChange, 21, kStored, kTypesScrollBars),
    Full(kPropHoverDelay, 21, kStored, kTypesSpinsAndTrees),
    Bits(82, 0, 19, 19, kStored, ObjectTypeBit(kTypeCombo)),
    Full(kPropCellCount, 18, kStored, kTypesPictures),
    Computed(kPropForm, kRO, kAll),
    Computed(kPropTemplateHandle, kRO, ObjectTypeBit(kTypeForm)),
    Bits(86, 9, 16, 31, kStored | kPropString, kTypesTextViews),
    Bits(87, 1, 28, 31, kStored, kTypesPictures),
    Computed(kPropSelectionCount, kRW, kTypesLineLists),
    Bits(89, 0, 21, 21, kStored, kTypesTextInputs),
    Full(90, 20, kStored, ObjectTypeBit(kTypeSpin)),
    Computed(kPropPreviousSibling, kRO, kAll),
    Bits(kPropCommand, 24, 0, 15, kStored | kPropString, kTypesWithCommand),
    Bits(kPropMessage, 24, 16, 31, kStored | kPropString, kTypesWithMessage),
    Bits(kPropCategories, 7, 0, 15, kStored | kPropString, kTypesMenus),
    Bits(kPropMenuChecked, 0, 1, 1, kRO | kPropTemplateGet, ObjectTypeBit(kTypeMenuItem)),
    Bits(96, 0, 23, 23, kStored, ObjectTypeBit(kTypeCombo)),
    Bits(97, 0, 24, 24, kStored, ObjectTypeBit(kTypeForm)),
    NoProperty(98),
    NoProperty(99),
    Computed(100, kRW, kAll),
    Computed(kPropWindowFlags, kRW, kAll),
    Computed(kPropViewZero, kViewRO, kAll),
    Computed(kPropWindowId, kRW, kAll),
    Computed(kPropLeftEdge, kViewRO, kAll),
    Computed(kPropCursorX, kViewRW, kAll),
    Computed(kPropCursorY, kViewRW, kAll),
    Computed(kPropLineNumber, kViewRW, kAll),
    Computed(kPropLineCount, kViewRO, kAll),
    Computed(kPropCursorColumn, kViewRW, kAll),
    Computed(kPropBufferName, kViewRW | kPropString, kAll),
    Computed(kPropModified, kViewRW, kAll),
    Computed(kPropBufferId, kViewRW, kAll),
    Computed(kPropMargins, kViewRW | kPropString, kAll),
    Computed(kPropTabStops, kViewRW | kPropString, kAll),
    Computed(kPropModeName, kViewRW | kPropString, kAll),
    Computed(kPropRecordLength, kViewRO, kAll),
    Computed(kPropWordWrap, kViewRW, kAll),
    Computed(kPropTabsOff, kViewRW, kAll),
    Computed(kPropIndentWithTabs, kViewRW, kAll),
    Computed(kPropBufferFlags, kViewRW, kAll),
    Computed(kPropLineEnds, kViewRO | kPropString, kAll),
    Computed(kPropUndoSteps, kViewRW, kAll),
    Computed(kPropBufferWord, kViewRW, kAll),
    Computed(kPropBufferSize, kViewRO, kAll),
    Computed(kPropVisibleRows, kRO, kAll),
    Computed(kPropVisibleColumns, kScreenRO, kAll),
    Computed(kPropScrollMaxY, kViewRO, kAll),
    Computed(kPropScrollMaxX, kViewRO, kAll),
    Computed(kPropLineHeight, kScreenRO, kAll),
    Computed(kPropCharacterWidth, kScreenRO, kAll),
    Computed(kPropClientHeight, kRO, kAllBut15),
    Computed(kPropClientWidth, kRO, kAllBut15),
    Computed(133, kRW, kTypesEditorWindows),
    Computed(134, kRW, kTypesEditorWindows),
    Computed(135, kRW, kTypesEditorWindows),
    Computed(136, kRW, kTypesEditorWindows),
    Computed(kPropKeyCommand, kViewRW, kAll),
    Computed(kPropSelectionLength, kRW, kTypesTextFields),
    Computed(139, kRW, kTypesTextFields),
    NoProperty(140),
    NoProperty(141),
    Computed(kPropParent, kRO, kAll),
    Computed(kPropApiHost, kRO, kAll),
    Computed(kPropTextLeft, kScreenRO, kAll),
    Computed(kPropFixedPitch, kScreenRO, kAll),
    Computed(kPropCursorRow, kViewRW, kAll),
    Computed(kPropTopMarker, kViewRW, kAll),
    Computed(kPropDisplayTable, kViewRW | kPropString, kAll),
    Computed(kPropDesignVisible, kRW, kAll),
    Computed(kPropModal, kRO, kAll),
    NoProperty(151),
    Computed(kPropUserValue1, kRW | kPropByReference, kAll),
    Computed(kPropUserValue2, kRW | kPropByReference, kAll),
    Computed(154, kRW, kTypesLineLists),
    Computed(kPropCurrentView, kRW, kAll),
    Computed(kPropBufferByte, kViewRW, kAll),
    Computed(kPropModeEventTable, kViewRW, kAll),
    Computed(kPropOwnScaleMode, kRO, kAll),
    Computed(kPropScaleParent, kRO, kAll),
    Computed(kPropEmbeddedForm, kRW, ObjectTypeBit(kTypeMdiEditor)),
    Computed(kPropEmbeddedSlot, kRO, kAll),
    Bits(kPropHelp, 25, 0, 15, kStored | kPropString, kTypesEvery),
    Computed(kPropMenuBar, kRO, kTypesFrameWindows),
    Computed(kPropFileDate, kViewRW | kPropString, kAll),
    Computed(kPropRedraw, kRW, kAll),
    Computed(kPropWordChars, kViewRW | kPropString, kAll),
    Computed(kPropLexer, kViewRW | kPropString, kAll),
    Computed(kPropSecondText, kViewRW | kPropString, kAll),
    Computed(kPropColorCoding, kViewRW, kAll),
    Computed(kPropClientHandle, kRO | kPropNumeric, kAll),
    Computed(kPropFrameHandle, kRO | kPropNumeric, kAll),
    Computed(kPropRawFile, kViewRW, kAll),
    Computed(kPropKeepAsIs, kViewRW, kAll),
    NoProperty(174),
    Computed(kPropBufferReadOnly, kTpl | kViewRW, kAll),
    Computed(kPropHexSecondDigit, kViewRW, kAll),
    Computed(kPropHexMode, kViewRW, kAll),
    Computed(kPropHexDigits, kViewRW, kAll),
    Computed(kPropHexGroups, kViewRW, kAll),
    Computed(kPropHexTop, kViewRW, kAll),
    Computed(kPropHiddenLines, kViewRO, kAll),
    Computed(kPropLineNumberWidth, kViewRW, kAll),
    Computed(kPropHiddenReadOnly, kViewRW, kAll),
    Computed(kPropTopMargin, kScreenRO, kAll),
    Computed(kPropSelectiveLines, kViewRO, kAll),
    Bits(kPropConnectors, 17, 0, 7, kStored, ObjectTypeBit(kTypeTree)),
    Full(kPropTreeIndent, 20, kStored, ObjectTypeBit(kTypeTree)),
    Full(kPropTreeSpacing, 19, kStored, ObjectTypeBit(kTypeTree)),
    Bits(kPropCollapsedButton, 26, 0, 15, kStored | kPropNameIndex, ObjectTypeBit(kTypeTree)),
    Bits(kPropExpandedButton, 22, 0, 15, kStored | kPropNameIndex, ObjectTypeBit(kTypeTree)),
    Bits(kPropShowRoot, 17, 8, 11, kStored, ObjectTypeBit(kTypeTree)),
    Bits(kPropFullRow, 17, 12, 15, kStored, ObjectTypeBit(kTypeTree)),
    Bits(kPropKeepHighlight, 0, 28, 28, kStored, ObjectTypeBit(kTypeTree)),
    NoProperty(194),
    NoProperty(195),
    NoProperty(196),
    NoProperty(197),
    Bits(kPropPassword, 0, 27, 27, kStored, ObjectTypeBit(kTypeTextBox)),
    Bits(kPropReadOnly, 0, 26, 26, kStored, kTypesEditors),
    Computed(kPropShowSpecial, kViewRW, kAll),
    Computed(kPropMouseActivation, kRW, kAll),
    Computed(kPropModifiedWord, kViewRW, kAll),
    Computed(kPropOldLineNumber, kViewRO, kAll),
    Computed(kPropImaginaryLines, kViewRO, kAll),
    Bits(kPropMovedByBody, 0, 25, 25, kStored, kTypesFrameWindows),
    Computed(kPropRealLineNumber, kViewRW, kAll),
    Computed(kPropRealLineCount, kViewRO, kAll),
    Bits(kPropActiveTab, 19, 0, 5, kStored, ObjectTypeBit(kTypeTabControl)),
    Bits(kPropTabOrientation, 19, 6, 7, kStored, ObjectTypeBit(kTypeTabControl)),
    Bits(kPropTabsPerRow, 19, 8, 13, kStored, ObjectTypeBit(kTypeTabControl)),
    Bits(kPropTabStyle, 19, 30, 31, kStored, ObjectTypeBit(kTypeTabControl)),
    Bits(kPropTabCount, 19, 15, 20, kStored, ObjectTypeBit(kTypeTabControl)),
    Bits(kPropTabOrder, 19, 21, 26, kStored, kTypesTabs),
    Bits(kPropTabCaption, 6, 0, 15, kStored | kPropString, kTypesTabs),
    Bits(kPropTabPicture, 22, 0, 15, kStored | kPropNameIndex, kTypesTabs),
    Bits(kPropTabString, 25, 0, 15, kStored | kPropString, kTypesTabs),
    Computed(kPropRealBufferSize, kViewRO, kAll),
    Bits(kPropTabEnabled, 19, 27, 27, kStored, kTypesTabs),
    Bits(kPropNoCaptions, 19, 28, 28, kStored, ObjectTypeBit(kTypeTabControl)),
    Computed(220, kViewRW, kAll),
    Bits(kPropLazyPages, 19, 29, 29, kStored, ObjectTypeBit(kTypeTabControl)),
    Bits(kPropTabMarginX, 20, 0, 7, kStored, ObjectTypeBit(kTypeTabControl)),
    Bits(kPropTabMarginY, 20, 8, 15, kStored, ObjectTypeBit(kTypeTabControl)),
    Bits(kPropInitialTab, 20, 16, 21, kStored, ObjectTypeBit(kTypeTabControl)),
    Computed(kPropMacroByte, kViewRW, kAll),
    Computed(kPropDisplayFlag, kViewRW, kAll),
    Computed(kPropSettingWord1, kViewRW, kAll),
    Computed(kPropSettingWord2, kViewRW, kAll),
    Computed(kPropNumericWord, kViewRW | kPropNumeric, kAll),
    Computed(kPropInnerLanguage, kViewRO | kPropString, kAll),
    Computed(kPropFreeWord, kViewRW, kAll),
    Computed(kPropDocumentName, kViewRW | kPropString, kAll),
    Computed(kPropShortText, kViewRW | kPropString, kAll),
    Computed(kPropLexerCase, kViewRO, kAll),
    Computed(235, kViewRW, kAll),
    Computed(kPropDecoration, kRW, ObjectTypeBit(kTypeForm)),
    Computed(kPropReadOnlyMode, kViewRW, kTypesEditorWindows),
    Bits(kPropTabGrip, 20, 22, 22, kStored, ObjectTypeBit(kTypeTabControl)),
};

static_assert(RowsSitAtTheirNumbers(kRows), "every row sits at its own property number");

}  // namespace property_rows

// Constant, so that tables of handlers are checked against it when they are compiled.
inline constexpr const PropertyEntry (&kPropertyTable)[kPropertyCount] = property_rows::kRows;

constexpr bool IsValidPropertyNumber(int32_t property) {
    return property >= 0 && property < kPropertyCount;
}

// The row of a property number; the caller passes 0 to 238.
constexpr const PropertyEntry& PropertyRow(int32_t property) {
    return kPropertyTable[property];
}

// True for a number that has a property (its row has a type mask).
constexpr bool PropertyExists(int32_t property) {
    return IsValidPropertyNumber(property) && kPropertyTable[property].type_mask != 0;
}

constexpr bool IsStoredProperty(const PropertyEntry& row) {
    return row.word >= 0;
}

}  // namespace desktop
