// Details of the current tag by number: every number from 0 to 20 on a tag with a nested
// class and a signature, the numbers outside that range, a tag without file, class or
// signature, and the return type and argument layout of signatures.
#include "ext/symstore/tags/tag_details.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "common/error_codes.h"
#include "common/tests/temp_dir.h"
#include "ext/symstore/tags/tag_databases.h"
#include "ext/symstore/tags/tag_insertion.h"
#include "ext/symstore/tags/tag_queries.h"
#include "ext/symstore/tags/tag_records.h"
#include "ext/symstore/testing/tag_databases_testing.h"

using namespace ::common;
using namespace ::platform;

namespace symstore {
namespace {

// Details are read from the current tag, so a test first inserts tags, then makes one current with
// TagNameSearch, and only then asks for numbers. The database is created in SetUp and stays
// current for the whole test.
class TagDetailsTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(databases.Create(dir.File("d.vtg").c_str(), 0), 0); }
    TagDatabaseState& State() { return *CurrentState(databases); }
    // A null `signature` means the tag has none, which differs from an empty one; has_signature
    // carries the difference. The null must not reach the string assignment, where it would be
    // undefined.
    void Insert(const std::string& name, int type, const std::string& file, int line,
                const std::string& klass, uint32_t flags, const char* signature) {
        TagInput tag;
        tag.name = name;
        tag.type_id = type;
        tag.file_name = file;
        tag.line = line;
        tag.class_name = klass;
        tag.flags = flags;
        tag.has_signature = signature != nullptr;
        if (signature) tag.signature = signature;
        ASSERT_EQ(InsertTag(State(), tag), 0) << name;
    }
    // Starts from a fresh value each time, so a detail that sets nothing comes back with the
    // presets and not with the result of an earlier call.
    TagDetailValue Detail(int detail) {
        TagDetailValue value;
        CurrentTagDetail(State(), detail, &value);
        return value;
    }

    // Outlives `databases`, being declared first and so destroyed last.
    TempDir dir;
    TagDatabases databases;
};

TEST_F(TagDetailsTest, EveryDetailOfATagInANestedClass) {
    const std::string file = dir.File("shapes.cc");
    // Byte 1 parts the return type from the arguments. A hex escape takes in every hex digit that
    // follows: "\x01int" works as i is none, but an argument starting with a to f, such as
    // "\x01char", would turn into another byte unless the literal is split.
    Insert("area", 1, file, 42, "geo:Outer/Circle", 0x1234, "const Shape*\x01int scale,char*name");
    // Shares the file and has no class, which sets the record counts expected for details 17 to
    // 19: two tags, one file, one class.
    Insert("other", 1, file, 7, "", 0, nullptr);
    ASSERT_EQ(TagNameSearch(State(), "area", nullptr, true, false, true, false), 0);
    const int file_id = FileIdByName(State(), file);
    const int class_id = ClassIdByName(State(), "geo:Outer/Circle");
    ASSERT_GT(file_id, 0);
    ASSERT_GT(class_id, 0);
    std::string date;
    ASSERT_EQ(GetFileDate(State(), file, &date), 0);
    const int32_t tag_position = State().Tags().table->CurrentPosition();
    ASSERT_GT(tag_position, 0);

    using Expected = std::variant<std::string, int64_t>;
    // The class details cut the same name in different ways. From "geo:Outer/Circle", 7 drops the
    // part up to the colon, 8 keeps everything and 9 drops the last class, leaving "geo:Outer".
    // Details 12 and 13 are laid out with spaces, so "char*name" becomes "char *name". 15 and 16
    // are checked after the loop.
    const struct {
        int detail;
        Expected value;
    } cases[] = {
        {0, std::string("area")},
        {1, std::string("proc")},
        {2, int64_t(1)},
        {3, file},
        {4, date},
        {5, int64_t(42)},
        {6, int64_t(file_id)},
        {7, std::string("Outer/Circle")},
        {8, std::string("geo:Outer/Circle")},
        {9, std::string("geo:Outer")},
        {10, int64_t(class_id)},
        {11, int64_t(0x1234)},
        {12, std::string("const Shape *")},
        {13, std::string("int scale, char *name")},
        {14, int64_t(tag_position)},
        {17, int64_t(2)},
        {18, int64_t(1)},
        {19, int64_t(1)},
        {20, int64_t(State().Types().table->RecordCount())},
    };
    for (const auto& c : cases) {
        const TagDetailValue value = Detail(c.detail);
        SCOPED_TRACE(c.detail);
        ASSERT_TRUE(value.present);
        // The type held by the variant also states the expected is_text, so text returned as a
        // number fails, and the reverse.
        if (const auto* text = std::get_if<std::string>(&c.value)) {
            EXPECT_TRUE(value.is_text);
            EXPECT_EQ(value.text, *text);
        } else {
            EXPECT_FALSE(value.is_text);
            EXPECT_EQ(value.number, std::get<int64_t>(c.value));
        }
    }
    // The positions of the files and classes records the lookups above left current.
    Detail(3);
    EXPECT_EQ(Detail(15).number, State().Files().table->CurrentPosition());
    Detail(8);
    EXPECT_EQ(Detail(16).number, State().Classes().table->CurrentPosition());
}

// The class names read by id are kept with where their records lie. Parents long enough that
// the class record grows and is stored anew move it: the class detail of a tag read after that
// names the record where it lies now, not the place it left.
TEST_F(TagDetailsTest, TheClassPositionFollowsARecordThatGrewAndMoved) {
    Insert("draw", 1, "s.cc", 3, "Shape", 0, nullptr);
    Insert("fill", 1, "s.cc", 9, "Brush", 0, nullptr);
    // The lookup by name makes the class record current, and the table's position then tells where
    // it lies. EXPECT is used because ASSERT can't stand in a function that returns a value.
    const auto stored_at = [&](const std::string& klass) {
        EXPECT_GT(ClassIdByName(State(), klass), 0) << klass;
        return State().Classes().table->CurrentPosition();
    };
    // Detail 8 has the class read by its id before detail 16 is asked for that record's position.
    const auto class_detail_of = [&](const std::string& tag) {
        EXPECT_EQ(TagNameSearch(State(), tag, nullptr, true, false, true, false), 0) << tag;
        EXPECT_EQ(Detail(8).text, tag == "draw" ? "Shape" : "Brush");
        return Detail(16).number;
    };
    // Classes with long parents fill the block, so that Shape's record, grown, finds no room
    // where it was.
    for (const char* filler : {"F1", "F2", "F3", "F4"})
        ASSERT_EQ(SetClassParents(State(), filler, std::string(1900, 'F')), 0) << filler;
    const int32_t before = stored_at("Shape");
    // These two reads also have the classes kept by id before the move. Without them the later
    // reads would have no old position to get wrong.
    ASSERT_EQ(class_detail_of("draw"), before);
    ASSERT_EQ(class_detail_of("fill"), stored_at("Brush"));

    const std::string parents(2000, 'P');
    ASSERT_EQ(SetClassParents(State(), "Shape", parents), 0);
    const int32_t after = stored_at("Shape");
    // Guards the test itself: if the record stayed in place, the checks below would pass without
    // proving anything.
    ASSERT_NE(after, before) << "the grown record was meant to move";
    std::string read_back;
    ASSERT_EQ(GetClassParents(State(), "Shape", &read_back), 0);
    ASSERT_EQ(read_back, parents);

    EXPECT_EQ(class_detail_of("draw"), after);
    // Brush is the control: its class was not changed, and its position must not be mixed up with
    // that of Shape.
    EXPECT_EQ(class_detail_of("fill"), stored_at("Brush"));
}

TEST_F(TagDetailsTest, MissingValuesAndNumbersOutOfRangeSetNothing) {
    Insert("bare", 3, "", 0, "", 0, nullptr);
    ASSERT_EQ(TagNameSearch(State(), "bare", nullptr, true, false, true, false), 0);
    // -1 and 21 lie just outside the range. 3 and 4 need a file, 7 to 9 a class, and this tag has
    // neither.
    for (int detail : {-1, 21, 3, 4, 7, 8, 9}) {
        SCOPED_TRACE(detail);
        const TagDetailValue value = Detail(detail);
        // The preset is text that isn't present, so is_text alone doesn't show that a detail was
        // found.
        EXPECT_TRUE(value.is_text);
        EXPECT_FALSE(value.present);
    }
    EXPECT_EQ(Detail(13).text, "");
    EXPECT_EQ(Detail(1).text, "define");
    // A tag without class has class id 0, the id that ClassIdByName gives for an empty name.
    EXPECT_EQ(Detail(10).number, 0);
}

// The database is new and nothing has been searched, so there is no tag to read from.
TEST_F(TagDetailsTest, NoCurrentTagLeavesEveryPreset) {
    for (int detail = 0; detail <= kLastTagDetail; ++detail)
        EXPECT_FALSE(Detail(detail).present) << detail;
}

TEST(SignatureParts, ReturnTypeAndArgumentLayout) {
    // Without byte 1 the whole text counts as return type and the arguments are empty, as in
    // "void(*)()x". A signature that begins with byte 1 has an empty return type, and a second one
    // right after it leaves the arguments empty too.
    const struct {
        const char* signature;
        const char* return_type;
        const char* arguments;
    } cases[] = {
        {"int&\x01int a", "int &", "int a"},
        {"char**\x01", "char **", ""},
        {"void(*)()x", "void(*)() x", ""},
        {"\x01\x01template", "", ""},
        {"Map<K,V>^\x01K key,V*value", "Map<K,V>^", "K key, V *value"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SignatureReturnType(c.signature), c.return_type) << c.signature;
        EXPECT_EQ(SignatureArguments(c.signature), c.arguments) << c.signature;
    }
    // Longer text is cut to kDetailTextSize characters instead of being refused.
    EXPECT_EQ(SignatureReturnType(std::string(3000, 'a')).size(), size_t(kDetailTextSize));
}

TEST_F(TagDetailsTest, CurrentTagDetailsReadsTheWholeTag) {
    Insert("draw", 1, dir.File("w.cc"), 9, "Widget", 0x800, "void\x01int x");
    ASSERT_EQ(TagNameSearch(State(), "draw", nullptr, true, false, true, false), 0);
    TagDetails details;
    ReadTagDetails(State(), &details);
    EXPECT_EQ(details.name, "draw");
    EXPECT_EQ(details.type_name, "proc");
    EXPECT_EQ(details.file_name, dir.File("w.cc"));
    EXPECT_EQ(details.line, 9);
    EXPECT_EQ(details.flags, 0x800u);
    EXPECT_EQ(details.arguments, "int x");
    EXPECT_EQ(details.class_name, "Widget");
    // The signature comes back raw, with byte 1 still in it, while `arguments` holds only the part
    // after it.
    EXPECT_EQ(details.signature, std::string("void\x01int x"));
}

}  // namespace
}  // namespace symstore
