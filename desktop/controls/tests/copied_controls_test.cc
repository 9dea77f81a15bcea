// The clipboard layout of copied controls: the header and string area byte for byte, random
// round trips, damaged data refused, and the group links followed only inside their group.
#include "desktop/controls/forms/copied_controls.h"

#include <gtest/gtest.h>

#include <random>

#include "desktop/objects/property_block.h"
#include "engine/macro/modules/form_template.h"

namespace desktop {

namespace {

// Builds the value from the highest byte down, so 14 00 00 00 reads as 20 on a host of either byte
// order. The uint8_t cast matters where char is signed: a byte such as 0xF0 would otherwise widen
// to a negative number and overwrite the bits above it. The caller must keep at + 4 within the
// data.
uint32_t U32At(const std::string& data, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | uint8_t(data[at + size_t(i)]);
    return v;
}

// The text field of the record's words (the offset after reading).
uint32_t TextField(const CopiedControl& record, int32_t k) {
    // Property numbers count from the start of a whole block, but a record carries only the words
    // after the block header. The words are therefore put back at their usual place before a
    // property is looked up.
    uint32_t block[kPropertyBlockWords] = {};
    std::copy(record.words.begin(), record.words.end(), block + kPropertyBlockHeaderWords);
    return GetPropertyField(block, kTextProperties[k]);
}

// Record 0 is the group and records 1 and 2 are its children. The children link in a ring, 1 to 2
// and 2 back to 1, so the last child names the first one instead of an end mark.
CopiedControls FrameWithTwoButtons() {
    CopiedControls c;
    c.tops = {0};
    c.records.resize(3);
    c.records[0].object_type = 7;
    c.records[0].first_child = 1;
    c.records[1].object_type = 5;
    c.records[1].next_sibling = 2;
    c.records[2].object_type = 5;
    c.records[2].next_sibling = 1;
    c.records[0].words[13] = 0x12345678;  // a word that is no text field
    c.records[1].texts[2] = "hello";      // the name: 4 + 5 + 3 bytes
    c.records[2].texts[3] = "OK";
    return c;
}

TEST(CopiedControls, LayoutIsLittleEndianFieldByFieldWithPaddedTexts) {
    std::string data;
    ASSERT_TRUE(WriteCopiedControls(FrameWithTwoButtons(), &data));
    EXPECT_EQ(U32At(data, 0), 1u);   // t
    // The record array starts behind three header words, the table of t tops and one unused word:
    // 12 + 4 * 1 + 4 = 20.
    EXPECT_EQ(U32At(data, 4), 20u);  // 16 + 4 t
    EXPECT_EQ(U32At(data, 8), 3u);   // r
    EXPECT_EQ(U32At(data, 12), 0u);  // the top's record
    EXPECT_EQ(U32At(data, 16), 0u);  // unused word
    // Record 1: type 5, next sibling 2, first child 0.
    EXPECT_EQ(U32At(data, 20 + 120), 5u | 2u << 16);
    EXPECT_EQ(U32At(data, 20 + 124), 0u);
    // Record 0: first child 1; word 13 of the block lies at 8 + 4 * 13.
    EXPECT_EQ(U32At(data, 24), 1u);
    EXPECT_EQ(U32At(data, 20 + 8 + 4 * 13), 0x12345678u);
    // Thirty texts: 29 empty ones of 4 bytes, "hello" of 12 and "OK" of 8.
    const size_t area = 20 + 3 * 120;
    // Every text takes a 4-byte length and its characters, padded to a multiple of 4. The whole is
    // 20 + 360 + 132 = 512 bytes.
    EXPECT_EQ(data.size(), area + 28 * 4 + 12 + 8);
    const size_t hello = area + 12 * 4;  // record 1, text 2: after 10 + 2 empty texts
    EXPECT_EQ(U32At(data, hello), 5u);
    // The length 8 is passed explicitly, since a string built from the literal alone would end at
    // its first zero byte and lose the padding being checked.
    EXPECT_EQ(data.substr(hello + 4, 8), std::string("hello\0\0\0", 8));

    CopiedControls back;
    ASSERT_TRUE(ReadCopiedControls(data, &back));
    EXPECT_EQ(TextField(back.records[1], 2), 12u * 4);
    // Counted from the start of the string area: twelve empty texts, "hello", the seven texts left
    // in record 1 and three empty ones of record 2, so 48 + 12 + 28 + 12 = 100.
    EXPECT_EQ(TextField(back.records[2], 3), 12u * 4 + 12 + 7 * 4 + 3 * 4);
    EXPECT_EQ(back.records[1].texts[2], "hello");
    EXPECT_EQ(back.records[2].texts[3], "OK");
    std::vector<int32_t> children;
    ASSERT_TRUE(PastedGroupChildren(back, 0, 0, &children));
    EXPECT_EQ(children, (std::vector<int32_t>{1, 2}));
}

TEST(CopiedControls, RandomCopiesReadBackAsWritten) {
    // The fixed seed repeats the same rounds on every run of a build, so the round number printed
    // on a failure is enough to find the case again.
    std::mt19937 random(166);
    for (int round = 0; round < 200; ++round) {
        CopiedControls c;
        // r runs from 0 to 7, so a copy without records or tops has to survive the round trip too.
        const int32_t r = int32_t(random() % 8);
        c.records.resize(size_t(r));
        for (CopiedControl& record : c.records) {
            record.object_type = int16_t(random() % 25);
            // The links are arbitrary and mostly point at no record. Reading still has to succeed,
            // because links are judged by PastedGroupChildren and not by ReadCopiedControls.
            record.next_sibling = uint16_t(random());
            record.first_child = int32_t(random());
            // This also puts noise into the text fields. The data stays readable because writing
            // stores its own offsets there, whatever the record held before.
            for (uint32_t& w : record.words) w = uint32_t(random());
            // Lengths 0 to 6 cover the empty text and every amount of padding from 0 to 3 bytes.
            for (std::string& t : record.texts) t = std::string(random() % 7, char('a' + random() % 26));
        }
        // The bound is drawn anew on each pass, giving at most three tops, possibly with repeats.
        // Testing r > 0 first keeps the modulo below from dividing by zero.
        for (int32_t i = 0; r > 0 && i < int32_t(random() % 4); ++i)
            c.tops.push_back(int32_t(random() % uint32_t(r)));
        std::string data;
        ASSERT_TRUE(WriteCopiedControls(c, &data));
        CopiedControls back;
        ASSERT_TRUE(ReadCopiedControls(data, &back)) << round;
        ASSERT_EQ(back.tops, c.tops);
        ASSERT_EQ(back.records.size(), c.records.size());
        for (size_t i = 0; i < c.records.size(); ++i) {
            const CopiedControl& a = c.records[i];
            const CopiedControl& b = back.records[i];
            EXPECT_EQ(a.object_type, b.object_type);
            EXPECT_EQ(a.next_sibling, b.next_sibling);
            EXPECT_EQ(a.first_child, b.first_child);
            EXPECT_EQ(a.texts, b.texts);
            uint32_t block_a[kPropertyBlockWords] = {}, block_b[kPropertyBlockWords] = {};
            std::copy(a.words.begin(), a.words.end(), block_a + 2);
            std::copy(b.words.begin(), b.words.end(), block_b + 2);
            // The text fields are cleared on both sides before comparing: one side holds random
            // noise and the other string area offsets, so they differ even after a perfect round
            // trip. Everything else in the words must match.
            for (int32_t p : kTextProperties) {
                SetPropertyField(block_a, p, 0);
                SetPropertyField(block_b, p, 0);
            }
            EXPECT_TRUE(std::equal(block_a, block_a + kPropertyBlockWords, block_b)) << i;
        }
    }
}

TEST(CopiedControls, DamagedDataIsRefused) {
    std::string good;
    ASSERT_TRUE(WriteCopiedControls(FrameWithTwoButtons(), &good));
    // Returns a copy of the good data with one little-endian word replaced, so each case breaks a
    // single rule and a refusal can be traced to it.
    auto with = [&](size_t at, uint32_t value) {
        std::string d = good;
        for (int i = 0; i < 4; ++i) d[at + size_t(i)] = char(value >> (8 * i));
        return d;
    };
    // The offsets follow the 512-byte layout of FrameWithTwoButtons: 379 bytes end one short of
    // the string area at 380, top index 3 is one past the last of three records, and 0x7FFFFFF0
    // leaves so little room below the signed 32-bit limit that adding 16 to it would overflow.
    const struct {
        std::string data;
        const char* why;
    } cases[] = {
        {good.substr(0, 15), "shorter than the header"},
        {good.substr(0, 20 + 3 * 120 - 1), "records cut short"},
        {good.substr(0, good.size() - 1), "the last text cut short"},
        {with(0, 0x80000000u), "negative top count"},
        {with(4, 24), "record array not after the table"},
        {with(8, 0x7FFFFFFF), "more records than the data holds"},
        {with(12, 3), "top index past the records"},
        {with(20 + 120 + 8 + 4 * 4, 0xFFFF), "text offset outside the string area"},
        {with(20 + 3 * 120, 0x7FFFFFF0), "text length outside the string area"},
    };
    for (const auto& c : cases) {
        CopiedControls out;
        EXPECT_FALSE(ReadCopiedControls(c.data, &out)) << c.why;
    }
}

TEST(CopiedControls, GroupLinksStayInsideTheirGroupAndCloseTheirRing) {
    // In the third case the walk goes 1, 2, 2 and would go round for ever, so it has to end
    // without meeting its start again. In the fourth the sibling link leads to record 0, the group
    // itself.
    const struct {
        int32_t first_child;
        uint16_t next1, next2;
        bool ok;
        const char* why;
    } cases[] = {
        {1, 2, 1, true, "a ring of two"},
        {1, 1, 1, true, "a single child points to itself"},
        {1, 2, 2, false, "a ring that never returns to its start"},
        {1, 0, 1, false, "a sibling before its parent"},
        {3, 1, 1, false, "a child past the records"},
        {-1, 1, 1, false, "a negative index"},
    };
    for (const auto& c : cases) {
        // Only the links change between cases. With links 1, 1, 1 record 2 is simply left outside
        // the ring, which is allowed.
        CopiedControls copied = FrameWithTwoButtons();
        copied.records[0].first_child = c.first_child;
        copied.records[1].next_sibling = c.next1;
        copied.records[2].next_sibling = c.next2;
        std::vector<int32_t> children;
        EXPECT_EQ(PastedGroupChildren(copied, 0, 0, &children), c.ok) << c.why;
    }
}

TEST(CopiedControls, TextsBeyondWhatATextFieldNamesAreRefused) {
    CopiedControls c;
    c.tops = {0};
    c.records.resize(2);
    // Record 0's last text starts at 36 and reaches past 64 KB, so record 1's first text would
    // lie where no text field can name it.
    c.records[0].texts[9] = std::string(0xFFFF - 9 * 4, 'x');
    std::string data;
    // The long text takes 4 + 65499 bytes, padded to 65504, so the next one would start at 36 +
    // 65504 = 65540, above the largest nameable offset of 65535.
    EXPECT_FALSE(WriteCopiedControls(c, &data));
    // Without record 1 the same text is accepted: the limit applies to where a text starts, here
    // 36, and not to where it ends.
    c.records.resize(1);
    EXPECT_TRUE(WriteCopiedControls(c, &data));
}

}  // namespace

}  // namespace desktop
