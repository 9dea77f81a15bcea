// Record images: the offset words as variable fields come and go, text setters and their cuts,
// empty and required fields, damaged stored records, and keys: hashes and prefixes that agree
// with the comparison for random values of every type.
#include "ext/symstore/database/record_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/error_codes.h"
#include "ext/symstore/database/date_time_value.h"
#include "ext/symstore/le_bytes.h"

using namespace ::common;
using namespace ::platform;

namespace symstore {
namespace {

// A table's fields and layout; fixed fields get consecutive offsets.
struct Table {
    // The layout is handed plain pointers to the definitions. Holding each one through its own
    // unique_ptr keeps those addresses fixed while the vector grows. Records are bound by the
    // address of `layout`, so the table is kept alive beside them.
    std::vector<std::unique_ptr<FieldDefinition>> fields;
    RecordLayout layout;

    void Add(FieldType type, int32_t length, uint8_t flags) {
        fields.push_back(std::make_unique<FieldDefinition>("f" + std::to_string(fields.size()),
                                                           type, length, flags));
    }
    void Build() {
        // Variable fields take no room in the fixed part. An int followed by six chars gets the
        // offsets 0 and 4, and a string between them would not change that.
        int32_t offset = 0;
        std::vector<const FieldDefinition*> list;
        for (auto& f : fields) {
            if (f->StoredVariable() == 0) {
                f->SetFixedOffset(offset);
                offset += f->FixedSize();
            }
            list.push_back(f.get());
        }
        ASSERT_EQ(layout.Build(list), 0);
    }
};

const uint8_t* Text(const char* s) { return reinterpret_cast<const uint8_t*>(s); }

// A missing value reads as "<absent>" and an empty one as "", so tests can tell them apart. The
// length comes from the record, so 0 bytes inside a text are kept.
std::string Value(const RecordBuffer& record, int32_t field) {
    const uint8_t* text = record.GetStringField(field);
    return text ? std::string(reinterpret_cast<const char*>(text),
                              static_cast<size_t>(record.GetFieldLength(field)))
                : std::string("<absent>");
}

TEST(RecordBuffer, FixedOnlyRecordsHaveNoOffsetWords) {
    Table table;
    table.Add(FieldType::kInt, 1, 0);
    table.Add(FieldType::kChar, 6, 0);
    table.Build();
    RecordBuffer record;
    ASSERT_EQ(record.BindRecordBuffer(&table.layout), 0);
    EXPECT_EQ(record.RecordLength(), 8 + 4 + 6);
    EXPECT_FALSE(record.IsSlotted());
    ASSERT_EQ(record.SetIntField(0, -7), 0);
    EXPECT_EQ(GetI32(record.LocateFieldValue(0)), -7);
    // A length of -1 means that the text ends at its 0 byte. The eight letters are cut to the six
    // the field holds, and the setter still answers 0.
    EXPECT_EQ(record.SetStringField(1, Text("abcdefgh"), -1), 0);
    EXPECT_EQ(Value(record, 1), "abcdef");
    // A text setter refuses a number field, and null, which clears a variable field, is refused
    // where the field has a fixed length.
    EXPECT_EQ(record.SetStringField(0, Text("x"), 1), kErrDbNotAllowedHere);
    EXPECT_EQ(record.SetStringField(1, nullptr, 0), kErrDbFieldFixedLength);
}

TEST(RecordBuffer, OffsetWordsFollowVariableFields) {
    Table table;
    for (int i = 0; i < 3; ++i) table.Add(FieldType::kString, 100, field_flags::kOptional);
    table.Build();
    RecordBuffer record;
    ASSERT_EQ(record.BindRecordBuffer(&table.layout), 0);
    // Three variable fields have three 16-bit words behind the first 8 bytes, so the values start
    // at 14. The first word holds the record's length, and words 1 and 2 belong to fields 1 and 2;
    // field 0 needs none, because its value would start at 14.
    const int32_t start = 8 + 6;
    auto word = [&](int k) { return GetU16(record.ConstData() + 8 + 2 * k); };
    // Field 0 has no word of its own, so the word of the absent field 1 tells whether it is there:
    // 1 now, and 0 once field 0 is cleared below.
    ASSERT_EQ(record.SetStringField(0, Text("zero"), -1), 0);
    EXPECT_EQ(word(1), 1);  // field 1 absent, field 0 present
    // The text "zero" takes 2 + 4 bytes, so field 2 starts at 14 + 6 = 20. When field 0 goes, the
    // value moves down to 14 and its word follows.
    ASSERT_EQ(record.SetStringField(2, Text("two"), -1), 0);
    EXPECT_EQ(word(2), start + 6);
    ASSERT_EQ(record.SetStringField(0, nullptr, 0), 0);
    EXPECT_EQ(word(2), start);
    EXPECT_EQ(word(1), 0);
    EXPECT_EQ(Value(record, 0), "<absent>");
    EXPECT_EQ(Value(record, 1), "<absent>");
    EXPECT_EQ(Value(record, 2), "two");
    EXPECT_EQ(record.RecordLength(), start + 5);
    EXPECT_EQ(record.SetStringField(0, nullptr, 0), 0);  // clearing an absent field

    ASSERT_EQ(record.SetStringField(0, Text("zero"), -1), 0);
    ASSERT_EQ(record.SetStringField(1, Text("one"), -1), 0);
    // Clearing field 1 between two present neighbours must turn its word from an offset back into
    // the mark 1, without touching the value of field 0.
    ASSERT_EQ(record.SetStringField(1, nullptr, 0), 0);
    EXPECT_EQ(word(1), 1);
    EXPECT_EQ(Value(record, 0), "zero");
    // Shrinking the middle value keeps the later one whole.
    ASSERT_EQ(record.SetStringField(1, Text("a longer value"), -1), 0);
    ASSERT_EQ(record.SetStringField(1, Text("s"), -1), 0);
    EXPECT_EQ(Value(record, 0), "zero");
    EXPECT_EQ(Value(record, 1), "s");
    EXPECT_EQ(Value(record, 2), "two");
    EXPECT_EQ(record.Validate(), 0);
}

TEST(RecordBuffer, SingleVariableFieldIsPresentWhenTheRecordIsLonger) {
    Table table;
    table.Add(FieldType::kInt, 1, 0);
    table.Add(FieldType::kZString, 50, field_flags::kOptional);
    table.Build();
    RecordBuffer record;
    ASSERT_EQ(record.BindRecordBuffer(&table.layout), 0);
    // With a single variable field the only word is the record's length. The field is absent at
    // length 14 (8 + 2 + 4) and present above it: "hello" and its closing 0 byte make 20.
    EXPECT_EQ(record.LocateFieldValue(1), nullptr);
    ASSERT_EQ(record.SetStringField(1, Text("hello"), -1), 0);
    EXPECT_EQ(record.RecordLength(), 8 + 2 + 4 + 6);
    EXPECT_EQ(Value(record, 1), "hello");
    ASSERT_EQ(record.SetStringField(1, nullptr, 0), 0);
    EXPECT_EQ(record.RecordLength(), 8 + 2 + 4);
}

TEST(RecordBuffer, TextsAreCutToTheirFieldsAndPrefixes) {
    Table table;
    table.Add(FieldType::kBString, 255, 0);
    table.Add(FieldType::kString, 5, 0);
    table.Add(FieldType::kBString, 256, 0);
    table.Build();
    RecordBuffer record;
    ASSERT_EQ(record.BindRecordBuffer(&table.layout), 0);
    // Two limits apply, the declared length and what the prefix can count. The 300 letters are cut
    // to 255 in field 0, and field 2 stops at 255 as well although 256 is declared, because its
    // prefix is a single byte.
    std::string long_text(300, 'q');
    ASSERT_EQ(record.SetStringField(0, Text(long_text.c_str()), -1), 0);
    EXPECT_EQ(record.GetFieldLength(0), 255);
    EXPECT_EQ(*record.LocateFieldValue(0), 255);
    ASSERT_EQ(record.SetStringField(1, Text("abcdefgh"), -1), 0);
    EXPECT_EQ(Value(record, 1), "abcde");
    ASSERT_EQ(record.SetStringField(2, Text(long_text.c_str()), 256), 0);
    EXPECT_EQ(record.GetFieldLength(2), 255);
    EXPECT_EQ(record.CheckRequiredFields(), 0);
    // The setter lets a required field be cleared. CheckRequiredFields finds it later, so it has
    // to run once all the fields are set.
    ASSERT_EQ(record.SetStringField(1, nullptr, 0), 0);
    EXPECT_EQ(record.CheckRequiredFields(), kErrDbMissingField);
}

TEST(RecordBuffer, EmptyValuesOfFixedFieldsWithANullValue) {
    Table table;
    table.Add(FieldType::kInt, 1, field_flags::kOptional | field_flags::kFixedNull);
    table.Add(FieldType::kInt, 1, field_flags::kOptional);
    table.Build();
    // The flag kFixedNull keeps field 0 in the fixed part, so field 1 is the only variable field.
    // Field 0 cannot be missing there and uses the value 0 for empty; field 1 can be missing, so a
    // stored 0 is a real value.
    EXPECT_EQ(table.layout.VariableCount(), 1);
    RecordBuffer record;
    ASSERT_EQ(record.BindRecordBuffer(&table.layout), 0);
    EXPECT_TRUE(record.IsFieldEmpty(0));
    EXPECT_TRUE(record.IsFieldEmpty(1));
    ASSERT_EQ(record.SetIntField(0, 0), 0);
    ASSERT_EQ(record.SetIntField(1, 0), 0);
    EXPECT_TRUE(record.IsFieldEmpty(0));   // zero counts as empty with 0x10
    EXPECT_FALSE(record.IsFieldEmpty(1));  // present in the variable part
}

TEST(RecordBuffer, RecordsPast65535BytesAreRefused) {
    Table table;
    table.Add(FieldType::kImage, 0, field_flags::kOptional);
    table.Add(FieldType::kImage, 0, field_flags::kOptional);
    table.Build();
    RecordBuffer record;
    ASSERT_EQ(record.BindRecordBuffer(&table.layout), 0);
    // An image value is its 32-bit length and then the bytes.
    uint8_t* out = nullptr;
    // The first image brings the record to 8 + 4 + 40,004 = 40,016 bytes. The second would make it
    // 70,020, more than the 16-bit words can express, and is refused with the record left as it
    // was.
    ASSERT_EQ(record.ReserveFieldSpace(0, 4 + 40000, &out), 0);
    EXPECT_EQ(record.ReserveFieldSpace(1, 4 + 30000, &out), kErrDbRecordTooLarge);
    EXPECT_EQ(record.LocateFieldValue(1), nullptr);
    EXPECT_EQ(record.RecordLength(), 8 + 4 + 40004);
}

TEST(RecordBuffer, DamagedStoredRecordsAreRefused) {
    Table table;
    table.Add(FieldType::kString, 100, field_flags::kOptional);
    table.Add(FieldType::kString, 100, field_flags::kOptional);
    table.Build();
    RecordBuffer source;
    ASSERT_EQ(source.BindRecordBuffer(&table.layout), 0);
    ASSERT_EQ(source.SetStringField(0, Text("abc"), -1), 0);
    ASSERT_EQ(source.SetStringField(1, Text("defg"), -1), 0);
    // The intact image is 23 bytes long: values start at 12, "abc" takes 5 bytes, and "defg"
    // starts at 17, which is what the word at 10 holds.
    std::vector<uint8_t> image(source.ConstData(), source.ConstData() + source.RecordLength());
    struct Case {
        const char* what;
        int32_t offset;
        int32_t value;
        int expected;
    };
    // Each damaged row breaks one rule. A length must lie between the fixed part and the bytes
    // given (5 and 200 do not), an offset may not point into the words (9), and a value must end
    // inside the record (17 + 2 + 60 is past 23). A link of -1 is allowed.
    const Case cases[] = {
        {"intact", 0, -1, 0},
        {"length past the bytes", 8, 200, kErrDbBlockInvalid},
        {"length below the fixed part", 8, 5, kErrDbBlockInvalid},
        {"value runs past the record", 19, 60, kErrDbBlockInvalid},
        {"offset inside the words", 10, 9, kErrDbBlockInvalid},
        {"link below -1", 0, -3, kErrDbInvalidSeekPosition},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The offset 19 is not written to directly. It selects the branch that finds field 1
        // through its word and overwrites the length in front of the text.
        std::vector<uint8_t> copy = image;
        if (c.offset == 0)
            PutI32(copy.data(), c.value);
        else if (c.offset == 19)
            PutU16(copy.data() + GetU16(copy.data() + 10), static_cast<uint16_t>(c.value));
        else
            PutU16(copy.data() + c.offset, static_cast<uint16_t>(c.value));
        RecordBuffer record;
        ASSERT_EQ(record.BindRecordBuffer(&table.layout), 0);
        EXPECT_EQ(record.SetImageBytes(copy.data(), static_cast<int32_t>(copy.size())),
                  c.expected);
    }
}

TEST(RecordBuffer, RandomChangesAgreeWithAMapOfValues) {
    Table table;
    for (int i = 0; i < 5; ++i) table.Add(FieldType::kString, 200, field_flags::kOptional);
    table.Add(FieldType::kInt, 1, 0);
    table.Build();
    std::mt19937 random(121);
    RecordBuffer record;
    ASSERT_EQ(record.BindRecordBuffer(&table.layout), 0);
    std::map<int32_t, std::string> model;
    for (int step = 0; step < 3000; ++step) {
        int32_t field = static_cast<int32_t>(random() % 5);
        if (random() % 3 == 0) {
            ASSERT_EQ(record.SetStringField(field, nullptr, 0), 0);
            model.erase(field);
        } else {
            // The text may be empty, which stores a present value of no bytes; the model then
            // holds "" and not a missing entry.
            std::string text(random() % 40, 'a');
            for (char& c : text) c = static_cast<char>('a' + random() % 26);
            ASSERT_EQ(record.SetStringField(field, Text(text.c_str()),
                                            static_cast<int32_t>(text.size())),
                      0);
            model[field] = text;
        }
        ASSERT_EQ(record.Validate(), 0);
        for (int32_t f = 0; f < 5; ++f) {
            auto it = model.find(f);
            ASSERT_EQ(Value(record, f), it == model.end() ? "<absent>" : it->second) << f;
        }
    }
}

// Random stored values of one field, as bytes of a record built through the setters or, for
// types without one, written into the space reserved for the value.
class KeyOracle {
public:
    KeyOracle(FieldType type, int32_t length, uint8_t flags) {
        table_.Add(type, length, flags);
        table_.Build();
    }
    // The result is a copy of the record's bytes, because the record itself ends with this call.
    // The caller binds its own records to Layout() to read it.
    std::vector<uint8_t> Make(std::mt19937& random) {
        RecordBuffer record;
        record.BindRecordBuffer(&table_.layout);
        const FieldDefinition& f = table_.layout.Field(0);
        auto type = static_cast<FieldType>(f.TypeCode());
        // The underscore lies between the capitals and the small letters, so folding changes its
        // order, and the bytes from 0x80 up would sort first if they were taken as signed. No 0
        // byte is drawn, so a zstring is not cut short.
        const uint8_t alphabet[] = {'a', 'b', 'A', 'B', '_', 0x80, 0xE4, 0xFF, 0x7F, '0'};
        std::string text(random() % 7, 'a');
        for (char& c : text) c = static_cast<char>(alphabet[random() % sizeof alphabet]);
        uint32_t bits = static_cast<uint32_t>(random());
        switch (type) {
        case FieldType::kUShort: record.SetUShortField(0, static_cast<uint16_t>(bits)); break;
        case FieldType::kUInt:
        case FieldType::kInt: {
            uint8_t b[4];
            PutU32(b, bits);
            uint8_t* out;
            record.ReserveFieldSpace(0, 4, &out);
            std::memcpy(out, b, 4);
            break;
        }
        case FieldType::kLong: {
            uint8_t b[4];
            PutI32(b, static_cast<int32_t>(bits));
            Store(record, b, 4);
            break;
        }
        case FieldType::kFloat: {
            // Multiplying a whole number by 1,000 gives neither NaN nor infinity here. NaN is
            // neither smaller nor larger than another number, so no order could be checked with
            // it.
            const float value = static_cast<float>(static_cast<int32_t>(bits)) * 1e3f;
            uint32_t raw;
            std::memcpy(&raw, &value, sizeof raw);
            uint8_t b[4];
            PutU32(b, raw);
            Store(record, b, 4);
            break;
        }
        case FieldType::kDouble: {
            const double value = std::ldexp(static_cast<double>(static_cast<int32_t>(bits)),
                                            static_cast<int>(random() % 40) - 20);
            uint64_t raw;
            std::memcpy(&raw, &value, sizeof raw);
            uint8_t b[8];
            PutU32(b, static_cast<uint32_t>(raw));
            PutU32(b + 4, static_cast<uint32_t>(raw >> 32));
            Store(record, b, 8);
            break;
        }
        case FieldType::kDate: {
            // Days stop at 28, so each drawn date exists in whatever month and year it gets.
            DateTimeParts parts{static_cast<int32_t>(random() % 3000),
                                static_cast<int32_t>(1 + random() % 12),
                                static_cast<int32_t>(1 + random() % 28),
                                static_cast<int32_t>(random() % 24),
                                static_cast<int32_t>(random() % 60), 0, 0,
                                static_cast<int32_t>(random() % 27) - 14,
                                static_cast<int32_t>(random() % 2)};
            record.SetDateField(0, PackDateTime(parts).bytes);
            break;
        }
        case FieldType::kBoolean: {
            const uint8_t b = (bits & 1) ? 2 : 1;  // 2 true, 1 false
            Store(record, &b, 1);
            break;
        }
        default:
            record.SetStringField(0, reinterpret_cast<const uint8_t*>(text.data()),
                                  static_cast<int32_t>(text.size()));
        }
        return std::vector<uint8_t>(record.ConstData(),
                                    record.ConstData() + record.RecordLength());
    }
    const RecordLayout& Layout() const { return table_.layout; }

private:
    // The field's fixed-size value: the bytes, zero-filled to the field's size.
    void Store(RecordBuffer& record, const uint8_t* bytes, int32_t n) {
        // Callers pass the bytes they have, which may be fewer than the field takes. Clearing the
        // whole space first leaves no chance content in the image, and the smaller of the two
        // sizes keeps the copy inside the space.
        const int32_t size = table_.layout.Field(0).FixedSize();
        uint8_t* out = nullptr;
        ASSERT_EQ(record.ReserveFieldSpace(0, size, &out), 0);
        std::memset(out, 0, static_cast<size_t>(size));
        std::memcpy(out, bytes, static_cast<size_t>(std::min(n, size)));
    }

    Table table_;
};

TEST(RecordBuffer, PrefixesAndHashesNeverContradictTheComparison) {
    struct Case {
        FieldType type;
        int32_t length;
    };
    const Case cases[] = {
        {FieldType::kString, 100}, {FieldType::kZString, 100}, {FieldType::kBString, 100},
        {FieldType::kIString, 100}, {FieldType::kChar, 3},     {FieldType::kChar, 8},
        {FieldType::kUChar, 1},     {FieldType::kUChar, 3},    {FieldType::kUChar, 6},
        {FieldType::kUShort, 1},    {FieldType::kUInt, 1},     {FieldType::kInt, 1},
        {FieldType::kLong, 1},      {FieldType::kFloat, 1},    {FieldType::kDouble, 1},
        {FieldType::kDate, 1},      {FieldType::kBoolean, 1},
    };
    std::mt19937 random(46);
    for (const Case& c : cases) {
        for (int mode : {1, 0, -1}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + " mode " +
                         std::to_string(mode));
            KeyOracle oracle(c.type, c.length, 0);
            KeyField key{0, mode};
            for (int i = 0; i < 400; ++i) {
                std::vector<uint8_t> a = oracle.Make(random), b = oracle.Make(random);
                RecordBuffer x, y;
                ASSERT_EQ(x.BindRecordBuffer(&oracle.Layout()), 0);
                ASSERT_EQ(x.SetImageBytes(a.data(), static_cast<int32_t>(a.size())), 0);
                ASSERT_EQ(y.BindRecordBuffer(&oracle.Layout()), 0);
                ASSERT_EQ(y.SetImageBytes(b.data(), static_cast<int32_t>(b.size())), 0);
                int d = x.CompareRecordKey({key}, b.data());
                int32_t px = x.KeyPrefix(key), py = y.KeyPrefix(key);
                // A prefix may tie where the values differ, but it may not order them the other
                // way. In mode 1 the prefix of "ab" is 0x61620000, four bytes, so "abcd" and
                // "abcde" tie. Equal values need equal prefixes and hashes, or a lookup by either
                // would miss one.
                if (d < 0) {
                    ASSERT_LE(px, py);
                } else if (d > 0) {
                    ASSERT_GE(px, py);
                } else {
                    ASSERT_EQ(px, py);
                    ASSERT_EQ(x.KeyHash(key), y.KeyHash(key));
                }
            }
        }
    }
}

// Key heads against the comparison: values of each text type that often share their first
// letters (so that prefixes tie), with letter case, 0 bytes, bytes of 0x80 and more, and texts
// cut by their declared length in and around the head's bytes. Whenever two prefixes are equal
// and both heads are there with one tag, differing heads order the values as the comparison
// does, and equal values have equal heads; a head read from another image is that image's
// own. Fields declared too short for a head, and first bytes whose prefixes are all alike,
// have none.
TEST(RecordBuffer, KeyHeadsOrderAsTheComparisonWhenPrefixesTie) {
    struct Case {
        FieldType type;
        int32_t length;
        bool has_heads;
    };
    // A prefix covers four bytes of the text and a head the next seven, so a field needs at least
    // 11 declared bytes: kString has heads with 11 and none with 10.
    const Case cases[] = {
        {FieldType::kString, 100, true},  {FieldType::kZString, 100, true},
        {FieldType::kBString, 100, true}, {FieldType::kIString, 100, true},
        {FieldType::kChar, 16, true},     {FieldType::kString, 11, true},
        {FieldType::kBString, 13, true},  {FieldType::kString, 10, false},
        {FieldType::kUChar, 16, false},   {FieldType::kInt, 1, false},
    };
    const std::string starts[] = {"getB",
                                  "GETb",
                                  "get",
                                  "getBu",
                                  "\xe4"
                                  "bcd",
                                  std::string("g\0tB", 4),
                                  ""};
    const uint8_t tail[] = {'a', 'b', 'A', 'B', '_', 0xE4, 0x00, 'z'};
    std::mt19937 random(811);
    for (const Case& c : cases) {
        Table table;
        table.Add(FieldType::kInt, 1, 0);
        table.Add(c.type, c.length, 0);
        table.Build();
        auto make = [&] {
            std::string text = starts[random() % 7];
            if (random() % 8 == 0) text[0] = char(0x80 + random() % 0x80);
            // Up to 12 bytes follow the start, so texts end before, at and after the 11 bytes that
            // prefix and head cover. A drawn 0 byte is kept one time in four.
            for (uint32_t n = random() % 13; n > 0; --n) {
                const uint8_t byte = tail[random() % sizeof tail];
                if (byte != 0 || random() % 4 == 0) text += char(byte);
            }
            RecordBuffer record;
            record.BindRecordBuffer(&table.layout);
            // The key is field 1. The int before it is the same in each record and must not
            // influence the head.
            record.SetIntField(0, 7);
            if (c.type == FieldType::kInt)
                record.SetIntField(1, int32_t(random()));
            else
                record.SetStringField(1, Text(text.c_str()), int32_t(text.size()));
            return std::vector<uint8_t>(record.ConstData(),
                                        record.ConstData() + record.RecordLength());
        };
        for (int mode : {1, 0, -1}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + "/" + std::to_string(c.length) +
                         " mode " + std::to_string(mode));
            const KeyField key{1, mode};
            int decided = 0;
            for (int i = 0; i < 3000; ++i) {
                const std::vector<uint8_t> a = make(), b = make();
                RecordBuffer x, y;
                ASSERT_EQ(x.BindRecordBuffer(&table.layout), 0);
                ASSERT_EQ(x.SetImageBytes(a.data(), int32_t(a.size())), 0);
                ASSERT_EQ(y.BindRecordBuffer(&table.layout), 0);
                ASSERT_EQ(y.SetImageBytes(b.data(), int32_t(b.size())), 0);
                // A head has its tag in the low byte and seven text bytes above it; 0 as a whole
                // means that there is no head.
                const uint64_t hx = x.KeyHead(key), hy = y.KeyHead(key);
                // The second form reads the head from bytes handed in while x holds another
                // record, and must give what y gives for its own.
                ASSERT_EQ(x.KeyHead(key, b.data()), hy);
                if (!c.has_heads) {
                    ASSERT_EQ(hx, 0u);
                    continue;
                }
                if (hx == 0 || hy == 0) {
                    // Only a first byte of 0x80 or more goes without.
                    ASSERT_TRUE(hx != 0 || x.GetStringField(1)[0] >= 0x80);
                    continue;
                }
                ASSERT_EQ(hx & 0xFF, hy & 0xFF);
                const int d = x.CompareRecordKey({key}, b.data());
                if (d == 0) ASSERT_EQ(hx, hy);
                // Pairs the prefix decides say nothing about heads, and with equal heads the
                // comparison may go either way further on in the text. What is left is counted in
                // `decided`.
                if (x.KeyPrefix(key) != y.KeyPrefix(key) || (hx >> 8) == (hy >> 8)) continue;
                ++decided;
                ASSERT_EQ(d < 0, (hx >> 8) < (hy >> 8))
                    << Value(x, 1) << " against " << Value(y, 1);
                ASSERT_NE(d, 0);
            }
            // Without this count the test could pass with no pair that a head decided.
            if (c.has_heads) EXPECT_GT(decided, 150);
        }
    }
    // Another field, or another mode, gives another tag.
    Table table;
    table.Add(FieldType::kString, 100, 0);
    table.Add(FieldType::kString, 100, 0);
    table.Build();
    RecordBuffer record;
    ASSERT_EQ(record.BindRecordBuffer(&table.layout), 0);
    ASSERT_EQ(record.SetStringField(0, Text("getBufferName"), -1), 0);
    ASSERT_EQ(record.SetStringField(1, Text("getBufferName"), -1), 0);
    EXPECT_EQ(record.KeyHead({0, 0}) >> 8, 0x7566666572'6e61ull);  // "ufferNa", folded
    // Field 0 and field 1 hold the same text, so the different tags come from the field number
    // alone.
    EXPECT_NE(record.KeyHead({0, 0}) & 0xFF, record.KeyHead({1, 0}) & 0xFF);
    EXPECT_NE(record.KeyHead({0, 0}) & 0xFF, record.KeyHead({0, 1}) & 0xFF);
    EXPECT_NE(record.KeyHead({0, -1}) & 0xFF, record.KeyHead({0, 1}) & 0xFF);
}

// Draws `pairs` pairs of record images from `make` into x and y. A digest must come out the
// same from the buffer and from the bytes handed in, and for every pair `comparable` admits it
// must order the two as CompareRecordKey does. The pairs compared.
using DigestOf = uint64_t (RecordBuffer::*)(const std::vector<KeyField>&, const uint8_t*) const;
// x and y must be bound to the layout of the images before the call. `digest` points to a member
// function, so one helper serves both kinds of digest, and `comparable` looks at x and y itself,
// which is why it is asked only after both hold the new pair.
template <typename Make, typename Comparable>
int ExpectDigestsOrderAsTheComparison(RecordBuffer& x, RecordBuffer& y,
                                      const std::vector<KeyField>& keys, DigestOf digest,
                                      int pairs, Make make, Comparable comparable) {
    int compared = 0;
    for (int i = 0; i < pairs; ++i) {
        const std::vector<uint8_t> a = make(), b = make();
        EXPECT_EQ(x.SetImageBytes(a.data(), int32_t(a.size())), 0);
        EXPECT_EQ(y.SetImageBytes(b.data(), int32_t(b.size())), 0);
        // A null image makes the digest read the buffer's own record; the check after it has x
        // compute the digest of y's bytes.
        const uint64_t dx = (x.*digest)(keys, nullptr), dy = (y.*digest)(keys, nullptr);
        EXPECT_EQ((x.*digest)(keys, b.data()), dy);
        if (!comparable()) continue;
        const int d = x.CompareRecordKey(keys, b.data());
        // Both results are reduced to -1, 0 or 1, so two different keys with one digest fail as
        // well as a reversed order.
        EXPECT_EQ(d < 0 ? -1 : d > 0 ? 1 : 0, dx < dy ? -1 : dx > dy ? 1 : 0)
            << testing::PrintToString(a) << " against " << testing::PrintToString(b);
        // HasFailure covers the whole test so far. Stopping at the first failed pair keeps one
        // fault from filling the log, and the callers check again, since a function that returns a
        // value cannot use ASSERT.
        if (testing::Test::HasFailure()) return compared;
        ++compared;
    }
    return compared;
}

// Key digests against the comparison: keys of a whole first number and small fixed fields after
// it, values drawn from small pools (letters in both cases, signs, bytes of 0x80 and more) so
// that most pairs tie on the first field. Whenever the first fields are equal, the digests order
// the keys as the comparison does, equal keys included; keys the digest cannot hold have no tag.
TEST(RecordBuffer, KeyDigestsOrderAsTheComparisonWhenFirstFieldsTie) {
    Table table;
    table.Add(FieldType::kUShort, 1, 0);   // 0
    table.Add(FieldType::kUChar, 1, 0);    // 1
    table.Add(FieldType::kShort, 1, 0);    // 2
    table.Add(FieldType::kInt, 1, 0);      // 3
    table.Add(FieldType::kUInt, 1, 0);     // 4
    table.Add(FieldType::kBoolean, 1, 0);  // 5
    table.Add(FieldType::kUChar, 3, 0);    // 6
    table.Add(FieldType::kString, 20, 0);  // 7
    table.Build();
    const uint8_t bytes[] = {'a', 'A', 'b', 'B', 0, 0x7F, 0x80, 0xE4, 0xFF};
    // Besides 0, 1 and 2 the numbers lie at the ends of the signed and unsigned ranges of 16 and
    // 32 bits, where a wrong sign would reverse the order.
    const uint32_t numbers[] = {0,      1,          2,          0x7FFF,    0x8000,
                                0xFFFF, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
    std::mt19937 random(2026);
    auto make = [&] {
        RecordBuffer record;
        record.BindRecordBuffer(&table.layout);
        record.SetStringField(7, Text("x"), 1);
        // LocateFieldValue hands out a const pointer into the record's own bytes; the cast lets
        // raw values be written in place.
        auto at = [&](int32_t field) {
            return const_cast<uint8_t*>(record.LocateFieldValue(field));
        };
        // Three values for the first field make about one pair in three tie there, the case in
        // which a digest counts.
        PutU16(at(0), static_cast<uint16_t>(random() % 3));
        at(1)[0] = bytes[random() % std::size(bytes)];
        PutU16(at(2), static_cast<uint16_t>(numbers[random() % std::size(numbers)]));
        PutI32(at(3), static_cast<int32_t>(numbers[random() % std::size(numbers)]));
        PutI32(at(4), static_cast<int32_t>(numbers[random() % std::size(numbers)]));
        at(5)[0] = static_cast<uint8_t>(random() % 2);
        return std::vector<uint8_t>(record.ConstData(), record.ConstData() + record.RecordLength());
    };
    RecordBuffer x, y;
    ASSERT_EQ(x.BindRecordBuffer(&table.layout), 0);
    ASSERT_EQ(y.BindRecordBuffer(&table.layout), 0);
    // The fields after the first have to fit in 64 bits: {0, 3, 4} uses them all with two ints,
    // while the 80 bits refused at the end of the test do not fit.
    const std::vector<std::vector<int32_t>> field_lists = {
        {0, 1}, {0, 2}, {0, 3, 4}, {0, 5, 1, 2}, {0, 1, 3}, {3, 2, 1}, {5, 4}, {0, 4, 1, 5}};
    for (const auto& fields : field_lists) {
        for (int mode : {1, 0, -1}) {
            // The second field gets the mode under test and the others a random one, so modes also
            // meet in mixed keys.
            std::vector<KeyField> keys;
            for (size_t i = 0; i < fields.size(); ++i)
                keys.push_back({fields[i], i == 1 ? mode : static_cast<int>(random() % 3) - 1});
            SCOPED_TRACE(testing::PrintToString(fields) + " mode " + std::to_string(mode));
            // A tag of 0 means that the keys have no digest. The tag depends on the fields and
            // their modes, so it is asked once, before records are drawn.
            const uint32_t tag = x.KeyDigestTag(keys);
            ASSERT_NE(tag, 0u);
            // Only pairs whose first fields tie are compared, because the digest leaves the first
            // field to the prefix.
            const int decided = ExpectDigestsOrderAsTheComparison(
                x, y, keys, &RecordBuffer::KeyDigest, 4000, make,
                [&] { return x.KeyPrefix(keys[0]) == y.KeyPrefix(keys[0]); });
            ASSERT_FALSE(HasFailure());
            EXPECT_GT(decided, 300);
        }
    }
    // Tags name the fields and modes; keys a digest cannot hold have none.
    EXPECT_NE(x.KeyDigestTag({{0, 0}, {1, 0}}), x.KeyDigestTag({{0, 0}, {1, 1}}));
    EXPECT_NE(x.KeyDigestTag({{0, 0}, {1, 0}}), x.KeyDigestTag({{0, 0}, {5, 0}}));
    EXPECT_EQ(x.KeyDigestTag({{0, 0}}), 0u);          // one field: the prefix decides
    EXPECT_EQ(x.KeyDigestTag({{1, 0}, {0, 0}}), 0u);  // a first field the prefix folds
    EXPECT_EQ(x.KeyDigestTag({{0, 0}, {6, 0}}), 0u);  // text of three bytes
    EXPECT_EQ(x.KeyDigestTag({{0, 0}, {7, 0}}), 0u);  // a variable field
    EXPECT_EQ(x.KeyDigestTag({{0, 0}, {3, 0}, {4, 0}, {2, 0}}), 0u);  // 80 bits
}

// Short-key digests against the comparison: keys of a short text (letters in both cases, 0
// bytes inside, lengths around the 11 bytes a prefix and a head hold) and small fixed fields
// after it. Whenever the prefixes are equal and the heads are equal and end the text, the
// digests order the keys as the comparison does, equal keys included; keys the digest cannot
// hold (a tie-break mode, a text without a stored length, a variable field after it, more than
// 48 bits) have no tag.
TEST(RecordBuffer, ShortKeyDigestsOrderAsTheComparisonWhenHeadsEndTheText) {
    const std::string starts[] = {"ab", "AB", "abcd", "abcdef", "ABCDEFGHIJ", "",
                                  std::string("ab\0c", 4)};
    const char tail[] = {'a', 'B', 0, 'z'};
    std::mt19937 random(977);
    for (const FieldType type : {FieldType::kString, FieldType::kBString, FieldType::kIString}) {
        Table table;
        table.Add(type, 40, 0);                // 0
        table.Add(FieldType::kUShort, 1, 0);   // 1
        table.Add(FieldType::kUChar, 1, 0);    // 2
        table.Add(FieldType::kInt, 1, 0);      // 3
        table.Add(FieldType::kString, 20, 0);  // 4
        table.Build();
        auto make = [&] {
            std::string text = starts[random() % std::size(starts)];
            for (uint32_t n = random() % 4; n > 0; --n) text += tail[random() % sizeof tail];
            RecordBuffer record;
            record.BindRecordBuffer(&table.layout);
            record.SetStringField(0, Text(text.c_str()), int32_t(text.size()));
            record.SetUShortField(1, static_cast<uint16_t>(random() % 3));
            record.SetUcharByteField(2, static_cast<uint8_t>("aAb"[random() % 3]));
            record.SetIntField(3, static_cast<int32_t>(random() % 3) - 1);
            return std::vector<uint8_t>(record.ConstData(),
                                        record.ConstData() + record.RecordLength());
        };
        RecordBuffer x, y;
        ASSERT_EQ(x.BindRecordBuffer(&table.layout), 0);
        ASSERT_EQ(y.BindRecordBuffer(&table.layout), 0);
        for (int mode : {0, 1}) {
            for (int tail_mode : {1, 0, -1}) {
                // The text takes only modes 0 and 1, since -1 has no digest; the byte field at the
                // end takes all three. The two fields after the text use 16 + 8 = 24 of the 48
                // bits.
                const std::vector<KeyField> keys = {{0, mode}, {1, 0}, {2, tail_mode}};
                SCOPED_TRACE(std::to_string(static_cast<int>(type)) + " mode " +
                             std::to_string(mode) + "/" + std::to_string(tail_mode));
                const uint32_t tag = x.ShortKeyDigestTag(keys);
                ASSERT_NE(tag, 0u);
                const int decided = ExpectDigestsOrderAsTheComparison(
                    x, y, keys, &RecordBuffer::ShortKeyDigest, 4000, make, [&] {
                        // The lowest text byte of the head, just above the tag, is the eleventh
                        // byte of the text, and it is 0 for a text of ten bytes or fewer. "ab" and
                        // "ab" with a 0 byte behind it can both pass, so the digest has to agree
                        // with the comparison on those as well.
                        const uint64_t hx = x.KeyHead(keys[0]), hy = y.KeyHead(keys[0]);
                        return x.KeyPrefix(keys[0]) == y.KeyPrefix(keys[0]) && hx == hy &&
                               hx != 0 && ((hx >> 8) & 0xFF) == 0;
                    });
                ASSERT_FALSE(HasFailure());
                EXPECT_GT(decided, 150);
            }
        }
        EXPECT_EQ(x.ShortKeyDigestTag({{0, -1}, {1, 0}}), 0u);  // the tie-break reads bytes
        EXPECT_EQ(x.ShortKeyDigestTag({{0, 0}}), 0u);           // nothing after the text
        EXPECT_EQ(x.ShortKeyDigestTag({{1, 0}, {2, 0}}), 0u);   // a number first
        EXPECT_EQ(x.ShortKeyDigestTag({{0, 0}, {4, 0}}), 0u);   // a variable field after it
        EXPECT_EQ(x.ShortKeyDigestTag({{0, 0}, {3, 0}, {3, 1}}), 0u);  // 64 bits after it
        EXPECT_NE(x.ShortKeyDigestTag({{0, 0}, {1, 0}}), x.ShortKeyDigestTag({{0, 1}, {1, 0}}));
        // Both digests are 64-bit numbers, so their tags have to differ too, or a digest of one
        // kind could be taken for the other.
        EXPECT_NE(x.ShortKeyDigestTag({{0, 0}, {1, 0}}), x.KeyDigestTag({{1, 0}, {2, 0}}));
    }
}

TEST(RecordBuffer, KnownKeysAndHashes) {
    Table table;
    table.Add(FieldType::kString, 100, 0);
    table.Build();
    RecordBuffer record;
    ASSERT_EQ(record.BindRecordBuffer(&table.layout), 0);
    ASSERT_EQ(record.SetStringField(0, Text("ab"), -1), 0);
    EXPECT_EQ(record.KeyPrefix({0, 1}), 0x61620000);
    // Both hashes of "ab" are kept to set against those of "AB": folding must give the same hash
    // again, while modes 1 and -1 tell the two texts apart.
    uint32_t lower = record.KeyHash({0, 0});
    uint32_t lower_exact = record.KeyHash({0, 1});
    ASSERT_EQ(record.SetStringField(0, Text("AB"), -1), 0);
    EXPECT_EQ(record.KeyHash({0, 0}), lower);
    EXPECT_NE(record.KeyHash({0, 1}), lower_exact);
    EXPECT_NE(record.KeyHash({0, -1}), lower_exact);
    ASSERT_EQ(record.SetStringField(0, Text(""), -1), 0);
    EXPECT_EQ(record.KeyPrefix({0, 1}), 0);
}

}  // namespace
}  // namespace symstore

namespace symstore {
namespace {

// KeyBytesEnd against the comparison itself: for keys on each text type, before and after
// another variable field and with fields absent, the comparison against only the leading bytes
// it names (whatever follows them) answers as against the whole record; with fewer bytes at
// hand it asks for more, reading none of those missing.
TEST(RecordBuffer, KeyBytesEndHoldsEverythingAComparisonReads) {
    const FieldType types[] = {FieldType::kString, FieldType::kZString, FieldType::kBString,
                               FieldType::kIString, FieldType::kChar};
    std::mt19937 random(72);
    for (FieldType type : types) {
        SCOPED_TRACE(static_cast<int>(type));
        Table table;
        // Field 1 is the one whose type changes, with a variable field on either side, so its
        // value starts at changing offsets and is followed by bytes that are not part of its key.
        table.Add(FieldType::kString, 40, field_flags::kOptional);  // field 0
        table.Add(type, 12, field_flags::kOptional);                 // field 1
        table.Add(FieldType::kInt, 1, 0);                            // field 2 (fixed)
        table.Add(FieldType::kString, 40, field_flags::kOptional);  // field 3
        table.Build();
        const std::vector<std::vector<KeyField>> keys = {
            {{1, 1}}, {{0, 0}}, {{2, 1}}, {{1, 1}, {0, 1}}, {{3, 1}}, {{2, 1}, {1, -1}}};
        auto make = [&] {
            RecordBuffer record;
            record.BindRecordBuffer(&table.layout);
            for (int32_t field : {0, 1, 3}) {
                if (random() % 4 == 0) continue;  // absent
                std::string text(random() % 14, 'a');
                for (char& c : text) c = "abAB_"[random() % 5];
                record.SetStringField(field, Text(text.c_str()), int32_t(text.size()));
            }
            record.SetIntField(2, int32_t(random() % 3));
            return std::vector<uint8_t>(record.ConstData(),
                                        record.ConstData() + record.RecordLength());
        };
        for (int i = 0; i < 300; ++i) {
            const std::vector<uint8_t> a = make(), b = make();
            RecordBuffer x;
            ASSERT_EQ(x.BindRecordBuffer(&table.layout), 0);
            ASSERT_EQ(x.SetImageBytes(a.data(), int32_t(a.size())), 0);
            const auto length = int32_t(b.size());
            for (const std::vector<KeyField>& key : keys) {
                // The answer is a count of leading bytes of b. It is never below the start of the
                // variable part, and never more than the record has.
                const int32_t end = x.KeyBytesEnd(key, b.data(), length);
                ASSERT_GE(end, table.layout.VariableStart());
                ASSERT_LE(end, length);
                const int whole = x.CompareRecordKey(key, b.data());
                // Everything from `end` on is replaced by a filler, with eight more bytes of it
                // behind, so a comparison that read further would meet foreign bytes and could
                // give another answer than `whole`.
                for (uint8_t filler : {0x00, 0x7A, 0xFF}) {
                    std::vector<uint8_t> cut(b.begin(), b.begin() + end);
                    cut.resize(b.size() + 8, filler);
                    ASSERT_EQ(x.CompareRecordKey(key, cut.data()), whole);
                    // Given just those `end` bytes, the call must be content with them, or a
                    // caller that fetches more on request would never finish.
                    EXPECT_EQ(x.KeyBytesEnd(key, cut.data(), end), end);
                }
                // With fewer bytes at hand than it reads, the answer is more than those; the
                // bytes beyond them are never looked at (a sanitizer run would see it).
                for (int32_t short_by : {1, 3}) {
                    const int32_t available = end - short_by;
                    if (available < table.layout.VariableStart()) continue;
                    // The array is exactly as long as the piece, so one byte read past it leaves
                    // the allocation.
                    auto part = std::make_unique<uint8_t[]>(size_t(available));
                    std::memcpy(part.get(), b.data(), size_t(available));
                    ASSERT_GT(x.KeyBytesEnd(key, part.get(), available), available);
                }
            }
        }
    }
}

}  // namespace
}  // namespace symstore
