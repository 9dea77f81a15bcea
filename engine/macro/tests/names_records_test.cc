/*
 * Checks how a names table is written as byte records and read back. Save gathers the heap image,
 * the table header and the entries; Load reads them in that order, since an entry is valid only if
 * its handles find texts in the heap. The tests fix the exact bytes, compare lookups and bytes
 * after a round trip, and spoil single fields to see that a refused read changes nothing.
 */
#include "engine/macro/modules/names_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/macro/modules/module_format.h"
#include "name_heap_image.h"

namespace engine {

namespace {

struct Saved {
    HeapImage heap;
    std::vector<uint8_t> header, entries;
    bool operator==(const Saved&) const = default;
};

Saved Save(NamesTable* table) {
    Saved s;
    s.heap = WriteHeapImage(table->heap);
    s.header.resize(kNamesHeaderBytes);
    // Sized by capacity, not count, so unused entries are written too.
    s.entries.resize(size_t(table->capacity) * kNameEntryBytes);
    WriteNamesTableHeader(table, s.header.data());
    WriteNameEntries(table, s.entries.data());
    return s;
}

int Load(NamesTable* table, const Saved& s) {
    int status = ReadHeapImage(table->heap, s.heap);
    if (status != 0) return status;
    return ReadNamesTableRecords(table, s.header.data(), int64_t(s.header.size()), s.entries.data(),
                                 int64_t(s.entries.size()));
}

class Names {
  public:
    Names() {
        EXPECT_EQ(CreateNameHeap(&heap, 500, 10), 0);
        EXPECT_EQ(InitNamesTable(&table, &heap), 0);
    }
    ~Names() {
        DestroyNamesTable(&table);
        DestroyNameHeap(&heap);
    }
    int32_t Add(const char* name, uint32_t kind, const char* info = nullptr) {
        NameEntry templ;
        templ.kind = kind;
        templ.data = 0x00120003;
        templ.state = 0x55;
        templ.extra = 2;
        return AddNameEntryBytes(&table, name, int32_t(strlen(name)), templ, info,
                                 info ? int32_t(strlen(info)) : -1);
    }
    NameHeap heap;
    NamesTable table;
};

TEST(NamesRecords, EntryLayoutIsFieldByFieldLittleEndian) {
    Names n;
    int32_t index = n.Add("abc", kNameCommand | kNameHasInfo, "i");
    n.table.entries[index].number1 = -2;
    n.table.entries[index].number2 = 0x01020304;
    Saved s = Save(&n.table);
    const uint8_t* e = s.entries.data() + index * kNameEntryBytes;
    // Read in groups: kind 0x00010010, name handle 1 and info handle 2, number1 -2, number2
    // 0x01020304, data 0x00120003, state 0x55, extra 2. Low bytes come first, so number2 appears
    // as 4, 3, 2, 1.
    const uint8_t expected[24] = {0x10, 0x00, 0x01, 0x00, 1,    0,    2, 0,
                                  0xFE, 0xFF, 0xFF, 0xFF, 4,    3,    2, 1,
                                  0x03, 0x00, 0x12, 0x00, 0x55, 0x00, 2, 0};
    EXPECT_EQ(std::vector<uint8_t>(e, e + 24), std::vector<uint8_t>(expected, expected + 24));
    // Bytes 4 and 5 hold the capacity of 50, bytes 6 and 7 the count of 2, which includes entry 0,
    // and bytes 8 and 9 the head of the free list, here empty.
    const uint8_t header[12] = {0, 0, 0, 0, 50, 0, 2, 0, 0, 0, 0, 0};
    EXPECT_EQ(s.header, std::vector<uint8_t>(header, header + 12));
    EXPECT_EQ(std::vector<uint8_t>(s.entries.begin(), s.entries.begin() + 24),
              std::vector<uint8_t>(24, 0));  // entry 0
}

TEST(NamesRecords, SavedTableReadsBackWithTheSameLookupsAndTheSameBytes) {
    Names n;
    std::vector<int32_t> indexes;
    // 120 names outgrow the first capacity of 50, and the mix of kinds and info texts leaves
    // entries with and without an info handle.
    for (int i = 0; i < 120; ++i) {
        std::string name = "name-" + std::to_string(i);
        indexes.push_back(
            n.Add(name.c_str(), i % 2 ? kNameCommand : kNameGlobal, i % 3 ? nullptr : "info"));
    }
    int32_t dll = n.Add("lib", kNameDll);
    n.table.entries[dll].native = &n;  // a library handle: never written
    int32_t older = n.Add("twin", kNameCommand);
    int32_t newer = n.Add("twin", kNameCommand);
    DeleteNameEntry(&n.table, indexes[7], true);
    DeleteNameEntry(&n.table, indexes[50], true);
    Saved first = Save(&n.table);

    Names copy;
    ASSERT_EQ(Load(&copy.table, first), 0);
    EXPECT_EQ(Save(&copy.table).entries, first.entries);
    EXPECT_EQ(Save(&copy.table).header, first.header);
    for (int i = 0; i < 120; ++i) {
        std::string name = "name-" + std::to_string(i);
        int32_t want = (i == 7 || i == 50) ? 0 : indexes[size_t(i)];
        // 0x14 has to cover both kinds, as odd numbers went in as commands and even ones as
        // globals.
        EXPECT_EQ(FindNameBytes(&copy.table, name.data(), int32_t(name.size()), 0x14), want);
    }
    // Of two entries with one name the later wins; reading must rebuild that order, or the older
    // twin would be found.
    EXPECT_EQ(FindNameBytes(&copy.table, "twin", 4, kNameCommand), newer);
    EXPECT_NE(older, newer);
    EXPECT_EQ(copy.table.entries[dll].native, nullptr);
    // The free list came along: the two deleted entries are handed out again, newest first.
    EXPECT_EQ(copy.Add("reuse-1", kNameCommand), indexes[50]);
    EXPECT_EQ(copy.Add("reuse-2", kNameCommand), indexes[7]);
}

TEST(NamesRecords, DataOfOnDemandEntriesIsNeverClaimedInMemoryAfterReading) {
    Names n;
    int32_t events = InsertNameChecked(&n.table, "keys", kNameEventTable, nullptr, 0, 0);
    Saved s = Save(&n.table);
    Names copy;
    ASSERT_EQ(Load(&copy.table, s), 0);
    // A new event table has its data in memory. The pointer cannot come back from a record, so the
    // in-memory bit must be gone as well.
    EXPECT_EQ(copy.table.entries[events].state, kEntryMemoryOnly);
    EXPECT_EQ(copy.table.entries[events].native, nullptr);
}

TEST(NamesRecords, DamagedRecordsAreRefusedAndTheTableStaysAsItWas) {
    Names n;
    int32_t a = n.Add("alpha", kNameCommand);
    int32_t b = n.Add("beta", kNameCommand, "info");
    n.Add("gamma", kNameCommand);
    DeleteNameEntry(&n.table, a, true);
    Saved good = Save(&n.table);
    auto put16 = [](std::vector<uint8_t>& v, size_t at, uint16_t x) { PutU16(&v[at], x); };
    // Offsets follow the layouts above: capacity at 4, count at 6 and free head at 8 in the
    // header; name handle at 4 and info handle at 6 in each 24-byte entry. Beta is entry 2 and
    // gamma entry 3. 0x8000 is negative as a signed 16-bit number.
    std::vector<std::pair<const char*, std::function<void(Saved&)>>> damages = {
        {"short header", [](Saved& s) { s.header.pop_back(); }},
        {"count above capacity", [&](Saved& s) { put16(s.header, 6, 60); }},
        {"count zero", [&](Saved& s) { put16(s.header, 6, 0); }},
        {"negative capacity", [&](Saved& s) { put16(s.header, 4, 0x8000); }},
        {"entries cut short", [](Saved& s) { s.entries.resize(2 * kNameEntryBytes); }},
        {"name handle without text", [&](Saved& s) { put16(s.entries, 2 * 24 + 4, 300); }},
        {"shared name handle",
         [&](Saved& s) { put16(s.entries, 3 * 24 + 4, s.entries[2 * 24 + 4]); }},
        {"info handle without text", [&](Saved& s) { put16(s.entries, 3 * 24 + 6, 999); }},
        {"free head on a live entry", [&](Saved& s) { put16(s.header, 8, uint16_t(b)); }},
        {"free head past count", [&](Saved& s) { put16(s.header, 8, 40); }},
        {"entry 0 used", [](Saved& s) { s.entries[0] = 1; }},
    };
    for (auto& [what, damage] : damages) {
        Saved bad = good;
        damage(bad);
        Names target;
        ASSERT_EQ(Load(&target.table, good), 0);
        EXPECT_EQ(
            ReadNamesTableRecords(&target.table, bad.header.data(), int64_t(bad.header.size()),
                                  bad.entries.data(), int64_t(bad.entries.size())),
            -3000)
            << what;
        Saved now = Save(&target.table);
        EXPECT_EQ(now.header, good.header) << what;
        EXPECT_EQ(now.entries, good.entries) << what;
        // A lookup goes through the name index, which the saved bytes do not show.
        EXPECT_EQ(FindNameBytes(&target.table, "beta", 4, kNameCommand), b) << what;
    }
}

}  // namespace

}  // namespace engine
