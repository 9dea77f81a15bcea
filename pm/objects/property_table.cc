/*
 * Defines the constant table that describes each property: its number, where its value sits, how
 * it may be used and by which object types. Small constexpr builders turn readable arguments into
 * rows: Bits for part of a block word, Full for a whole word, Computed for values kept elsewhere
 * and None for gaps. Groups of object types are combined from single type bits and checked against
 * literal masks. The closing assertions check the table's size and row order during compilation,
 * so lookups can index it directly by property number.
 */
#include "pm/objects/property_table.h"

#include "common/numbered_rows.h"
#include "common/object_types.h"
#include "common/property_numbers.h"

namespace {

// Flag sets of the rows.
constexpr uint32_t kRW = kPropHasGetter | kPropHasSetter;
// The flag only declares that reading is supported. The handler itself is installed separately, so
// a row and its installed handlers have to agree.
constexpr uint32_t kRO = kPropHasGetter;
// Grants both template rights, 0x01 | 0x02. kPropName takes only the reading half, so its row
// spells its flags out.
constexpr uint32_t kTpl = kPropTemplateSet | kPropTemplateGet;
// Works out to 0x33. Rows add value-kind bits such as kPropString on top of it.
constexpr uint32_t kStored = kTpl | kRW;  // a stored row: read and set everywhere
// Works out to 0x8030. The view sets are used with Computed rows only, as those values have no
// field in the property block.
constexpr uint32_t kViewRW = kRW | kPropView;
constexpr uint32_t kViewRO = kRO | kPropView;
// There is no writable counterpart, because every row that needs the text screen is read-only.
constexpr uint32_t kScreenRO = kRO | kPropTextScreen;

// Bits first..last of a property word.
constexpr PropertyEntry Bits(int32_t number, int32_t word, int32_t first, int32_t last,
                             uint32_t flags, uint32_t types) {
    // Both ends are inclusive, hence the + 1: bits 12 to 15 of kPropStyle give width 4, and a
    // one-bit flag passes the same number twice.
    const uint32_t width = uint32_t(last - first + 1);
    // Shifting a 32-bit value by 32 is undefined in C++ and is rejected in a constant expression,
    // so a full-width field takes its mask directly. Otherwise width 4 gives (1 << 4) - 1 = 0xF.
    const uint32_t field = width >= 32 ? 0xFFFFFFFFu : (uint32_t(1) << width) - 1;
    // The mask is stored already moved into place, so a reader masks first and shifts afterwards.
    // For kPropStyle, 0xF << 12 is 0xF000 with shift 12, and a word of 0x3000 reads as 3. The
    // initializers follow the member order of PropertyEntry, which differs from the parameter
    // order here.
    return {number, word, flags, field << first, first, types};
}
// A whole property word.
constexpr PropertyEntry Full(int32_t number, int32_t word, uint32_t flags, uint32_t types) {
    // An all-ones mask and shift 0 let the common formula (word & mask) >> shift return the word
    // unchanged, so whole-word rows need no special case.
    return {number, word, flags, 0xFFFFFFFFu, 0, types};
}
// A property its handlers keep elsewhere.
constexpr PropertyEntry Computed(int32_t number, uint32_t flags, uint32_t types) {
    // IsStoredProperty tests for this -1. Mask and shift are only fillers, so rule such a row out
    // before using its word as an index into the block.
    return {number, -1, flags, 0, 0, types};
}
// A number without a property.
constexpr PropertyEntry None(int32_t number) {
    // The zero type mask is what marks the gap. The word is 0 here, not -1, so IsStoredProperty
    // returns true for such a row; ask PropertyExists first.
    return {number, 0, 0, 0, 0, 0};
}

// Despite the name, menu and menu item records are left out: bits 17 and 18 are clear in 0xF9FFFF.
// Rows that apply to them as well, such as kPropHelp, use kTypesEvery.
constexpr uint32_t kAll = kTypesAll;
// Type 22 is bit 21, so 0xF9FFFF loses 0x200000 and becomes 0xD9FFFF.
constexpr uint32_t kAllBut22 = kTypesAllBut22;
// Type 15, the image, is bit 14: 0xF9FFFF without 0x4000 is 0xF9BFFF.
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
// Type t owns bit t - 1, so the form, type 2, gives 0x2 and the editor control, type 24, gives
// 0x800000. If the type numbers shift, the build stops at these checks instead of granting
// properties to the wrong objects.
static_assert(kTypesEditorWindows == 0x800002);
static_assert(kTypesEditors == 0x800006);
// Form 0x2, text box 0x4 and combo box 0x800.
static_assert(kTypesTextInputs == 0x806);
// Shares no bit with kTypesMenus (0x60000), which lets kPropText and kPropCategories both use the
// low half of word 7.
static_assert(kTypesTextFields == 0x804);
static_assert(kTypesLineLists == 0x102);
static_assert(kTypesTextViews == 0x800906);
// This is kTypesTextViews plus the tree's bit 19, 0x80000, so kPropIndentStep applies to trees
// while kPropRowSpacing does not.
static_assert(kTypesIndentedViews == 0x880906);
static_assert(kTypesListStyled == 0x80102);
// The list-styled group plus the editor control: 0x80102 | 0x800000.
static_assert(kTypesScrolled == 0x880102);
// Bit 11, the combo box, is clear here, so kPropBorderStyle does not apply to combo boxes.
static_assert(kTypesBordered == 0x886186);
static_assert(kTypesAligned == 0x20A8);
// Text boxes, bit 2, are outside the group; their text is kPropText in word 7, not a caption in
// word 6. Both tab types are inside, so for them kPropCaption and kPropTabCaption name the same
// half-word.
static_assert(kTypesCaptioned == 0xD640FB);
// The tree's bit 19 must stay clear: kPropValue fills all of word 17, where trees keep
// kPropConnectors, kPropShowRoot and kPropFullRow.
static_assert(kTypesValued == 0x1E72A);
// Trees must stay out of this group too, since their kPropExpandedButton occupies the low half of
// word 22, the same bits as kPropPicture.
static_assert(kTypesPictured == 0xD06906);
// The digit F covers four neighbouring types, bits 8 to 11: the list, the two scroll bars and the
// combo box.
static_assert(kTypesAutoSized == 0x806F84);
// Form 0x2, frame 0x40, picture 0x2000 and tab control 0x100000.
static_assert(kTypesContainers == 0x102042);
// Bit 1 of word 0 is kPropDefaultButton for these types and kPropMenuChecked for menu items
// (0x40000), so the two masks must not overlap.
static_assert(kTypesPushButtons == 0x4010);
// Word 18 holds kPropCellCount for this group, kPropMinimum for ranges and kPropPictureIndent for
// text fields; 0x6000, 0x18600 and 0x804 have no bit in common.
static_assert(kTypesPictures == 0x6000);
static_assert(kTypesScrollBars == 0x600);
// The scroll bars' 0x600 plus gauge 0x8000 and spin button 0x10000.
static_assert(kTypesRanges == 0x18600);
// Disjoint from the scroll bars' 0x600, so kPropHoverDelay and kPropSmallChange can each take the
// whole of word 21.
static_assert(kTypesSpinsAndTrees == 0x90000);
// Tab control 0x100000 and tab page 0x400000; they are not neighbours, as bit 21 between them
// belongs to type 22.
static_assert(kTypesTabs == 0x500000);
// Exactly the pair that kTypesAll removes: 0xFFFFFF without 0x60000 is 0xF9FFFF.
static_assert(kTypesMenus == 0x60000);
// Holds the menu item's 0x40000 but not the menu's 0x20000, so a menu record has no kPropCommand.
static_assert(kTypesWithCommand == 0x46010);
// Both menu bits are in, but the command button's 0x10 is not: a command button has kPropCommand
// in the low half of word 24 and no kPropMessage in the high half.
static_assert(kTypesWithMessage == 0x66800);

}  // namespace

// Rows stand in property-number order because PropertyRow indexes without searching; a number
// without a property still needs its None row. Rows may use the same bits when their type masks
// are disjoint, as kPropLargeChange, kPropTreeIndent and kPropTabMarginX do in word 20. Where the
// masks overlap, as for kPropHelp and kPropTabString in word 25 on tabs, both numbers reach the
// same stored value. Before giving a row new bits or types, compare it with the other rows of that
// word.
extern constexpr PropertyEntry kPropertyTable[kPropertyCount] = {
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
    Bits(14, 0, 20, 20, kStored, kAll),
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
    Bits(25, 4, 0, 15, kStored | kPropString, kAll),
    Bits(26, 4, 16, 31, kStored | kPropString, kTypesTextFields),
    Bits(kPropOwnEventTable, 5, 0, 15, kStored | kPropNameIndex | kPropEventTable, kAll),
    Bits(kPropName, 5, 16, 31, kPropTemplateGet | kRW | kPropString,
         kTypesEvery & ~ObjectTypeBit(kTypeMenuItem)),
    Bits(kPropCaption, 6, 0, 15, kStored | kPropString, kTypesCaptioned),
    Bits(kPropFontFace, 6, 16, 31, kStored | kPropString, kAll),
    Full(kPropBackground, 10, kStored, kAll),
    None(32),
    Bits(kPropMix, 3, 16, 23, kStored, kAllBut15),
    Bits(kPropPenWidth, 9, 0, 15, kStored, kAllBut15),
    Full(kPropForeground, 11, kStored, kAllBut15),
    Full(kPropHeight, 12, kStored, kAll),
    None(37),
    Bits(kPropTabIndex, 8, 16, 31, kStored, kAll),
    Full(kPropWidth, 14, kStored, kAll),
    Full(kPropLeft, 15, kStored, kAll),
    Full(kPropTop, 16, kStored, kAll),
    Full(kPropValue, 17, kStored, kTypesValued),
    None(43),
    None(44),
    None(45),
    None(46),
    Bits(kPropScaleMode, 1, 24, 27, kStored, kAll),
    None(48),
    None(49),
    None(50),
    None(51),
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
    Computed(65, kRO, kAll),
    Computed(66, kRO | kPropTemplateGet, kTypesEvery),
    Computed(67, kRO | kPropTemplateGet, kTypesEvery),
    Computed(68, kRO | kPropTemplateGet, kTypesEvery),
    Bits(kPropMacroFlag, 0, 17, 17, kStored, kTypesContainers),
    Bits(kPropWordBreak, 0, 18, 18, kStored, ObjectTypeBit(kTypeLabel)),
    Computed(71, kRO, ObjectTypeBit(kTypeCommandButton)),
    Computed(kPropDesignMode, kRW, kAll),
    Computed(kPropSelected, kRW, kAll),
    Computed(74, kRW, kAll),
    Bits(kPropBackStyle, 3, 24, 31, kStored, kAllBut15),
    Bits(kPropSecondEventTable, 22, 16, 31, kStored | kPropNameIndex | kPropEventTable, kAll),
    Full(kPropMinimum, 18, kStored, kTypesRanges),
    Full(kPropMaximum, 19, kStored, kTypesRanges),
    Full(kPropLargeChange, 20, kStored, kTypesScrollBars),
    Full(kPropSmallChange, 21, kStored, kTypesScrollBars),
    Full(kPropHoverDelay, 21, kStored, kTypesSpinsAndTrees),
    Bits(82, 0, 19, 19, kStored, ObjectTypeBit(kTypeCombo)),
    Full(kPropCellCount, 18, kStored, kTypesPictures),
    Computed(84, kRO, kAll),
    Computed(85, kRO, ObjectTypeBit(kTypeForm)),
    Bits(86, 9, 16, 31, kStored | kPropString, kTypesTextViews),
    Bits(87, 1, 28, 31, kStored, kTypesPictures),
    Computed(kPropSelectionCount, kRW, kTypesLineLists),
    Bits(89, 0, 21, 21, kStored, kTypesTextInputs),
    Full(90, 20, kStored, ObjectTypeBit(kTypeSpin)),
    Computed(91, kRO, kAll),
    Bits(kPropCommand, 24, 0, 15, kStored | kPropString, kTypesWithCommand),
    Bits(kPropMessage, 24, 16, 31, kStored | kPropString, kTypesWithMessage),
    Bits(kPropCategories, 7, 0, 15, kStored | kPropString, kTypesMenus),
    Bits(kPropMenuChecked, 0, 1, 1, kRO | kPropTemplateGet, ObjectTypeBit(kTypeMenuItem)),
    Bits(96, 0, 23, 23, kStored, ObjectTypeBit(kTypeCombo)),
    Bits(97, 0, 24, 24, kStored, ObjectTypeBit(kTypeForm)),
    None(98),
    None(99),
    Computed(100, kRW, kAll),
    Computed(101, kRW, kAll),
    Computed(102, kViewRO, kAll),
    Computed(kPropWindowId, kRW, kAll),
    Computed(104, kViewRO, kAll),
    Computed(105, kViewRW, kAll),
    Computed(106, kViewRW, kAll),
    Computed(kPropLineNumber, kViewRW, kAll),
    Computed(kPropLineCount, kViewRO, kAll),
    Computed(kPropCursorColumn, kViewRW, kAll),
    Computed(kPropBufferName, kViewRW | kPropString, kAll),
    Computed(kPropModified, kViewRW, kAll),
    Computed(kPropBufferId, kViewRW, kAll),
    Computed(113, kViewRW | kPropString, kAll),
    Computed(114, kViewRW | kPropString, kAll),
    Computed(115, kViewRW | kPropString, kAll),
    Computed(116, kViewRO, kAll),
    Computed(117, kViewRW, kAll),
    Computed(118, kViewRW, kAll),
    Computed(119, kViewRW, kAll),
    Computed(120, kViewRW, kAll),
    Computed(kPropLineEnds, kViewRO | kPropString, kAll),
    Computed(122, kViewRW, kAll),
    Computed(123, kViewRW, kAll),
    Computed(kPropBufferSize, kViewRO, kAll),
    Computed(125, kRO, kAll),
    Computed(kPropVisibleColumns, kScreenRO, kAll),
    Computed(127, kViewRO, kAll),
    Computed(128, kViewRO, kAll),
    Computed(129, kScreenRO, kAll),
    Computed(130, kScreenRO, kAll),
    Computed(131, kRO, kAllBut15),
    Computed(132, kRO, kAllBut15),
    Computed(133, kRW, kTypesEditorWindows),
    Computed(134, kRW, kTypesEditorWindows),
    Computed(135, kRW, kTypesEditorWindows),
    Computed(136, kRW, kTypesEditorWindows),
    Computed(137, kViewRW, kAll),
    Computed(138, kRW, kTypesTextFields),
    Computed(139, kRW, kTypesTextFields),
    None(140),
    None(141),
    Computed(kPropParent, kRO, kAll),
    Computed(143, kRO, kAll),
    Computed(144, kScreenRO, kAll),
    Computed(145, kScreenRO, kAll),
    Computed(146, kViewRW, kAll),
    Computed(147, kViewRW, kAll),
    Computed(148, kViewRW | kPropString, kAll),
    Computed(kPropDesignVisible, kRW, kAll),
    Computed(150, kRO, kAll),
    None(151),
    Computed(152, kRW | kPropByReference, kAll),
    Computed(153, kRW | kPropByReference, kAll),
    Computed(154, kRW, kTypesLineLists),
    Computed(kPropCurrentView, kRW, kAll),
    Computed(156, kViewRW, kAll),
    Computed(157, kViewRW, kAll),
    Computed(158, kRO, kAll),
    Computed(159, kRO, kAll),
    Computed(kPropEmbeddedForm, kRW, ObjectTypeBit(kTypeMdiEditor)),
    Computed(161, kRO, kAll),
    Bits(kPropHelp, 25, 0, 15, kStored | kPropString, kTypesEvery),
    Computed(163, kRO, kTypesFrameWindows),
    Computed(164, kViewRW | kPropString, kAll),
    Computed(kPropRedraw, kRW, kAll),
    Computed(166, kViewRW | kPropString, kAll),
    Computed(167, kViewRW | kPropString, kAll),
    Computed(168, kViewRW | kPropString, kAll),
    Computed(169, kViewRW, kAll),
    Computed(170, kRO | kPropNumeric, kAll),
    Computed(171, kRO | kPropNumeric, kAll),
    Computed(172, kViewRW, kAll),
    Computed(173, kViewRW, kAll),
    None(174),
    Computed(kPropBufferReadOnly, kTpl | kViewRW, kAll),
    Computed(176, kViewRW, kAll),
    Computed(177, kViewRW, kAll),
    Computed(178, kViewRW, kAll),
    Computed(179, kViewRW, kAll),
    Computed(180, kViewRW, kAll),
    Computed(181, kViewRO, kAll),
    Computed(182, kViewRW, kAll),
    Computed(183, kViewRW, kAll),
    Computed(184, kScreenRO, kAll),
    Computed(185, kViewRO, kAll),
    Bits(kPropConnectors, 17, 0, 7, kStored, ObjectTypeBit(kTypeTree)),
    Full(kPropTreeIndent, 20, kStored, ObjectTypeBit(kTypeTree)),
    Full(kPropTreeSpacing, 19, kStored, ObjectTypeBit(kTypeTree)),
    Bits(kPropCollapsedButton, 26, 0, 15, kStored | kPropNameIndex, ObjectTypeBit(kTypeTree)),
    Bits(kPropExpandedButton, 22, 0, 15, kStored | kPropNameIndex, ObjectTypeBit(kTypeTree)),
    Bits(kPropShowRoot, 17, 8, 11, kStored, ObjectTypeBit(kTypeTree)),
    Bits(kPropFullRow, 17, 12, 15, kStored, ObjectTypeBit(kTypeTree)),
    Bits(kPropKeepHighlight, 0, 28, 28, kStored, ObjectTypeBit(kTypeTree)),
    None(194),
    None(195),
    None(196),
    None(197),
    Bits(kPropPassword, 0, 27, 27, kStored, ObjectTypeBit(kTypeTextBox)),
    Bits(kPropReadOnly, 0, 26, 26, kStored, kTypesEditors),
    Computed(200, kViewRW, kAll),
    Computed(kPropMouseActivation, kRW, kAll),
    Computed(202, kViewRW, kAll),
    Computed(203, kViewRO, kAll),
    Computed(204, kViewRO, kAll),
    Bits(kPropMovedByBody, 0, 25, 25, kStored, kTypesFrameWindows),
    Computed(kPropRealLineNumber, kViewRW, kAll),
    Computed(207, kViewRO, kAll),
    Bits(kPropActiveTab, 19, 0, 5, kStored, ObjectTypeBit(kTypeTabControl)),
    Bits(kPropTabOrientation, 19, 6, 7, kStored, ObjectTypeBit(kTypeTabControl)),
    Bits(kPropTabsPerRow, 19, 8, 13, kStored, ObjectTypeBit(kTypeTabControl)),
    Bits(kPropTabStyle, 19, 30, 31, kStored, ObjectTypeBit(kTypeTabControl)),
    Bits(kPropTabCount, 19, 15, 20, kStored, ObjectTypeBit(kTypeTabControl)),
    Bits(kPropTabOrder, 19, 21, 26, kStored, kTypesTabs),
    Bits(kPropTabCaption, 6, 0, 15, kStored | kPropString, kTypesTabs),
    Bits(kPropTabPicture, 22, 0, 15, kStored | kPropNameIndex, kTypesTabs),
    Bits(kPropTabString, 25, 0, 15, kStored | kPropString, kTypesTabs),
    Computed(217, kViewRO, kAll),
    Bits(kPropTabEnabled, 19, 27, 27, kStored, kTypesTabs),
    Bits(kPropNoCaptions, 19, 28, 28, kStored, ObjectTypeBit(kTypeTabControl)),
    Computed(220, kViewRW, kAll),
    Bits(kPropLazyPages, 19, 29, 29, kStored, ObjectTypeBit(kTypeTabControl)),
    Bits(kPropTabMarginX, 20, 0, 7, kStored, ObjectTypeBit(kTypeTabControl)),
    Bits(kPropTabMarginY, 20, 8, 15, kStored, ObjectTypeBit(kTypeTabControl)),
    Bits(kPropInitialTab, 20, 16, 21, kStored, ObjectTypeBit(kTypeTabControl)),
    Computed(225, kViewRW, kAll),
    Computed(226, kViewRW, kAll),
    Computed(227, kViewRW, kAll),
    Computed(228, kViewRW, kAll),
    Computed(229, kViewRW | kPropNumeric, kAll),
    Computed(230, kViewRO | kPropString, kAll),
    Computed(231, kViewRW, kAll),
    Computed(232, kViewRW | kPropString, kAll),
    Computed(233, kViewRW | kPropString, kAll),
    Computed(234, kViewRO, kAll),
    Computed(235, kViewRW, kAll),
    Computed(236, kRW, ObjectTypeBit(kTypeForm)),
    Computed(kPropReadOnlyMode, kViewRW, kTypesEditorWindows),
    Bits(kPropTabGrip, 20, 22, 22, kStored, ObjectTypeBit(kTypeTabControl)),
};

// The bound is fixed in the declaration, so a surplus row fails to compile by itself, while a
// missing one leaves a zero-filled row at index 238 for the next check to find.
static_assert(sizeof(kPropertyTable) / sizeof(kPropertyTable[0]) == kPropertyCount);
// Catches a missing, repeated or swapped row. Leaving out row 100, for example, would put number
// 101 at index 100 and a row numbered 0 at index 238.
static_assert(RowsSitAtTheirNumbers(kPropertyTable), "every row sits at its own property number");
