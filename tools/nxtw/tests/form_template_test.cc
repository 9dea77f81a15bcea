// Form templates: registering from a macro and from a module file, default event tables, text
// properties in the names heap, records added and looked up, and what goes with a form.
#include "engine/macro/modules/form_template.h"

#include <gtest/gtest.h>

#include <cstring>

#include "common/error_codes.h"
#include "common/property_numbers.h"
#include "common/suballoc.h"
#include "common/varint.h"
#include "engine/macro/modules/event_table.h"
#include "engine/macro/modules/run_length.h"
#include "machine.h"

using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

// A stand-in for the object model's property table: each property this layer uses in a word
// of its own after the type word.
int32_t Slot(int32_t property) {
    // A property's offset follows from its place in this list, not from its number: 25 is at i = 0
    // and gets offset 4, 189 is at i = 13 and gets offset 56. A new property can go at the end, as
    // long as its word still fits in a control record.
    constexpr int32_t kUsed[] = {25, 26, 27, 28, 29, 30, 52, 57, 76, 86, 92, 93, 162, 189};
    for (int32_t i = 0; i < int32_t(std::size(kUsed)); ++i) {
        if (kUsed[i] == property) return 4 + 4 * i;
    }
    // A negative offset marks an unlisted property. Both accessors below test for it, so reading
    // such a property gives 0 and writing one does nothing.
    return -1;
}
uint32_t GetProperty(const uint8_t* record, int32_t property) {
    const int32_t at = Slot(property);
    return at < 0 ? 0 : GetU32(record + at);
}
void SetProperty(uint8_t* record, int32_t property, uint32_t value) {
    const int32_t at = Slot(property);
    if (at >= 0) PutU32(record + at, value);
}

// The constructor installs the two accessors before a test can register anything, so form code
// that reaches properties through `in.forms.access` uses the layout set by Slot.
struct FormMachine : Machine {
    FormMachine() { in.forms.access = {GetProperty, SetProperty}; }
    int32_t Find(std::string_view name, uint32_t mask) {
        return FindNameBytes(&memory.names, name.data(), int32_t(name.size()), mask);
    }
    // A template of a form named `form` with controls (type 3) named as given.
    uint8_t* Template(std::string_view form, std::vector<std::string> controls) {
        // Record 0 is the form itself and the controls follow from record 1, so two controls take
        // three records.
        const int32_t bytes = int32_t(controls.size() + 1) * kControlRecordBytes;
        auto* records = static_cast<uint8_t*>(PoolAlloc(bytes));
        // Zeroing makes each property that is not set below read as 0, including the event table
        // of a control.
        std::memset(records, 0, size_t(bytes));
        records[0] = 2;
        EXPECT_EQ(SetControlStringProp(in, records, kPropName, form), 0);
        for (size_t n = 0; n < controls.size(); ++n) {
            uint8_t* r = records + (n + 1) * kControlRecordBytes;
            r[0] = 3;
            EXPECT_EQ(SetControlStringProp(in, r, kPropName, controls[n]), 0);
        }
        // The byte count goes to RegisterForm along with the returned pointer. The next Template
        // call overwrites it, so each template is registered before another is built.
        size_ = bytes;
        return records;
    }
    int32_t size_ = 0;
};

TEST(FormTemplate, RegisteringKeepsTheEntryAndFindsDefaultEventTables) {
    FormMachine m;
    // Both tables exist before the form does, so registration has to find them by name: one
    // matches a control of the form, the other matches none.
    const int32_t ok_table = FindOrCreateEventTable(&m.memory.names, "dlg.ok", 6);
    const int32_t gone_table = FindOrCreateEventTable(&m.memory.names, "dlg.gone", 8);
    ASSERT_GT(gone_table, 0);
    uint8_t* records = m.Template("dlg", {"ok", "cancel"});
    const int32_t first = RegisterForm(m.in, records, m.size_, false);
    ASSERT_GT(first, 0);
    // The result carries the form's index in its upper 16 bits and a record number in its lower
    // 16. With index 5, the form is 0x50000 and its first control 0x50001.
    const int32_t form = first >> 16;
    int32_t count = 0;
    const uint8_t* ok = GetFormControlRecord(m.in, form << 16 | 1, &count);
    ASSERT_NE(ok, nullptr);
    // The count covers the whole form, form record included, whichever record was asked for.
    EXPECT_EQ(count, 3);
    EXPECT_EQ(GetProperty(ok, kPropOwnEventTable), uint32_t(ok_table));
    // Three records are numbered 0 to 2, so 3 is the first number past the end and gives null.
    EXPECT_EQ(GetFormControlRecord(m.in, form << 16 | 3, &count), nullptr);
    // The table named after a control the form does not have went.
    EXPECT_EQ(m.Find("dlg.gone", kNameEventTable), 0);
    // A dotted name resolves to the form's index combined with the control's record number, the
    // same value that GetFormControlRecord takes.
    EXPECT_EQ(m.Find("dlg.ok", kNameForm), form << 16 | 1);
    char name[64];
    // GetNameText returns the length and fills the buffer before the string is built from it, so
    // no terminating zero is relied on.
    EXPECT_EQ(std::string(name, size_t(GetNameText(&m.memory.names, form << 16 | 2, name, 64))),
              "dlg.cancel");

    // Registered again, the form keeps its index and info text.
    ASSERT_EQ(SetNameInfo(&m.memory.names, form, "a dialog", 8), 0);
    // The second template lacks "cancel". Registering it replaces the controls as a set: the
    // dropped name is no longer found, while "ok" is still record 1.
    uint8_t* again = m.Template("dlg", {"ok"});
    EXPECT_EQ(RegisterForm(m.in, again, m.size_, false), form << 16);
    EXPECT_EQ(FindControlByName(m.in, "cancel", form), -1);
    EXPECT_EQ(FindControlByName(m.in, "ok", form), 1);
    // The 8 is the length of "a dialog", which was attached to the name before the second
    // registration.
    EXPECT_EQ(GetNameInfo(&m.memory.names, form, name, 64), 8);
}

TEST(FormTemplate, AFormInsertedFromATemplateCopiesItsControls) {
    FormMachine m;
    uint8_t* records = m.Template("base", {"ok"});
    const int32_t base = RegisterForm(m.in, records, m.size_, false);
    ASSERT_GT(base, 0);
    // The last argument names the form to copy from, in the same index << 16 form that
    // RegisterForm returned.
    const int32_t copy =
        InsertNameChecked(&m.memory.names, "copy", kNameForm | 2u << 11, nullptr, -1, base);
    ASSERT_GT(copy, 0);
    int32_t count = 0;
    const uint8_t* record0 = GetFormControlRecord(m.in, copy, &count);
    ASSERT_EQ(count, 2);
    // The form's own name is the one text that must not be carried over: record 0 takes the name
    // of the new entry.
    EXPECT_EQ(GetControlStringProp(m.in, record0, kPropName), "copy");
    const uint8_t* ok = GetFormControlRecord(m.in, copy | 1, &count);
    const uint8_t* base_ok = GetFormControlRecord(m.in, base | 1, &count);
    EXPECT_EQ(GetControlStringProp(m.in, ok, kPropName), "ok");
    // The texts are equal but the stored references differ, so each form has its own string and
    // does not depend on the other's.
    EXPECT_NE(GetProperty(ok, kPropName), GetProperty(base_ok, kPropName));
}

TEST(FormTemplate, AFullFormGrowsByFourRecords) {
    FormMachine m;
    uint8_t* records = m.Template("box", {"a"});
    const int32_t form = RegisterForm(m.in, records, m.size_, false) >> 16;
    ASSERT_GT(form, 0);
    uint8_t* added = AddFormControlRecord(m.in, form);
    ASSERT_NE(added, nullptr);
    int32_t count = 0;
    // Growing may move the records, so the pointer is fetched again before any address is compared
    // with it.
    records = GetFormControlRecord(m.in, form, &count);
    // The template filled both of its records, so one request adds four: 2 + 4 = 6. The new record
    // is the first of these, at index 2.
    EXPECT_EQ(count, 6);
    EXPECT_EQ(added, records + 2 * kControlRecordBytes);
    for (int32_t i = 0; i < 4 * kControlRecordBytes; ++i) ASSERT_EQ(added[i], 0);
    // Record 2 is given a type before the next request, which then returns record 3 of the same
    // block, with no move.
    added[0] = 3;
    EXPECT_EQ(AddFormControlRecord(m.in, form), records + 3 * kControlRecordBytes);
    // Deleting the form deletes the tables named after it and its controls.
    FindOrCreateEventTable(&m.memory.names, "box", 3);
    FindOrCreateEventTable(&m.memory.names, "box.a", 5);
    EXPECT_EQ(DeleteNameEntry(&m.memory.names, form, true), form);
    EXPECT_EQ(m.Find("box", kNameEventTable), 0);
    EXPECT_EQ(m.Find("box.a", kNameEventTable), 0);
}

// A module file form: records, then the string area (the form's name first).
std::vector<uint8_t> ModuleForm() {
    std::vector<uint8_t> area;
    auto add = [&](std::string_view text) {
        // References into the string area count from 1. With one-byte lengths, "mdlg" is at 1,
        // "ok" at 6, "Press me" at 9 and "mdlg-keys" at 18.
        const uint32_t at = uint32_t(area.size()) + 1;
        uint8_t head[kMaxVarintSize];
        area.insert(area.end(), head, head + WriteVarint(head, nullptr, int32_t(text.size())));
        area.insert(area.end(), text.begin(), text.end());
        return at;
    };
    // The returned reference is dropped because the form's name is found by being first in the
    // area, so this call has to stay ahead of the others.
    add("mdlg");
    const uint32_t ok = add("ok");
    const uint32_t caption = add("Press me");
    const uint32_t keys = add("mdlg-keys");
    std::vector<uint8_t> records(2 * kControlRecordBytes, 0);
    records[0] = 2;
    // Unlike the other texts, the name property of record 0 holds the size in bytes of all the
    // records, which is also where the string area begins once it is appended.
    SetProperty(records.data(), kPropName, uint32_t(records.size()));
    SetProperty(records.data(), kPropOwnEventTable, keys);
    records[kControlRecordBytes] = 3;
    SetProperty(records.data() + kControlRecordBytes, kPropName, ok);
    SetProperty(records.data() + kControlRecordBytes, kPropCaption, caption);
    records.insert(records.end(), area.begin(), area.end());
    // The first call has no output buffer and only yields the packed size; the second writes into
    // a vector of exactly that size.
    std::vector<uint8_t> packed(
        size_t(RleEncode(nullptr, records.data(), int64_t(records.size()))));
    RleEncode(packed.data(), records.data(), int64_t(records.size()));
    return packed;
}

// The form record is appended to an otherwise empty assembled module, so whatever the name table
// holds for "mdlg" afterwards came from loading that record.
TEST(FormTemplate, AModuleFileRegistersItsForms) {
    FormMachine m;
    AssemblyError error;
    ASSERT_TRUE(AssembleListing("listing 1\n", &m.assembly, &error)) << error.message;
    const std::vector<uint8_t> form = ModuleForm();
    AppendModuleRecord(&m.assembly.file, 27, form.data(), form.size());
    int32_t module = 0;
    ASSERT_EQ(
        LoadModuleBytes(m.in, m.assembly.file.data(), m.assembly.file.size(), "f.ex", &module), 0);
    const int32_t index = m.Find("mdlg", kNameForm);
    ASSERT_GT(index, 0);
    int32_t count = 0;
    const uint8_t* record0 = GetFormControlRecord(m.in, index, &count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(GetControlStringProp(m.in, record0, kPropName), "mdlg");
    // In the file this property was a reference to the text "mdlg-keys"; after loading it is
    // expected to hold the index of the event table with that name.
    EXPECT_EQ(GetProperty(record0, kPropOwnEventTable),
              uint32_t(m.Find("mdlg-keys", kNameEventTable)));
    const uint8_t* ok = GetFormControlRecord(m.in, index | 1, &count);
    EXPECT_EQ(GetControlStringProp(m.in, ok, kPropName), "ok");
    EXPECT_EQ(GetControlStringProp(m.in, ok, kPropCaption), "Press me");
}

}  // namespace

namespace {

TEST(FormTemplate, ModulesReferToFormsAndTheirControls) {
    FormMachine m;
    uint8_t* records = m.Template("dlg", {"ok"});
    // The form is registered before the module is loaded, and no "dlg.ok" table exists yet, so the
    // link checked at the end can only come from loading the binding.
    const int32_t form = RegisterForm(m.in, records, m.size_, false) >> 16;
    ASSERT_GT(form, 0);
    ASSERT_TRUE(m.Load(R"(
listing 1
symbol dlg_ref 2 const:dlg 0 0
symbol missing_ref 2 const:nodlg 0 0
symbol keys_ref 37 const:dlg-keys 0 0
proc on_ok static
    return
endproc
symbol bind_ok 44 name:dlg.ok 13 6
proc form_index
    form_ref dlg_ref
    return
endproc
proc missing_form
    form_ref missing_ref
    return
endproc
proc keys_index
    event_table_ref keys_ref
    return
endproc
)",
                       "refs.ex"));
    EXPECT_EQ(m.Run("form_index"), form << 16);
    // A reference to a form that does not exist lets the module load; the error comes only when
    // the procedure uses it.
    EXPECT_EQ(m.Run("missing_form"), kErrObjectDoesNotExist);
    const int32_t keys = m.Find("dlg-keys", kNameEventTable);
    ASSERT_GT(keys, 0);  // created empty when the module was linked
    EXPECT_EQ(m.Run("keys_index"), keys);
    // Deleting the table after linking shows that the reference is checked at each use: the same
    // procedure that returned the index now returns an error.
    ASSERT_GT(DeleteNameEntry(&m.memory.names, keys, true), 0);
    EXPECT_EQ(m.Run("keys_index"), kErrEventTableDoesNotExist);
    // The binding's table is the control's event table.
    int32_t count = 0;
    const uint8_t* ok = GetFormControlRecord(m.in, form << 16 | 1, &count);
    EXPECT_EQ(GetProperty(ok, kPropOwnEventTable), uint32_t(m.Find("dlg.ok", kNameEventTable)));
}

TEST(FormTemplate, AModuleUsingAMissingControlIsWarnedAndLoads) {
    FormMachine m;
    uint8_t* records = m.Template("dlg", {"ok"});
    ASSERT_GT(RegisterForm(m.in, records, m.size_, false), 0);
    AssemblyError error;
    ASSERT_TRUE(AssembleListing("listing 1\nsymbol uses 45 0 0 0\n", &m.assembly, &error));
    // The control list replaces the name pool: dlg { ok, cancel }, end.
    const std::vector<uint8_t> list = {3,   'd', 'l', 'g', 2,    'o',  'k', 6,    'c',  'a',
                                       'n', 'c', 'e', 'l', 0xFF, 0xFF, 3,   0xFF, 0xFF, 3};
    std::vector<uint8_t> file;
    AppendModuleRecord(&file, 23, list.data(), list.size());
    // The first record's length is the 32-bit value at byte 4 of its header. Header size plus
    // length is where the second record starts, and everything from there on is kept behind the
    // new list.
    const size_t pool_record = kRecordHeaderSize + GetU32(m.assembly.file.data() + 4);
    file.insert(file.end(), m.assembly.file.begin() + std::ptrdiff_t(pool_record),
                m.assembly.file.end());
    int32_t module = 0;
    // The missing control does not fail the load. Exactly one warning is expected, since "ok" does
    // exist on the registered form.
    ASSERT_EQ(LoadModuleBytes(m.in, file.data(), file.size(), "uses.ex", &module), 0);
    ASSERT_EQ(m.host.warnings.size(), 1u);
    EXPECT_NE(m.host.warnings[0].find("references control 'cancel' which does not exist on form "
                                      "'dlg'"),
              std::string::npos)
        << m.host.warnings[0];
}

}  // namespace
