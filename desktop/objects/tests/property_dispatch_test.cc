// Property dispatch: object handles, the checks of gets and sets, the API exports, the p-code
// built-ins and the modified rule, on window records and a registered form template.
#include "desktop/objects/properties/property_dispatch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/error_codes.h"
#include "common/object_types.h"
#include "common/property_numbers.h"
#include "common/suballoc.h"
#include "desktop/objects/object_defaults.h"
#include "desktop/objects/properties/property_api.h"
#include "desktop/objects/properties/property_dispatch_install.h"
#include "desktop/objects/testing/property_dispatch_install_testing.h"
#include "desktop/objects/properties/stored_property_handlers.h"
#include "desktop/objects/property_access.h"
#include "desktop/objects/property_block.h"
#include "engine/editing/record_tables.h"
#include "engine/macro/builtins/installed/property_cells.h"
#include "engine/macro/core/opcode_table.h"
#include "engine/macro/exports/api_table.h"
#include "engine/macro/exports/api_table_adapters.h"
#include "engine/macro/modules/form_template.h"
#include "tools/nxtw/tests/machine.h"

namespace desktop {

namespace {

// What the test handlers saw.
struct Seen {
    // Owned copies of what a handler was given, so a test can check them after the call has
    // returned.
    std::string text;
    int32_t calls = 0;
    // Set only by NoteResidentAndStore, at the moment the setter runs; checking after the set
    // would not show which came first.
    bool form_resident = false;
};
// The handlers are plain functions with no user argument, so they report through globals. SetUp
// clears this one before each test.
Seen g_seen;
// The text PushCaption pushes. SetUp does not reset it, so a test assigns it before it gets the
// caption.
std::string g_caption_value;
NamesTable* g_names = nullptr;

// Copies the value with its length, so a zero byte inside the text survives and the size compared
// later is the size that arrived.
int RecordStringSet(Interpreter&) {
    g_seen.text.assign(g_property_access.string_value->view());
    ++g_seen.calls;
    return 0;
}
int PushCaption(Interpreter& in) {
    return PushBytes(in.vm, g_caption_value.data(), int32_t(g_caption_value.size()));
}
// Stores nothing: a test using it learns that the setter ran, not that a field changed.
int CountSet(Interpreter&) {
    ++g_seen.calls;
    return 0;
}
// A stored setter that notes whether the template's form was made resident before it ran.
int NoteResidentAndStore(Interpreter& in) {
    // Zero means that no template record is the target; form_resident is then false and the names
    // table is not indexed.
    const int32_t form = g_property_access.template_names_index;
    g_seen.form_resident = form != 0 && (g_names->entries[form].state & kEntryMemoryOnly) != 0;
    // The value is still stored by the generic setter, so the test can read it back through the
    // same handle.
    return SetStoredProperty(in);
}

// Two live window records and one registered form give each kind of handle a target. The heights
// 111, 222 and 10, 20, 30 all differ, so the number read back tells which object was reached.
class PropertyDispatch : public ::testing::Test {
  protected:
    Machine m;
    // The exports take no interpreter argument; this scope supplies the one they work with. It is
    // declared after the machine so that it ends before the machine is destroyed.
    ApiInterpreterScope api_scope{m.in};
    WindowRecord* current_ = nullptr;
    WindowRecord* other_ = nullptr;
    int32_t form_ = 0;  // names index of the registered form

    void SetUp() override {
        InstallPropertyDispatch();
        InstallTemplatePropertyAccess(m.in);
        g_seen = {};
        g_names = &m.memory.names;
        current_ = NewObject(kTypeForm);
        other_ = NewObject(kTypeTextBox);
        SetPropertyField(current_->property_words, kPropHeight, 111);
        SetPropertyField(other_->property_words, kPropHeight, 222);
        SetCurrentWindow(current_);
        form_ = RegisterTemplate();
    }
    void TearDown() override {
        // The tests replace handlers of these rows, and the handler table outlives a test. They
        // must be emptied first, because InstallStoredPropertyHandlers leaves an installed handler
        // in place; without this a replaced height getter would stay for the next test.
        for (int32_t p : {kPropCaption, kPropSelected, kPropHeight})
            SetPropertyHandlers(p, nullptr, nullptr);
        InstallStoredPropertyHandlers();
        // No window may stay current once its record is freed below.
        SetCurrentWindow(nullptr);
        FreeWindowRecord(current_);
        FreeWindowRecord(other_);
    }

    // The caller owns the record and frees it with FreeWindowRecord, as TearDown does for both
    // windows.
    WindowRecord* NewObject(int32_t type) {
        WindowRecord* w = AllocWindowRecord();
        SetObjectType(w, w->property_words, type);
        return w;
    }

    // A form "dlg" with two text boxes whose heights are 10, 20 and 30 (record 0 the form).
    int32_t RegisterTemplate() {
        const int32_t bytes = 3 * kControlRecordBytes;
        auto* records = static_cast<uint8_t*>(PoolAlloc(bytes));
        std::memset(records, 0, bytes);
        for (int32_t n = 0; n < 3; ++n) {
            // The property words lie at the start of each control record, and the records follow
            // one another without gaps: record 2 begins at 2 * kControlRecordBytes.
            auto* block = reinterpret_cast<uint32_t*>(records + n * kControlRecordBytes);
            InitObjectDefaults(block, n == 0 ? kTypeForm : kTypeTextBox);
            SetBlockObjectType(block, n == 0 ? kTypeForm : kTypeTextBox);
            // Written after the defaults, so this height stands whatever the defaults hold: record
            // 0 gets 10, record 1 gets 20, record 2 gets 30.
            SetPropertyField(block, kPropHeight, uint32_t(10 * (n + 1)));
        }
        // Names the form through record 0. EXPECT is used here because the fatal ASSERT macros
        // need a function that returns void.
        EXPECT_EQ(SetControlStringProp(m.in, records, kPropName, "dlg"), 0);
        const int32_t first = RegisterForm(m.in, records, bytes, false);
        EXPECT_GT(first, 0);
        // RegisterForm answers a handle with the names index in its upper 16 bits; only that index
        // is kept, and Template() adds the record number again.
        return first >> 16;
    }
    // With names index 5, record 2 has the handle 5 * 65536 + 2 = 327682.
    int32_t Template(int32_t record) const { return form_ << 16 | record; }

    // Runs a procedure assembled from the listing's body and answers rc.
    int32_t RunMacro(const std::string& body) {
        // The body supplies its own return. A failing instruction ends the run with its error code
        // as the answer, so bodies that only set something push 0 and return it to show success.
        const std::string listing = "proc main\n" + body + "\nendproc\n";
        EXPECT_TRUE(m.Load(listing));
        return m.Run("main");
    }
};

TEST_F(PropertyDispatch, HandlesNameTheCurrentObjectAWindowOrATemplateRecord) {
    using namespace object_api;
    // For the API, handle 0 means the current window.
    EXPECT_EQ(NXPROPGETI(0, kPropHeight), 111);
    EXPECT_EQ(NXPROPGETI(other_->id, kPropHeight), 222);
    EXPECT_EQ(CurrentWindow(), current_);  // the other window was current only for the get
    EXPECT_EQ(NXPROPGETI(Template(2), kPropHeight), 30);
    EXPECT_EQ(NXPROPGETI(Template(0), kPropHeight), 10);

    EXPECT_EQ(NXPROPSETI(other_->id, kPropHeight, 5), 0);
    EXPECT_EQ(GetPropertyField(other_->property_words, kPropHeight), 5u);
    // Replaces the 20 that RegisterTemplate gave record 1; the set and the get use the same
    // template handle, with no window made current for it.
    EXPECT_EQ(NXPROPSETL(Template(1), kPropHeight, 7), 0);
    EXPECT_EQ(NXPROPGETL(Template(1), kPropHeight), 7);
    EXPECT_EQ(CurrentWindow(), current_);
}

TEST_F(PropertyDispatch, RefusalsAnswerTheirCodesAndTheGetsZero) {
    using namespace object_api;
    // Allocating and freeing a record yields an id that has just stopped naming a window, with no
    // need to guess an unused number.
    const int32_t free_id = AllocWindowRecord()->id;
    FreeWindowRecord(GetWindowRecord(free_id));
    const struct {
        int32_t handle;
        int32_t property;
        int32_t code;
    } cases[] = {
        {free_id, kPropHeight, kErrInvalidObjectHandle},                  // no such window
        {Template(3), kPropHeight, kErrInvalidObjectHandle},              // no such record
        {1 << 16, kPropHeight, kErrInvalidObjectHandle},                  // not a form
        {-5 << 16, kPropHeight, kErrInvalidObjectHandle},                 // negative upper half
        {Template(1), 72, kErrNeedsDisplayedObject},                  // not on templates
        {Template(1), 9, kErrNotAllowedOnObject},                     // not for a text box
        {0, kPropLineCount, kErrNotAllowedOnObject},                      // no view
        {0, kPropVisibleColumns, kErrNotAllowedOnObject},                        // no text screen
        {other_->id, 9, kErrNotAllowedOnObject},                      // not for a text box
        {0, 32, kErrNotAllowedOnObject},                              // no such property
        {0, 239, kErrNotAllowedOnObject},                             // beyond the table
        {0, 100, kErrNotAllowedOnObject},                             // no getter installed
    };
    for (const auto& c : cases) {
        // The export hides the code behind a 0, which could also be a real value, so the same case
        // is run again below through the function that returns the code.
        EXPECT_EQ(NXPROPGETI(c.handle, c.property), 0) << c.handle << " " << c.property;
        EXPECT_EQ(GetPropertyByHandle(m.in, c.handle, c.property, true), c.code)
            << c.handle << " " << c.property;
        // A refused call must leave the current window as it was, just like a successful one.
        EXPECT_EQ(CurrentWindow(), current_);
    }
    EXPECT_EQ(NXPROPSETI(free_id, kPropHeight, 1), kErrInvalidObjectHandle);
    EXPECT_EQ(NXPROPSETI(0, kPropComboBox, 1), kErrNotAllowedOnObject);  // read-only
    EXPECT_EQ(NXPROPSETI(Template(1), kPropName, 1), kErrNeedsDisplayedObject);
    // The last argument decides whether handle 0 may mean the current window. With false it is
    // refused, although the height itself is readable.
    EXPECT_EQ(GetPropertyByHandle(m.in, 0, kPropHeight, false), kErrInvalidObjectHandle);
}

TEST_F(PropertyDispatch, SettingATemplateRecordMakesItsFormResidentFirst) {
    // Both handlers are given: the setter is the one under test, and the get at the end needs the
    // stored getter.
    SetPropertyHandlers(kPropHeight, GetStoredProperty, NoteResidentAndStore);
    // Start with the form not marked resident; otherwise the check would pass even if the set did
    // nothing to bring it in.
    m.memory.names.entries[form_].state &= ~uint32_t(kEntryMemoryOnly);
    EXPECT_EQ(object_api::NXPROPSETI(Template(2), kPropHeight, 99), 0);
    EXPECT_TRUE(g_seen.form_resident);
    EXPECT_EQ(object_api::NXPROPGETI(Template(2), kPropHeight), 99);
}

TEST_F(PropertyDispatch, ApiSetsOfStringRowsPassTextCutAt1024Bytes) {
    using namespace object_api;
    SetPropertyHandlers(kPropCaption, PushCaption, RecordStringSet);
    // An integer set on a string row reaches the handler as decimal text.
    EXPECT_EQ(NXPROPSETI(0, kPropCaption, -42), 0);
    EXPECT_EQ(g_seen.text, "-42");
    const std::string long_text(2000, 'x');
    EXPECT_EQ(NXPROPSETZ(0, kPropCaption, long_text.c_str()), 0);
    EXPECT_EQ(g_seen.text.size(), 1024u);
    // The length is passed explicitly, so the zero byte in the middle does not end the text.
    EXPECT_EQ(NXPROPSETB(0, kPropCaption, "a\0b", 3), 0);
    EXPECT_EQ(g_seen.text, std::string("a\0b", 3));
    // From p-code the value goes whole.
    EXPECT_EQ(RunMacro(" push_str \"" + long_text + "\"\n set_property 29\n push_short 0\n return"),
              0);
    // All 2000 bytes arrive: the cut at 1024 belongs to the API sets, not to the handler or the
    // row.
    EXPECT_EQ(g_seen.text.size(), 2000u);
}

TEST_F(PropertyDispatch, ApiGetsOfTextCopyWhatFitsAndTellTheFullLength) {
    using namespace object_api;
    SetPropertyHandlers(kPropCaption, PushCaption, RecordStringSet);
    g_caption_value = "abcdefg";
    char buffer[8] = "zzzzzzz";
    int full = 0;
    // Room for 5 holds 4 characters and the terminator. The answer counts the copied characters
    // without it, while the full size includes it: 7 + 1 = 8.
    EXPECT_EQ(NXPROPGETZ(0, kPropCaption, buffer, 5, &full), 4);
    EXPECT_STREQ(buffer, "abcd");
    EXPECT_EQ(full, 8);
    // A null buffer of size 0 just asks how much room is needed.
    EXPECT_EQ(NXPROPGETZ(0, kPropCaption, nullptr, 0, &full), 0);
    EXPECT_EQ(full, 8);
    int length = 0;
    std::memset(buffer, 'z', sizeof buffer);
    // The byte variant adds no terminator: 3 bytes are copied, the fourth keeps its 'z', and the
    // full length is a plain 7.
    EXPECT_EQ(NXPROPGETB(0, kPropCaption, buffer, 3, &length), 3);
    EXPECT_EQ(std::string(buffer, 4), "abcz");
    EXPECT_EQ(length, 7);
    // An error empties the buffer and copies nothing.
    std::strcpy(buffer, "old");
    EXPECT_EQ(NXPROPGETZ(0, kPropLineCount, buffer, 8, &full), 0);
    EXPECT_STREQ(buffer, "");
    // Integers read as text; text that is no number reads as 0 through the integer gets.
    EXPECT_EQ(NXPROPGETZ(other_->id, kPropHeight, buffer, 8, nullptr), 3);
    EXPECT_STREQ(buffer, "222");
    EXPECT_EQ(NXPROPGETI(0, kPropCaption), 0);
    // The two integer gets convert text differently: the exponent form reads as 0 through
    // NXPROPGETI, but as 1.5 * 10 = 15 through NXPROPGETL.
    g_caption_value = "1.5E1";
    EXPECT_EQ(NXPROPGETI(0, kPropCaption), 0);
    EXPECT_EQ(NXPROPGETL(0, kPropCaption), 15);
}

TEST_F(PropertyDispatch, AMacroSetMarksADesignModeObjectModifiedButNotForEveryRow) {
    // The modified rule is tested on a window in design mode that is not the current one.
    other_->design_mode = 1;
    SetPropertyHandlers(kPropSelected, nullptr, CountSet);
    const std::string handle = std::to_string(other_->id);
    // The handle is pushed first and the value above it. The final operand 0 leaves neither on the
    // stack; 1 would keep the value.
    EXPECT_EQ(RunMacro(" push_short " + handle + "\n push_short 73\n set_property_of 73 0\n"
                       " push_short 0\n return"),
              0);
    EXPECT_EQ(g_seen.calls, 1);
    // The setter did run, so the flag stayed clear because of the row and not because the set was
    // refused.
    EXPECT_EQ(other_->modified, 0);
    // The same set of the left edge through the API while no macro runs marks nothing.
    EXPECT_EQ(object_api::NXPROPSETI(other_->id, kPropLeft, 8), 0);
    EXPECT_EQ(other_->modified, 0);
    EXPECT_EQ(RunMacro(" push_short " + handle + "\n push_short 9\n set_property_of 40 0\n"
                       " push_short 0\n return"),
              0);
    EXPECT_EQ(GetPropertyField(other_->property_words, kPropLeft), 9u);
    EXPECT_EQ(other_->modified, 1);
    EXPECT_EQ(current_->modified, 0);
    EXPECT_EQ(CurrentWindow(), current_);
}

// with_object covers just the next instruction and consumes the handle. In the first run 222 takes
// the handle's place and add gives 7 + 222 = 229.
TEST_F(PropertyDispatch, RunWithObjectLeavesOnlyTheInstructionsResult) {
    const std::string handle = std::to_string(other_->id);
    // 7 below the handle must survive; the handle is replaced by the height of the other window.
    EXPECT_EQ(RunMacro(" push_short 7\n push_short " + handle +
                       "\n with_object 0\n get_property 36\n add\n return"),
              229);
    EXPECT_EQ(CurrentWindow(), current_);
    // A called procedure runs with the object current until it returns.
    ASSERT_TRUE(m.Load("proc helper\n get_property 36\n return\nendproc\n"
                       "proc main\n push_short " + handle +
                       "\n with_object 0\n call 0 helper\n get_property 36\n add\n return\n"
                       "endproc\n"));
    // The helper reads 222 from the other window; after it returns, main reads 111 from its own,
    // 333 in all. Had the object stayed current, the sum would be 444.
    EXPECT_EQ(m.Run("main"), 222 + 111);
    EXPECT_EQ(RunMacro(" push_int " + std::to_string(Template(1)) +
                       "\n with_object 0\n get_property 36\n return"),
              kErrNeedsDisplayedObject);
    // Unlike the API gets, with_object does not take 0 for the current window.
    EXPECT_EQ(RunMacro(" push_short 0\n with_object 0\n get_property 36\n return"),
              kErrInvalidObjectHandle);
    EXPECT_EQ(CurrentWindow(), current_);
}

TEST_F(PropertyDispatch, TheCellsRunTheInstalledBodiesAndRefuseWithoutThem) {
    const std::pair<int, OpcodeHandler> cells[] = {
        {60, OpRunWithObject},      {81, OpSetCurrentProperty}, {84, OpSetHandleProperty},
        {85, OpGetHandleProperty}, {110, OpGetCurrentProperty},
    };
    for (auto [cell, handler] : cells) EXPECT_EQ(kOpcodeTable[cell].handler, handler) << cell;
    // Installing an empty set returns the previous one, kept for putting back. The opcode table
    // still points at the same cells, which now answer an illegal opcode.
    const PropertyBuiltins installed = SetPropertyBuiltins({});
    EXPECT_EQ(RunMacro(" get_property 36\n return"), kErrIllegalOpcode);
    SetPropertyBuiltins(installed);
    EXPECT_EQ(RunMacro(" get_property 36\n return"), 111);
}

// The last operand is the handle's place. At 0 the value replaces the handle on top; at 2 the
// handle lies second from the top, and both it and the 1 above it remain for the two adds.
TEST_F(PropertyDispatch, BuiltIn85ReadsTheHandleAsDecimalText) {
    const std::string handle = std::to_string(other_->id);
    EXPECT_EQ(RunMacro(" push_str \"" + handle + "\"\n get_property_of 36 0\n return"), 222);
    // Place 2: the handle stays below the value, as its text.
    EXPECT_EQ(RunMacro(" push_short " + handle + "\n push_short 1\n get_property_of 36 2\n"
                       " add\n add\n return"),
              222 + 1 + other_->id);
    // Text that is not wholly a number is refused as a handle, and so is "0" below.
    EXPECT_EQ(RunMacro(" push_str \"x" + handle + "\"\n get_property_of 36 0\n return"),
              kErrInvalidObjectHandle);
    EXPECT_EQ(RunMacro(" push_str \"0\"\n get_property_of 36 0\n return"),
              kErrInvalidObjectHandle);
}

TEST_F(PropertyDispatch, PcodeSetsConvertTheValueByTheRowsKind) {
    // Spaces around the digits are accepted when text is converted for an integer row.
    EXPECT_EQ(RunMacro(" push_str \" 12 \"\n set_property 36\n get_property 36\n return"), 12);
    EXPECT_EQ(RunMacro(" push_str \"abc\"\n set_property 36\n push_short 0\n return"),
              kErrInvalidNumberArgument);
    // The conversion fails before anything is stored, so the 12 from the first run is still there.
    EXPECT_EQ(GetPropertyField(current_->property_words, kPropHeight), 12u);
    // Keep leaves the value on the stack.
    EXPECT_EQ(RunMacro(" push_short " + std::to_string(other_->id) +
                       "\n push_short 44\n set_property_of 36 1\n return"),
              44);
    EXPECT_EQ(GetPropertyField(other_->property_words, kPropHeight), 44u);
}

TEST_F(PropertyDispatch, WindowSelectionForTheApiTellsTemplatesFromBadHandles) {
    int32_t saved = -1;
    EXPECT_EQ(SelectWindowForApi(&m.in, Template(1), &saved), kErrNeedsDisplayedObject);
    // The form has records 0 to 2, so record 9 is a bad handle, not a template that lacks a
    // window.
    EXPECT_EQ(SelectWindowForApi(&m.in, Template(9), &saved), kErrInvalidObjectHandle);
    EXPECT_EQ(SelectWindowForApi(&m.in, 0, &saved), kErrInvalidObjectHandle);
    // Success leaves the chosen window current and hands back the id of the previous one, so the
    // caller can select it again.
    EXPECT_EQ(SelectWindowForApi(&m.in, other_->id, &saved), 0);
    EXPECT_EQ(saved, current_->id);
    EXPECT_EQ(CurrentWindow(), other_);
}

TEST_F(PropertyDispatch, TheApiTableReachesTheExportsAndTheWindowSelection) {
    ApiTableEntry table[300] = {};
    BuildApiTable(table);
    constexpr int kPropGetISlot = 2;
    constexpr int kPropSetISlot = 4;
    constexpr int kSelectSlot = 19;
    // Table slots carry no signature, so each must be cast to the exact parameter list of its
    // function before the call.
    auto set = reinterpret_cast<int (*)(int, int, int)>(table[kPropSetISlot]);
    auto get = reinterpret_cast<int (*)(int, int)>(table[kPropGetISlot]);
    ASSERT_TRUE(set && get);
    EXPECT_EQ(set(other_->id, kPropHeight, 321), 0);
    EXPECT_EQ(get(other_->id, kPropHeight), 321);
    int saved = 0;
    // Called through the table, the selection takes no interpreter pointer, unlike
    // SelectWindowForApi above.
    auto select = reinterpret_cast<int (*)(int, int*)>(table[kSelectSlot]);
    EXPECT_EQ(select(Template(1), &saved), kErrNeedsDisplayedObject);
}

TEST_F(PropertyDispatch, GenericHandlersNeverReplaceInstalledOnes) {
    // Only a getter is given, so the generic install that follows finds this row already partly
    // filled and must keep what is there.
    SetPropertyHandlers(kPropHeight, PushCaption, nullptr);
    InstallStoredPropertyHandlers();
    EXPECT_EQ(InstalledPropertyGetter(kPropHeight), PushCaption);
    EXPECT_EQ(InstalledPropertyGetter(kPropCaption), nullptr);  // string rows get none
    EXPECT_EQ(InstalledPropertySetter(kPropMenuChecked), nullptr);        // read-only stored row
    EXPECT_EQ(InstalledPropertyGetter(kPropMenuChecked), GetStoredProperty);
}

}  // namespace

}  // namespace desktop
