/*
 * Tests the names table: typed entries found by name and kind mask, with their texts in a name
 * heap. Form controls, module references and data release reach the table through service
 * callbacks, which FakeForms or a local struct supplies here. The fixture's Add puts an entry in
 * as given, while Insert goes through the checks. Plain entries are known by table index; a form's
 * index is shifted up 16 bits, with a control number below. The tests go from lookup through
 * insertion, deletion and renaming to purging, and end with a random run against a simple model.
 */
#include "engine/macro/core/names_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/macro/modules/names_records.h"

namespace engine {

namespace {

// Not simply every kind at once: as a lookup mask this value leaves underscores alone, ignores
// case, and skips forms because it asks for object type 31.
constexpr uint32_t kAll = 0xFFFFFFFFu;

bool SameNoCaseForTest(const std::string& a, const std::string& b) {
    // The size test comes first because std::equal with three iterators trusts the second range to
    // be long enough.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

// A stand-in form layer: forms by names index, each with named, typed controls.
struct FakeForms {
    // Keyed by the form's table index; a control's number is its position plus one.
    std::map<int32_t, std::vector<std::pair<std::string, int>>> controls;
    std::set<int32_t> referenced;
    // Records the release calls, for checking which entries let go of data and with what kind.
    std::vector<std::pair<int32_t, uint32_t>> released;

    static FakeForms* Of(void* context) { return static_cast<FakeForms*>(context); }
    NamesServices Services() {
        NamesServices s;
        // The lambdas capture nothing and reach this object through context, so it has to outlive
        // the table's use of it.
        s.context = this;
        s.find_control = [](void* c, int32_t form, std::string_view name) {
            auto& list = Of(c)->controls[form];
            // Numbers start at 1, because 0 means not found and, in a composite index, stands for
            // the form itself.
            for (size_t i = 0; i < list.size(); ++i) {
                if (list[i].first == name) return int(i + 1);
            }
            return 0;
        };
        s.control_type = [](void* c, int32_t form, int32_t control) {
            auto& list = Of(c)->controls[form];
            // A number past the end gives type 0, which the table takes as no such control.
            return control <= int32_t(list.size()) ? list[size_t(control - 1)].second : 0;
        };
        s.control_name = [](void* c, int32_t form, int32_t control, char* out) {
            auto& list = Of(c)->controls[form];
            if (control > int32_t(list.size())) return -1;
            const std::string& name = list[size_t(control - 1)].first;
            // Writes no terminator; the length is the return value and -1 means no such control.
            std::memcpy(out, name.data(), name.size());
            return int(name.size());
        };
        s.module_refers_to = [](void* c, int32_t index) {
            return Of(c)->referenced.count(index) > 0;
        };
        s.release = [](void* c, int32_t index, uint32_t kind) {
            Of(c)->released.emplace_back(index, kind);
        };
        return s;
    }
};

class NamesTableTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(CreateNameHeap(&heap, 20000, 1000), 0);
        ASSERT_EQ(InitNamesTable(&table, &heap), 0);
        table.services = forms.Services();
    }
    void TearDown() override {
        DestroyNamesTable(&table);
        DestroyNameHeap(&heap);
    }
    // Takes kind and data as given, without the checks of Insert, so tests can make globals,
    // modules and DLLs. The name must already have dashes where the kind wants them.
    int32_t Add(const std::string& name, uint32_t kind, uint32_t data = 0) {
        NameEntry templ;
        templ.kind = kind;
        templ.data = data;
        return AddNameEntryBytes(&table, name.data(), int32_t(name.size()), templ, nullptr, -1);
    }
    // For a form the answer is the composite index, not the table index.
    int32_t Insert(const std::string& name, uint32_t kind, const char* info = nullptr,
                   int32_t templ = 0) {
        return InsertNameChecked(&table, name, kind, info, info ? int32_t(strlen(info)) : 0, templ);
    }
    int32_t Find(const std::string& name, uint32_t mask) {
        return FindNameBytes(&table, name.data(), int32_t(name.size()), mask);
    }
    std::string Text(int32_t index) {
        char out[2 * kNameTextMax + 1];
        return std::string(out, size_t(GetNameText(&table, index, out, int32_t(sizeof out))));
    }
    std::string Info(int32_t index) {
        char out[kNameTextMax];
        return std::string(out, size_t(GetNameInfo(&table, index, out, int32_t(sizeof out))));
    }
    // Shifts the composite index down to the table index; tests shift it back up where a call
    // wants a composite one.
    int32_t Form(const std::string& name, int type) {
        return Insert(name, kNameForm | uint32_t(type) << kNameObjectTypeShift) >> 16;
    }

    NameHeap heap;
    NamesTable table;
    FakeForms forms;
};

TEST_F(NamesTableTest, UnderscoresFindDashesWithoutTouchingTheCallersText) {
    int32_t cmd = Insert("my_cmd", kNameCommand);
    ASSERT_GT(cmd, 0);
    EXPECT_EQ(Text(cmd), "my-cmd");
    // A constant string: a lookup that wrote into it would crash here.
    static const char kConstant[] = "my_cmd";
    EXPECT_EQ(FindNameBytes(&table, kConstant, 6, kNameCommand), cmd);
    LstrWork name;
    name.assign("my_cmd");
    EXPECT_EQ(FindName(&table, name, kNameCommand), cmd);
    // The dash form is worked out apart from the caller's string, which keeps its underscore.
    EXPECT_EQ(name.view(), "my_cmd");
    EXPECT_EQ(Find("my-cmd", kNameCommand), cmd);
}

TEST_F(NamesTableTest, ModulesPicturesAndDllsKeepUnderscoresAndIgnoreCase) {
    int32_t module = Add("My_Mod.ex", kNameModule);
    int32_t dll = Add("Sym_Store", kNameDll);
    EXPECT_EQ(Find("my_mod.EX", kNameModule), module);
    // The stored underscore was not turned into a dash, so the dashed spelling misses.
    EXPECT_EQ(Find("my-mod.ex", kNameModule), 0);
    EXPECT_EQ(Find("SYM_STORE", kNameDll), dll);
    EXPECT_EQ(Find("my_mod.ex", kAll), module);  // mask -1: no normalising, no case
}

TEST_F(NamesTableTest, CaseMattersUnlessTheMaskSaysOtherwise) {
    int32_t save = Insert("save", kNameCommand);
    EXPECT_EQ(Find("Save", kNameCommand), 0);
    EXPECT_EQ(Find("Save", kNameCommand | kNameNoCase), save);
}

TEST_F(NamesTableTest, KindMasksChooseAmongEntriesSharingAName) {
    int32_t command = Insert("dup", kNameCommand);
    int32_t global = Add("dup", kNameGlobal);
    int32_t events = Insert("dup", kNameEventTable);
    int32_t procedure = Insert("dup", kNameProcedure);
    // The answers rest on the insertion order above: where a mask covers several entries, the
    // latest one wins.
    struct Case {
        uint32_t mask;
        int32_t expected;
    } cases[] = {
        {kNameCommand, command},
        {kNameGlobal, global},
        {kNameEventTable, events},
        {kNameProcedure, procedure},
        {kNameCommand | kNameGlobal, global},        // the newer of the two
        {kNameProcedure | kNameCommand, procedure},  // the newest
        {kNamePicture | kNameModule, 0},
        {kNameForm, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Find("dup", c.mask), c.expected) << std::hex << c.mask;
}

TEST_F(NamesTableTest, FormNamesAndControlNamesGiveCompositeIndexes) {
    int32_t dlg = Form("dlg", 2);
    forms.controls[dlg] = {{"ok", 5}, {"cancel", 5}, {"title", 8}};
    int32_t dots = Insert("dlg", kNameCommand);  // a command of the same name as the form
    EXPECT_EQ(Find("dlg", kNameForm), dlg << 16);
    // The form is the first entry, index 1, so "dlg.ok" is 1 << 16 | 1, or 65537.
    EXPECT_EQ(Find("dlg.ok", kNameForm), dlg << 16 | 1);
    EXPECT_EQ(Find("dlg.title", kNameForm | kNameCommand), dlg << 16 | 3);
    EXPECT_EQ(Find("dlg.missing", kNameForm), 0);
    EXPECT_EQ(Find("dlg.missing", kNameForm | kNameCommand), 0);  // not the command "dlg"
    // The type bits in the mask filter on the control's own type: "cancel" is 5, so asking for 8
    // finds nothing.
    EXPECT_EQ(Find("dlg.cancel", kNameForm | 5u << kNameObjectTypeShift), dlg << 16 | 2);
    EXPECT_EQ(Find("dlg.cancel", kNameForm | 8u << kNameObjectTypeShift), 0);
    EXPECT_EQ(Find("dlg", kNameForm | 2u << kNameObjectTypeShift), dlg << 16);
    EXPECT_EQ(Find("dlg", kAll), dots);  // mask -1 asks for object type 31: never a form

    EXPECT_EQ(Text(dlg << 16 | 2), "dlg.cancel");
    EXPECT_EQ(Text(dlg << 16), "dlg");
    EXPECT_EQ(GetNameType(&table, dlg << 16 | 3), kNameForm | 8u << kNameObjectTypeShift);
    EXPECT_EQ(GetNameType(&table, dlg << 16 | 4), 0u);
    EXPECT_EQ(Text(dlg << 16 | 4), "");
    EXPECT_EQ(GetNameType(&table, dots << 16 | 1), 0u);  // not a form
}

TEST_F(NamesTableTest, PrefixWalkGoesInIndexOrderThroughMatchingKinds) {
    int32_t a = Insert("find-file", kNameCommand);
    Insert("find_proc", kNameProcedure);
    int32_t c = Insert("FIND-X", kNameCommand);
    int32_t d = Insert("find-next", kNameCommand);
    int32_t form = Form("find-dlg", 3);
    Form("find-box", 4);
    LstrWork prefix;
    prefix.assign("find_");
    std::vector<int32_t> found;
    // The last index found is the start of the next search; 0 both begins and ends the walk.
    for (int32_t i = 0; (i = FindNextNameMatch(&table, prefix, i, kNameCommand)) != 0;) {
        found.push_back(i);
    }
    EXPECT_EQ(found, (std::vector<int32_t>{a, d}));
    // The search starts after the given index. "FIND-X" is at 3 and this starts at 4, so it is
    // missed; starting at a finds it.
    EXPECT_EQ(FindNextNameMatch(&table, prefix, d, kNameCommand | kNameNoCase), 0);
    EXPECT_EQ(FindNextNameMatch(&table, prefix, a, kNameCommand | kNameNoCase), c);
    // The walk answers a form's plain table index, where Find gives the composite one.
    EXPECT_EQ(FindNextNameMatch(&table, prefix, 0, kNameForm | 3u << kNameObjectTypeShift), form);
    EXPECT_EQ(FindNextNameMatch(&table, nullptr, 0, kNameProcedure), a + 1);
    EXPECT_EQ(FindNextNameMatch(&table, nullptr, table.count - 1, kAll), 0);
    EXPECT_EQ(FindNextNameMatch(&table, nullptr, -1, kAll), 0);
}

TEST_F(NamesTableTest, InsertRefusesBadKindsAndNamesBeforeChangingAnything) {
    int32_t event_table = Insert("keys", kNameEventTable);
    struct Case {
        const char* name;
        uint32_t kind;
        int32_t templ;
    } refused[] = {
        {"x", 0, 0},
        {"x", kNamePrototype, 0},
        {"x", kNameGlobal, 0},
        {"x", kNameStaticVariable, 0},
        {"x", kNameStaticProcedure, 0},
        {"x", kNameModule, 0},
        {"x", 0x200, 0},
        {"x", kNameProcedure | kNameCommand, 0},
        {"x", kNameEventTable | kNamePicture, 0},
        {"", kNameCommand, 0},
        {"x", kNameForm | 1u << kNameObjectTypeShift, 0},
        {"x", kNameForm | 25u << kNameObjectTypeShift, 0},
        {"x", kNameForm, 0},                                         // no object type
        {"x", kNameForm | 3u << kNameObjectTypeShift, event_table},  // template no form
    };
    // Taken before the refusals: a refused insert must not leave an entry behind.
    int32_t count = table.count;
    for (const Case& c : refused) {
        EXPECT_EQ(Insert(c.name, c.kind, nullptr, c.templ), -3015) << std::hex << c.kind;
    }
    EXPECT_EQ(table.count, count);
    std::string too_long(kNameTextMax + 1, 'n');
    EXPECT_EQ(Insert(too_long, kNameCommand), -3015);
}

TEST_F(NamesTableTest, InsertSetsTheInfoBitExactlyWithAnInfoText) {
    int32_t with = Insert("with", kNameCommand | kNameHasInfo, "help text");
    // The info bit passed in the kind counts for nothing; with an empty text it is dropped.
    int32_t without = Insert("without", kNameCommand | kNameHasInfo, "");
    EXPECT_EQ(IsValidNameIndex(&table, with) & kNameHasInfo, kNameHasInfo);
    EXPECT_EQ(IsValidNameIndex(&table, without) & kNameHasInfo, 0u);
    EXPECT_EQ(Info(with), "help text");
    EXPECT_EQ(SetNameInfo(&table, without, "now", 3), 0);
    EXPECT_EQ(Info(without), "now");
    EXPECT_EQ(IsValidNameIndex(&table, without) & kNameHasInfo, kNameHasInfo);
    EXPECT_EQ(SetNameInfo(&table, with, nullptr, 0), 0);
    EXPECT_EQ(Info(with), "");
    EXPECT_EQ(IsValidNameIndex(&table, with) & kNameHasInfo, 0u);
    EXPECT_EQ(SetNameInfo(&table, 999, "x", 1), -3029);
}

TEST_F(NamesTableTest, NewEventTablesAndFormsLiveInMemoryOnly) {
    int32_t events = Insert("ext-keys", kNameEventTable);
    const NameEntry* entry = GetNameEntry(&table, events);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->state, kEntryInMemory | kEntryMemoryOnly);
    EXPECT_EQ(entry->number2, kEventTableBytes);
    const auto* data = static_cast<const uint8_t*>(entry->native);
    EXPECT_EQ(std::count(data, data + kEventTableBytes, 0), kEventTableBytes);

    int32_t form = Form("frm", 7);
    entry = GetNameEntry(&table, form << 16);
    EXPECT_EQ(entry->number2, kControlRecordBytes);
    // The first byte of a new form record is its object type.
    EXPECT_EQ(static_cast<const uint8_t*>(entry->native)[0], 7);
    EXPECT_EQ(Insert("pic.bmp", kNamePicture), -2);  // no picture loader here
}

TEST_F(NamesTableTest, EntryZeroIsNeverValidAndFreedEntriesAreReused) {
    EXPECT_EQ(IsValidNameIndex(&table, 0), 0u);
    int32_t a = Insert("a", kNameCommand);
    int32_t b = Insert("b", kNameCommand);
    // Index 0 is reserved, so the first entry is 1, and count is one more than the last index.
    EXPECT_EQ(a, 1);
    EXPECT_EQ(IsValidNameIndex(&table, table.count), 0u);
    EXPECT_EQ(IsValidNameIndex(&table, -5), 0u);
    EXPECT_EQ(DeleteNameEntry(&table, b, false), b);
    EXPECT_EQ(IsValidNameIndex(&table, b), 0u);
    EXPECT_EQ(Find("b", kAll), 0);
    EXPECT_EQ(Insert("c", kNameCommand), b);
    EXPECT_EQ(DeleteNameEntry(&table, 0, true), -3029);
}

TEST_F(NamesTableTest, TheEntryCountStopsAt32767InsteadOfWrapping) {
    int32_t last = 0;
    // Entry 0 counts toward the limit, so 32766 names fill the table.
    for (int32_t i = 1; i < kNamesMaxEntries; ++i) {
        last = Add("n" + std::to_string(i), kNameCommand);
        ASSERT_EQ(last, i);
    }
    EXPECT_EQ(table.capacity, kNamesMaxEntries);
    EXPECT_EQ(Add("one-too-many", kNameCommand), -3002);
    EXPECT_EQ(table.count, kNamesMaxEntries);
    EXPECT_EQ(Find("one-too-many", kAll), 0);
    EXPECT_EQ(Find("n32766", kNameCommand), 32766);
    EXPECT_EQ(DeleteNameEntry(&table, 500, true), 500);
    EXPECT_EQ(Add("fits-again", kNameCommand), 500);
}

TEST_F(NamesTableTest, DeletingRespectsModuleReferencesUnlessForced) {
    int32_t rc = Add("rc", kNameGlobal);
    int32_t global = Add("def-x", kNameGlobal, 7);
    int32_t command = Insert("used-cmd", kNameCommand);
    forms.referenced = {rc, global, command};
    // The call answers the index as if it had worked, so only the check below shows that the entry
    // stayed.
    EXPECT_EQ(DeleteNameEntry(&table, rc, true), rc);  // rc is never deleted
    EXPECT_NE(IsValidNameIndex(&table, rc), 0u);
    // Without force, 0 says that a module still refers to the name and nothing was deleted.
    EXPECT_EQ(DeleteNameEntry(&table, global, false), 0);
    EXPECT_EQ(DeleteNameEntry(&table, command, false), 0);
    EXPECT_NE(IsValidNameIndex(&table, global), 0u);
    EXPECT_EQ(DeleteNameEntry(&table, global, true), global);
    EXPECT_EQ(DeleteNameEntry(&table, command, true), command);
    EXPECT_EQ(IsValidNameIndex(&table, global), 0u);
    // One release in all: the refused attempts made none, and neither did the command.
    EXPECT_EQ(forms.released, (std::vector<std::pair<int32_t, uint32_t>>{{global, kNameGlobal}}));
}

TEST_F(NamesTableTest, DllsTakeTheirFunctionsAlongAndUsedFunctionsLoseOnlyTheirBinding) {
    int32_t dll = Add("mylib", kNameDll);
    uint16_t prototype = AllocNameHeapBlock(&heap, "int f(int)", 10);
    // The data word holds the DLL's index in its low half and the prototype's heap handle in its
    // high half.
    int32_t used =
        Add("used-fn", kNameCommand | kNameDllFunction, uint32_t(dll) | uint32_t(prototype) << 16);
    int32_t other = Add("other-fn", kNameProcedure | kNameDllFunction, uint32_t(dll));
    forms.referenced = {used};
    // A referenced function stays as a plain command: the DLL bit is cleared and the prototype
    // freed, though the call answers 0.
    EXPECT_EQ(DeleteNameEntry(&table, used, false), 0);
    EXPECT_EQ(IsValidNameIndex(&table, used), uint32_t(kNameCommand));
    EXPECT_EQ(NameHeapLstr(&heap, prototype), nullptr);  // the prototype went
    int32_t again = Add("again-fn", kNameCommand | kNameDllFunction, uint32_t(dll));
    EXPECT_EQ(DeleteNameEntry(&table, dll, false), dll);
    EXPECT_EQ(IsValidNameIndex(&table, other), 0u);
    EXPECT_EQ(IsValidNameIndex(&table, again), 0u);
    EXPECT_EQ(IsValidNameIndex(&table, used), uint32_t(kNameCommand));
}

TEST_F(NamesTableTest, DeletingAnEventTableOrphansItsChildren) {
    int32_t parent = Insert("parent-keys", kNameEventTable);
    int32_t child = Insert("child-keys", kNameEventTable);
    auto* data = static_cast<uint8_t*>(GetNameEntry(&table, child)->native);
    // The first two data bytes hold the parent's index, low byte first; the link is set by hand
    // here.
    data[0] = uint8_t(parent);
    data[1] = uint8_t(parent >> 8);
    // Clears the memory-only bit, so that its return below shows the deletion marked the changed
    // table.
    GetNameEntry(&table, child)->state = kEntryInMemory;
    EXPECT_EQ(DeleteNameEntry(&table, parent, false), parent);
    data = static_cast<uint8_t*>(GetNameEntry(&table, child)->native);
    EXPECT_EQ(data[0] | data[1] << 8, 0);
    EXPECT_EQ(GetNameEntry(&table, child)->state, kEntryInMemory | kEntryMemoryOnly);

    // A table that cannot be paged in stops the deletion.
    int32_t on_disk = Add("disk-keys", kNameEventTable);
    int32_t doomed = Insert("doomed-keys", kNameEventTable);
    // The other event tables have to be examined for a link to the doomed one. One of them has no
    // data and cannot be loaded, so even a forced deletion stops with the entry intact.
    EXPECT_EQ(DeleteNameEntry(&table, doomed, true), -33);
    EXPECT_NE(IsValidNameIndex(&table, doomed), 0u);
    DeleteNameEntry(&table, on_disk, true);
}

TEST_F(NamesTableTest, FormsTakeTheirEventTablesAlongAndRenameThem) {
    int32_t dlg = Form("dlg", 2);
    int32_t own = Insert("dlg", kNameEventTable);
    int32_t control = Insert("dlg.ok", kNameEventTable);
    int32_t clash = Insert("dlg.cancel", kNameEventTable);
    // Shares the first letters but has no dot after the form's name, so it belongs to no form
    // here.
    int32_t other = Insert("dlgx", kNameEventTable);
    Insert("box.cancel", kNameEventTable);

    LstrWork name;
    name.assign("box");
    // Renaming the form also renames the tables called "dlg" and "dlg." plus a control. Where the
    // new name is taken, the table to be renamed gives way and is deleted.
    ASSERT_EQ(ReplaceNameEntry(&table, name, dlg << 16, "info", 4, 0), 0);
    EXPECT_EQ(Text(dlg), "box");
    EXPECT_EQ(Info(dlg), "info");
    EXPECT_EQ(Find("box", kNameForm), dlg << 16);
    EXPECT_EQ(Find("dlg", kNameForm), 0);
    EXPECT_EQ(Text(own), "box");
    EXPECT_EQ(Text(control), "box.ok");
    EXPECT_EQ(IsValidNameIndex(&table, clash), 0u);  // "box.cancel" existed
    EXPECT_EQ(Text(other), "dlgx");

    EXPECT_EQ(DeleteNameEntry(&table, dlg << 16 | 1, true), -3029);  // a control
    EXPECT_EQ(DeleteNameEntry(&table, dlg << 16, true), dlg);
    EXPECT_EQ(IsValidNameIndex(&table, own), 0u);
    EXPECT_EQ(IsValidNameIndex(&table, control), 0u);
    // It was made on its own before the form was called "box", but ownership goes by name alone,
    // so it goes with the form.
    EXPECT_EQ(Find("box.cancel", kNameEventTable), 0);
    EXPECT_NE(IsValidNameIndex(&table, other), 0u);
}

TEST_F(NamesTableTest, RekeyingMovesTheEntryToItsNewNameAndKeepsItsIndex) {
    int32_t cmd = Insert("old-name", kNameCommand, "old info");
    LstrWork name;
    name.assign("new_name");
    // Null info with length 0 removes the old text; the index stays, so references by number hold.
    ASSERT_EQ(RekeyNameEntry(&table, cmd, kNameCommand, nullptr, 0, name), 0);
    EXPECT_EQ(Find("old-name", kAll), 0);
    EXPECT_EQ(Find("new-name", kNameCommand), cmd);
    EXPECT_EQ(Info(cmd), "");
    EXPECT_EQ(IsValidNameIndex(&table, cmd) & kNameHasInfo, 0u);
    // Keeping the name while changing the info; the info may come from the heap itself.
    int32_t donor = Insert("donor", kNameCommand, "donated info");
    const lstr* donated = NameHeapLstr(&heap, GetNameEntry(&table, donor)->info);
    ASSERT_EQ(RekeyNameEntry(&table, cmd, kNameCommand, donated->text(), donated->len, nullptr), 0);
    EXPECT_EQ(Info(cmd), "donated info");
    EXPECT_EQ(Text(cmd), "new-name");
}

TEST_F(NamesTableTest, PurgeDeletesWhatNothingUsesAndLeavesNoMarks) {
    struct Purge {
        // Names defined by a module, and names to be reported as used.
        std::set<int32_t> defined, used;
    } purge;
    table.services = NamesServices{};
    table.services.context = &purge;
    table.services.defined_by_module = [](void* c, int32_t index) {
        return static_cast<Purge*>(c)->defined.count(index) > 0;
    };
    // The purge hands over its own unmark function: what is called for here loses its mark, and
    // what keeps it is deleted.
    table.services.report_used = [](void* c, NamesTable* t, void (*unmark)(NamesTable*, int32_t)) {
        for (int32_t index : static_cast<Purge*>(c)->used) unmark(t, index);
    };
    int32_t rc = Add("rc", kNameGlobal);
    int32_t defined = Insert("defined", kNameCommand);
    int32_t orphan = Insert("orphan", kNameCommand);
    int32_t used_global = Add("used", kNameGlobal);
    int32_t unused_global = Add("unused", kNameGlobal);
    // Neither picture is reported as used; the one with a leading underscore is kept, the other
    // deleted.
    int32_t kept_picture = Add("_logo.bmp", kNamePicture);
    int32_t dropped_picture = Add("photo.bmp", kNamePicture);
    int32_t dll = Add("lib", kNameDll);
    int32_t function = Add("lib-fn", kNameProcedure | kNameDllFunction, uint32_t(dll));
    int32_t keys = Insert("keys", kNameEventTable);
    // The slots begin after four bytes and take four bytes each: name or symbol number in the low
    // half, module in the high half. Byte 10 is therefore the module of slot 2.
    auto* slots = static_cast<uint8_t*>(GetNameEntry(&table, keys)->native) + 4;
    slots[0] = uint8_t(orphan);   // slot 0 binds the orphan command
    slots[4] = uint8_t(defined);  // slot 1 binds a command that stays
    slots[8 + 2] = 1;             // slot 2: module 1, symbol 0 (left alone)
    GetNameEntry(&table, keys)->state = kEntryInMemory;
    purge.defined = {defined};
    purge.used = {used_global};

    PurgeUnusedNames(&table);
    for (int32_t gone : {orphan, unused_global, dropped_picture}) {
        EXPECT_EQ(IsValidNameIndex(&table, gone), 0u) << gone;
    }
    for (int32_t kept : {rc, defined, used_global, kept_picture, dll, function, keys}) {
        uint32_t kind = IsValidNameIndex(&table, kept);
        EXPECT_NE(kind, 0u) << kept;
        EXPECT_EQ(kind & kNameMark, 0u) << kept;
    }
    slots = static_cast<uint8_t*>(GetNameEntry(&table, keys)->native) + 4;
    // The slot of a deleted command is emptied, so a later entry reusing the index is not bound by
    // accident.
    EXPECT_EQ(slots[0], 0);
    EXPECT_EQ(slots[4], defined);
    EXPECT_EQ(slots[10], 1);
    EXPECT_EQ(GetNameEntry(&table, keys)->state, kEntryInMemory | kEntryMemoryOnly);
}

// Random adds, deletes and lookups against a list of what is in the table.
TEST_F(NamesTableTest, RandomOperationsMatchASimpleModel) {
    std::mt19937 rng(11);
    struct Model {
        std::string name;
        uint32_t kind;
    };
    std::map<int32_t, Model> model;
    // Order of insertion. Indexes are reused, so a higher one is not always newer.
    std::map<int32_t, uint64_t> ages;
    uint64_t clock = 0;
    const uint32_t kinds[] = {kNameCommand, kNameProcedure, kNameGlobal, kNameEventTable};
    auto name_of = [&] {
        std::string name = "n";
        // One to three characters after the "n", from a set of five, so names collide often and
        // cases and dashes mix.
        for (int i = int(rng() % 3); i >= 0; --i) name += char("aAb_-"[rng() % 5]);
        return name;
    };
    // Repeats the lookup rules the slow way: dashes for underscores, case by mask, newest match.
    auto expected = [&](std::string name, uint32_t mask) {
        for (char& c : name)
            if (c == '_') c = '-';
        int32_t best = 0;
        uint64_t best_age = 0;
        for (auto& [index, m] : model) {
            bool same = (mask & kNameNoCase) ? SameNoCaseForTest(m.name, name) : m.name == name;
            if ((m.kind & mask) && same && ages[index] >= best_age) {
                best = index;
                best_age = ages[index];
            }
        }
        return best;
    };
    for (int step = 0; step < 12000; ++step) {
        // About half the steps add, a quarter delete and a quarter look up; a delete with an empty
        // model becomes a lookup.
        int op = int(rng() % 4);
        if (op < 2) {
            std::string name = name_of();
            uint32_t kind = kinds[rng() % 4];
            // Add's callers hand it normalised names.
            if (kind != kNameEventTable) NormalizeNameDashes(name.data(), int32_t(name.size()));
            // Event tables get their (in-memory) data through the checked insert.
            int32_t index = kind == kNameEventTable ? Insert(name, kind) : Add(name, kind);
            ASSERT_GT(index, 0);
            for (char& c : name)
                if (c == '_') c = '-';
            model[index] = {name, kind};
            ages[index] = ++clock;
        } else if (op == 2 && !model.empty()) {
            auto it = std::next(model.begin(), long(rng() % model.size()));
            // Index 1 is left alone: deleting it would answer as usual and keep the entry, and the
            // model would then differ.
            if (it->first == 1) continue;  // rc stays
            ASSERT_EQ(DeleteNameEntry(&table, it->first, true), it->first);
            model.erase(it);
        } else {
            std::string name = name_of();
            // The two kinds may be the same, so masks cover one kind or two.
            uint32_t mask = kinds[rng() % 4] | kinds[rng() % 4] | (rng() % 2 ? kNameNoCase : 0);
            ASSERT_EQ(Find(name, mask), expected(name, mask)) << name << " " << std::hex << mask;
        }
    }
    EXPECT_GT(table.hash.bucket_count, kNamesHashBuckets);  // the index grew on the way
}

}  // namespace

}  // namespace engine
