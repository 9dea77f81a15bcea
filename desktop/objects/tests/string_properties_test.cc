/*
 * Tests the text properties of an object, whose text lives in heap blocks while the property block
 * holds only 16-bit handles, two to a word. Most tests set a text, read it back and then look at
 * the raw word or the heap block to see whether the handle was kept, shared or freed. The same
 * properties are reached in three ways: by direct calls, through the installed row handlers, and
 * through a template record, where stub accessors take the place of the form-template layer.
 */
#include "desktop/objects/string_properties.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/block_heap.h"
#include "common/property_numbers.h"
#include "engine/macro/modules/form_template.h"
#include "property_fixture.h"

namespace desktop {

namespace {

// The fixture's window_ holds the strings under test. They are released in TearDown before the
// base class runs, while the record can still be used.
class StringPropertyTest : public PropertyTest {
  protected:
    void SetUp() override {
        PropertyTest::SetUp();
        InstallStringPropertyHandlers();
    }
    void TearDown() override {
        FreeObjectStringProperties(window_);
        PropertyTest::TearDown();
    }
    std::string Text(int property) {
        return std::string(GetPropertyString(window_, property));
    }
    // The handle in the property's 16-bit field (word 4 holds 25 and 26, word 24 holds 92 and
    // 93; the block's first two words are the type and record indexes).
    uint32_t Word(int word) { return window_->property_words[word + 2]; }
};

TEST_F(StringPropertyTest, StoredTextReadsBackWithATerminatingZero) {
    // A property that was never set has handle 0 and reads as empty text, not as an error.
    EXPECT_EQ(Text(25), "");
    EXPECT_EQ(Word(4), 0u);

    ASSERT_EQ(SetPropertyStringZ(window_, kPropMacroString, "caption"), 0);
    const std::string_view text = GetPropertyString(window_, kPropMacroString);
    EXPECT_EQ(text, "caption");
    // The size leaves out the final zero, but the byte must be there, because callers pass the
    // data on as a C string.
    EXPECT_EQ(text.data()[text.size()], '\0');

    // A longer and a shorter text keep the handle; the empty string keeps a block of length 0.
    const uint32_t handle = Word(4) & 0xffff;
    ASSERT_EQ(SetPropertyStringZ(window_, kPropMacroString, std::string(300, 'x').c_str()), 0);
    EXPECT_EQ(Text(25), std::string(300, 'x'));
    ASSERT_EQ(SetPropertyStringZ(window_, kPropMacroString, ""), 0);
    EXPECT_EQ(Text(25), "");
    // The handle did not change through 7, 300 and 0 characters, so empty text is still a stored
    // value and differs from no value.
    EXPECT_EQ(Word(4) & 0xffff, handle);

    // Only null frees it.
    ASSERT_EQ(SetPropertyString(window_, kPropMacroString, nullptr), 0);
    EXPECT_EQ(Word(4), 0u);
    // The old handle no longer leads to data, which shows that the block was freed and not just
    // forgotten.
    EXPECT_EQ(GetBlockData(int32_t(handle)), nullptr);
}

TEST_F(StringPropertyTest, PropertiesSharingAWordKeepTheirOwnHalves) {
    // The first property of each pair is in the low 16 bits, the second in the high 16 bits.
    for (auto [low, high, word] : {std::tuple{25, 26, 4}, std::tuple{92, 93, 24}}) {
        ASSERT_EQ(SetPropertyStringZ(window_, low, "low"), 0);
        ASSERT_EQ(SetPropertyStringZ(window_, high, "high"), 0);
        EXPECT_NE(Word(word) & 0xffff, 0u);
        EXPECT_NE(Word(word) >> 16, 0u);
        ASSERT_EQ(SetPropertyStringZ(window_, low, "changed"), 0);
        EXPECT_EQ(Text(low), "changed");
        EXPECT_EQ(Text(high), "high");
        // Clearing the high half must leave the low half, and its block, alone.
        ASSERT_EQ(SetPropertyString(window_, high, nullptr), 0);
        EXPECT_EQ(Text(low), "changed");
        EXPECT_EQ(Word(word) >> 16, 0u);
    }
}

TEST_F(StringPropertyTest, ZeroTerminatedTextIsCutAt1024Bytes) {
    // The property keeps the first 1024 of the 1500 bytes, and the call still reports success.
    ASSERT_EQ(SetPropertyStringZ(window_, kPropHelp, std::string(1500, 'a').c_str()), 0);
    EXPECT_EQ(Text(162), std::string(1024, 'a'));
    // The string slot of a set from p-code has no limit.
    ASSERT_EQ(SetText(162, std::string(3000, 'b')), 0);
    EXPECT_EQ(Get(162), std::string(3000, 'b'));
}

TEST_F(StringPropertyTest, ReleasingTheObjectFreesEveryStringBlock) {
    // One property for each field. Those that share a field with one of these are left out, since
    // setting them would replace a text already stored here.
    const int kFields[] = {25, 26, 28, 29, 30, 52, 86, 92, 93, 162};
    std::vector<int32_t> handles;
    for (int property : kFields) {
        ASSERT_EQ(SetPropertyStringZ(window_, property, "text"), 0);
        int32_t offset = 0;
        // The handle is looked up from the address of the text, so the test need not know which
        // word and half each property uses.
        handles.push_back(FindBlockOfPointer(GetPropertyString(window_, property).data(), &offset));
        EXPECT_NE(handles.back(), 0) << property;
    }
    // The shared fields of 94, 214 and 216 are those of 52, 29 and 162.
    EXPECT_EQ(Text(94), "text");
    // TearDown releases the same object again, so the call must also accept an object without
    // strings.
    FreeObjectStringProperties(window_);
    for (int32_t handle : handles) EXPECT_EQ(GetBlockData(handle), nullptr);
    for (int property : kFields) EXPECT_EQ(Text(property), "") << property;
    // The whole block is zero only because this test sets nothing but strings on the object.
    for (uint32_t word : window_->property_words) EXPECT_EQ(word, 0u);
}

TEST_F(StringPropertyTest, TheRowHandlersReadAndWriteTheObjectsString) {
    // Row 94 comes after 93 and shares its field with 52, which is not set here, so no row
    // overwrites another. The number in each text would expose a mix-up between rows.
    for (int property : {25, 26, 86, 92, 93, 94, 162}) {
        EXPECT_EQ(Get(property), "") << property;
        ASSERT_EQ(SetText(property, "value " + std::to_string(property)), 0);
        EXPECT_EQ(Get(property), "value " + std::to_string(property));
    }
}

TEST_F(StringPropertyTest, PlainStringHandlesHoldAWholeLstr) {
    int32_t handle = 0;
    EXPECT_EQ(StringHandleText(handle), "");
    LstrWork text;
    text.assign("A-Z");
    ASSERT_EQ(AssignStringHandle(&handle, text), 0);
    EXPECT_NE(handle, 0);
    EXPECT_EQ(StringHandleText(handle), "A-Z");
    const int32_t first = handle;
    text.assign("a much longer text than before");
    ASSERT_EQ(AssignStringHandle(&handle, text), 0);
    // Growing the text may move the block, but the handle the caller holds stays the same.
    EXPECT_EQ(handle, first);
    EXPECT_EQ(StringHandleText(handle), "a much longer text than before");
    // Null frees the block and also clears the caller's variable, so no stale handle remains.
    ASSERT_EQ(AssignStringHandle(&handle, nullptr), 0);
    EXPECT_EQ(handle, 0);
    EXPECT_EQ(GetBlockData(first), nullptr);
}

// A template record keeps names-heap handles in the same fields; the shared handlers reach it
// through the form-template layer when the access has no window object.
TEST_F(StringPropertyTest, ATemplateRecordKeepsItsTextInTheNamesHeap) {
    // Byte 8 + 4 * 24 = 104 is word 24 after the two index words, the same place as record[2 + 24]
    // below. Property 93 is the high half; any other number is read as the low half.
    in.forms.access.get = [](const uint8_t* record, int32_t property) -> uint32_t {
        uint32_t word;
        std::memcpy(&word, record + 8 + 4 * 24, 4);
        return property == 93 ? word >> 16 : word & 0xffff;
    };
    in.forms.access.set = [](uint8_t* record, int32_t property, uint32_t value) {
        uint32_t word;
        std::memcpy(&word, record + 8 + 4 * 24, 4);
        // The other half is kept. A low value is merged without a mask, so it has to fit in 16
        // bits.
        word = property == 93 ? (word & 0xffff) | (value << 16) : (word & 0xffff0000) | value;
        std::memcpy(record + 8 + 4 * 24, &word, 4);
    };
    uint32_t record[30] = {};
    auto run = [&](PropertyHandler handler, const lstr* value) {
        // The reset leaves the target object null, which sends the handlers to the record through
        // the accessors above.
        g_property_access = PropertyAccess{};
        g_property_access.target_block = record;
        g_property_access.string_value = value;
        return handler(in);
    };
    ASSERT_EQ(run(InstalledPropertyGetter(kPropCommand), nullptr), 0);
    const lstr* text = nullptr;
    // The getter leaves its result on the macro stack, so each successful get is paired with one
    // pop.
    ASSERT_EQ(PopString(&vm, &text), 0);
    EXPECT_EQ(text->len, 0);

    LstrBuf<16> value;
    value.assign("commands");
    ASSERT_EQ(run(InstalledPropertySetter(kPropCommand), value), 0);
    EXPECT_NE(record[2 + 24], 0u);
    ASSERT_EQ(run(InstalledPropertyGetter(kPropCommand), nullptr), 0);
    ASSERT_EQ(PopString(&vm, &text), 0);
    EXPECT_EQ(text->view(), "commands");
    EXPECT_EQ(window_->property_words[2 + 24], 0u);  // the window object is untouched
    // TearDown releases only the strings of window_, so the template's text has to be freed here.
    FreeControlStringProp(in, reinterpret_cast<uint8_t*>(record), kPropCommand);
}

}  // namespace

}  // namespace desktop
