// Tags into a tag database: a re-tag of an unchanged file that writes nothing new and keeps
// every seek position, the changes that make a tag new (a name in another case, a signature of
// another length), a re-tag that never ends leaving the old tags whole, the pairing of a
// definition with its prototype, and removing a file's tags, dates and class parents; files
// whose names differ only in case, names past their fields and the last file id.
#include "ext/symstore/tags/tag_insertion.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "common/error_codes.h"
#include "common/messages.h"
#include "common/tests/temp_dir.h"
#include "ext/symstore/blocks/block_kind.h"
#include "ext/symstore/database/database_tables.h"
#include "ext/symstore/tags/tag_databases.h"
#include "ext/symstore/tags/tag_queries.h"
#include "ext/symstore/tags/tag_records.h"
#include "ext/symstore/testing/tag_databases_testing.h"
#include "ext/symstore/testing/database_tables_testing.h"

using namespace ::common;
using namespace ::platform;

namespace symstore {
namespace {

struct StoredTag {
    std::string name;
    int type;
    int file;
    int klass;
    int line;
    uint32_t flags;
    std::string signature;
    int32_t position;
    bool operator==(const StoredTag&) const = default;
};

std::ostream& operator<<(std::ostream& out, const StoredTag& t) {
    return out << t.name << "/" << t.type << "/" << t.file << "/" << t.klass << "@" << t.line
               << " flags " << t.flags << " at " << t.position;
}

TagInput Tag(const std::string& name, int type, const std::string& file, int line,
             const std::string& klass = "", uint32_t flags = 0, const char* signature = nullptr) {
    TagInput tag;
    tag.name = name;
    tag.type_id = type;
    tag.file_name = file;
    tag.line = line;
    tag.class_name = klass;
    tag.flags = flags;
    tag.has_signature = signature != nullptr;
    if (signature) tag.signature = signature;
    return tag;
}

class TagInsertion : public ::testing::Test {
  protected:
    void SetUp() override {
        path = dir.File("tags.vtg");
        ASSERT_EQ(databases.Create(path.c_str(), 0), 0);
    }
    TagDatabaseState& State() { return *CurrentState(databases); }

    // Every tag in record order, with its seek position.
    std::vector<StoredTag> Tags() {
        std::vector<StoredTag> tags;
        BoundTable& t = State().Tags();
        RecordBuffer record;
        t.table->SetCurrentPosition(-1);
        while (ReadNextTableRecord(*State().file, t.table, record) == 0) {
            tags.push_back({std::string(ReadTextField(record, t.Field(tag_field::kName))),
                            int(ReadNumberField(record, t.Field(tag_field::kType))),
                            int(ReadNumberField(record, t.Field(tag_field::kFile))),
                            int(ReadNumberField(record, t.Field(tag_field::kClass))),
                            int(ReadNumberField(record, t.Field(tag_field::kLine))),
                            ReadNumberField(record, t.Field(tag_field::kFlags)),
                            std::string(ReadTextField(record, t.Field(tag_field::kSignature))),
                            t.table->CurrentPosition()});
        }
        return tags;
    }
    void Insert(const std::vector<TagInput>& tags) {
        for (const TagInput& tag : tags) ASSERT_EQ(InsertTag(State(), tag), 0) << tag.name;
    }
    void Retag(const std::string& file, const std::vector<TagInput>& tags) {
        ASSERT_EQ(RetagStart(State(), file), 0);
        Insert(tags);
        ASSERT_EQ(RetagEnd(State()), 0);
    }

    TempDir dir;
    std::string path;
    TagDatabases databases;
};

std::vector<TagInput> FileA() {
    return {Tag("main", 1, "a.c", 3, "", 0, "int\x01" "int argc"),
            Tag("count", 5, "a.c", 1),
            Tag("Shape", 9, "a.c", 10),
            Tag("draw", 19, "a.c", 12, "Shape", 0x1000, "void\x01"),
            Tag("area", 19, "a.c", 20, "Shape", 0x1000, "double\x01" "int scale")};
}

TEST_F(TagInsertion, RetaggingAnUnchangedFileKeepsEveryRecordWhereItIs) {
    Insert(FileA());
    Insert({Tag("other", 1, "b.c", 7)});
    const std::vector<StoredTag> before = Tags();
    ASSERT_EQ(before.size(), 6u);
    Retag("a.c", FileA());
    EXPECT_EQ(Tags(), before);
    // Lines moved: the same records, changed in place.
    std::vector<TagInput> moved = FileA();
    for (TagInput& tag : moved) tag.line += 5;
    Retag("a.c", moved);
    const std::vector<StoredTag> after = Tags();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].position, before[i].position) << after[i];
        EXPECT_EQ(after[i].line, before[i].line + (after[i].file == before[0].file ? 5 : 0));
    }
}

TEST_F(TagInsertion, ANameInAnotherCaseOrASignatureOfAnotherLengthIsANewTag) {
    Insert(FileA());
    const std::vector<StoredTag> before = Tags();
    std::vector<TagInput> changed = FileA();
    changed[1].name = "Count";                     // another case: a new tag
    changed[4].signature = "double\x01" "int sca";  // shorter: a new tag
    changed[0].signature = "int\x01" "int ARGC";   // same length: changed in place
    Retag("a.c", changed);
    const std::vector<StoredTag> after = Tags();
    ASSERT_EQ(after.size(), before.size());
    std::map<std::string, StoredTag> by_name;
    for (const StoredTag& t : after) by_name[t.name] = t;
    EXPECT_EQ(by_name.count("count"), 0u);
    ASSERT_EQ(by_name.count("Count"), 1u);
    EXPECT_EQ(by_name["main"].position, before[0].position);
    EXPECT_EQ(by_name["main"].signature, std::string("int\x01" "int ARGC"));
    EXPECT_NE(by_name["area"].position, before[4].position);
    EXPECT_EQ(by_name["area"].signature, std::string("double\x01" "int sca"));
    EXPECT_EQ(by_name["Shape"].position, before[2].position);
}

TEST_F(TagInsertion, ARetagThatNeverEndsLeavesTheOldTagsWhole) {
    Insert(FileA());
    const std::vector<StoredTag> before = Tags();
    ASSERT_EQ(RetagStart(State(), "a.c"), 0);
    ASSERT_EQ(InsertTag(State(), Tag("main", 1, "a.c", 99, "", 0, "int\x01" "int argc")), 0);
    ASSERT_EQ(InsertTag(State(), Tag("fresh", 1, "a.c", 50)), 0);
    EXPECT_EQ(InsertTag(State(), Tag("", 1, "a.c", 51)), kErrDbMissingField);
    // The tagging stops here; the database is closed and opened again.
    EXPECT_EQ(Tags(), before);
    ASSERT_EQ(databases.CloseAll(), 0);
    ASSERT_EQ(databases.Open(path.c_str(), false), 0);
    EXPECT_EQ(Tags(), before);
    // A later re-tag starts afresh.
    Retag("a.c", {Tag("main", 1, "a.c", 4, "", 0, "int\x01" "int argc")});
    const std::vector<StoredTag> after = Tags();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].position, before[0].position);
    EXPECT_EQ(after[0].line, 4);
}

TEST_F(TagInsertion, ADefinitionAndItsPrototypeExchangeTheirFlagBits) {
    const uint32_t prototype_flags = 0x80000 | 0x4 | 0x1000;
    Insert({Tag("f", 2, "c.h", 3, "C", prototype_flags, "int\x01" "int")});
    // Another argument list, a partner that disagrees in 0x14430: no pairing.
    Insert({Tag("f", 19, "c.cc", 10, "C", 0x1, "int\x01" "char *s")});
    Insert({Tag("f", 19, "c.cc", 11, "C", 0x10, "int\x01" "int n")});
    std::vector<StoredTag> tags = Tags();
    ASSERT_EQ(tags.size(), 3u);
    EXPECT_EQ(tags[0].flags, prototype_flags);
    EXPECT_EQ(tags[1].flags, 0x1u);
    // The definition: the prototype gets its bit 0x80 and loses 0x80000; the definition takes
    // the prototype's bits 0x0F.
    Insert({Tag("f", 19, "c.cc", 20, "C", 0x81, "int\x01" "int count = 0")});
    tags = Tags();
    ASSERT_EQ(tags.size(), 4u);
    EXPECT_EQ(tags[0].flags, (prototype_flags | 0x80) & ~0x80000u);
    EXPECT_EQ(tags[3].flags, 0x84u);
    // Re-tagged as they were, the definitions first get their flags as given (0x81 without
    // the prototype's 0x04) and then take the prototype's bits again: nothing changes.
    Retag("c.cc", {Tag("f", 19, "c.cc", 10, "C", 0x1,
                       "int\x01"
                       "char *s"),
                   Tag("f", 19, "c.cc", 11, "C", 0x10,
                       "int\x01"
                       "int n"),
                   Tag("f", 19, "c.cc", 20, "C", 0x81,
                       "int\x01"
                       "int count = 0")});
    EXPECT_EQ(Tags(), tags);
    // Bits 0x840 keep a tag out of pairing.
    Insert({Tag("g", 2, "c.h", 5, "C", 0x3, "int\x01")});
    Insert({Tag("g", 19, "c.cc", 30, "C", 0x40, "int\x01")});
    tags = Tags();
    EXPECT_EQ(tags[4].flags, 0x3u);
    EXPECT_EQ(tags[5].flags, 0x40u);
}

TEST_F(TagInsertion, RemovingAFileRemovesItsTagsAndNoOthers) {
    Insert(FileA());
    Insert({Tag("other", 1, "b.c", 7), Tag("more", 1, "b.c", 8)});
    EXPECT_EQ(RemoveFileTags(State(), "nowhere.c", false), kErrDbRecordNotFound);
    // File names are POSIX names: another case is another file.
    EXPECT_EQ(RemoveFileTags(State(), "A.C", false), kErrDbRecordNotFound);
    ASSERT_EQ(RemoveFileTags(State(), "a.c", false), 0);
    std::vector<StoredTag> tags = Tags();
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_EQ(tags[0].name, "other");
    EXPECT_EQ(ExactFileId(State(), "a.c"), 1);
    ASSERT_EQ(RemoveFileTags(State(), "b.c", true), 0);
    EXPECT_TRUE(Tags().empty());
    std::string date;
    EXPECT_EQ(GetFileDate(State(), "b.c", &date), kErrDbRecordNotFound);
}

// Files whose names differ only in case (ipt_ECN.h and ipt_ecn.h side by side, as in a Linux
// header tree) are two files: each keeps its own id and tags through the other's inserts,
// re-tags and removal, and neither name finds the other.
TEST_F(TagInsertion, FilesWhoseNamesDifferOnlyInCaseKeepTheirOwnTags) {
    const std::string upper = "include/ipt_ECN.h", lower = "include/ipt_ecn.h";
    auto tags_of = [](const std::string& file, const std::vector<std::string>& names) {
        std::vector<TagInput> tags;
        for (const std::string& name : names)
            tags.push_back(Tag(name, 3, file, int(tags.size()) + 1));
        return tags;
    };
    auto names_in = [&](int file_id) {
        std::multiset<std::string> names;
        for (const StoredTag& t : Tags())
            if (t.file == file_id) names.insert(t.name);
        return names;
    };
    Insert(tags_of(upper, {"IPT_ECN_IP_MASK", "IPT_ECN_OP_MATCH_IP", "ipt_ECN_info"}));
    Insert(tags_of(lower, {"ipt_ecn_info", "IPT_ECN_OP_MATCH_ECE"}));
    const int upper_id = ExactFileId(State(), upper), lower_id = ExactFileId(State(), lower);
    ASSERT_GT(upper_id, 0);
    ASSERT_GT(lower_id, 0);
    EXPECT_NE(upper_id, lower_id);
    EXPECT_EQ(FileIdByName(State(), upper), upper_id);
    EXPECT_EQ(FileIdByName(State(), lower), lower_id);
    EXPECT_EQ(FileIdByName(State(), "include/IPT_ECN.H"), kErrDbRecordNotFound);
    const std::multiset<std::string> upper_tags = {"IPT_ECN_IP_MASK", "IPT_ECN_OP_MATCH_IP",
                                                   "ipt_ECN_info"};

    Retag(lower, tags_of(lower, {"ipt_ecn_info"}));
    EXPECT_EQ(names_in(upper_id), upper_tags);
    EXPECT_EQ(names_in(lower_id), std::multiset<std::string>{"ipt_ecn_info"});
    Retag(upper, tags_of(upper, {"IPT_ECN_IP_MASK", "IPT_ECN_OP_MATCH_IP", "ipt_ECN_info"}));
    EXPECT_EQ(names_in(upper_id), upper_tags);
    EXPECT_EQ(names_in(lower_id), std::multiset<std::string>{"ipt_ecn_info"});

    // The same after the database is written and read again, and for removal.
    ASSERT_EQ(databases.CloseAll(), 0);
    ASSERT_EQ(databases.Open(path.c_str(), false), 0);
    Retag(lower, tags_of(lower, {"ipt_ecn_info", "IPT_ECN_OP_MATCH_ECE"}));
    EXPECT_EQ(names_in(upper_id), upper_tags);
    ASSERT_EQ(RemoveFileTags(State(), lower, true), 0);
    EXPECT_EQ(names_in(upper_id), upper_tags);
    EXPECT_TRUE(names_in(lower_id).empty());
    EXPECT_EQ(ExactFileId(State(), lower), kErrDbRecordNotFound);
    EXPECT_EQ(ExactFileId(State(), upper), upper_id);
}

// Names are stored whole or refused: a tag name holds at most 255 bytes, a file or class name
// 1,024. A longer one is refused with -3904 before anything is stored (also inside a re-tag,
// where the tag would otherwise wait for the re-tag's end), and a lookup of it finds nothing;
// one at the limit is found again by its whole name.
TEST_F(TagInsertion, NamesPastTheirFieldsAreRefusedAndNamesAtTheLimitAreFoundWhole) {
    const std::string name255(255, 'n'), name256 = name255 + "x", name300(300, 'n');
    const std::string file1024 = "/src/" + std::string(1019, 'f');
    const std::string class1024 = "pkg/" + std::string(1020, 'C');
    struct Case {
        TagInput tag;
        int result;
    } cases[] = {
        {Tag(name255, 1, "a.c", 1), 0},
        {Tag(name256, 1, "a.c", 2), kErrDbRecordTooLarge},
        {Tag(name300, 1, "a.c", 3), kErrDbRecordTooLarge},
        {Tag("f", 1, file1024, 4), 0},
        {Tag("f", 1, file1024 + "x", 5), kErrDbRecordTooLarge},
        {Tag("m", 19, "a.c", 6, class1024), 0},
        {Tag("m", 19, "a.c", 7, class1024 + "x"), kErrDbRecordTooLarge},
        {Tag("s", 1, "a.c", 8, "", 0, std::string(2049, 's').c_str()), kErrDbRecordTooLarge},
    };
    for (const Case& c : cases) EXPECT_EQ(InsertTag(State(), c.tag), c.result) << c.tag.line;
    auto found_lines = [&](const std::string& name) {
        std::vector<int> lines;
        for (int rc = TagNameSearch(State(), name, nullptr, true, true, true, false); rc == 0;
             rc = TagNameSearch(State(), name, nullptr, true, true, false, false))
            lines.push_back(int(ReadNumberField(State().tag_record,
                                                State().Tags().Field(tag_field::kLine))));
        return lines;
    };
    EXPECT_EQ(found_lines(name255), std::vector<int>{1});
    EXPECT_TRUE(found_lines(name300).empty());
    EXPECT_EQ(TagNameSearch(State(), name300, nullptr, true, false, true, false),
              kErrDbRecordNotFound);
    // Nothing of a refused tag was stored: its file and class are unknown, three tags are.
    EXPECT_GT(ExactFileId(State(), file1024), 0);
    EXPECT_EQ(ExactFileId(State(), file1024 + "x"), kErrDbRecordNotFound);
    EXPECT_GT(ClassIdByName(State(), class1024), 0);
    EXPECT_EQ(ClassIdByName(State(), class1024 + "x"), kErrDbRecordNotFound);
    EXPECT_EQ(Tags().size(), 3u);

    // Inside a re-tag the refusal comes at the insert, and the re-tag stores the others.
    ASSERT_EQ(RetagStart(State(), "a.c"), 0);
    EXPECT_EQ(InsertTag(State(), Tag(name300, 1, "a.c", 3)), kErrDbRecordTooLarge);
    EXPECT_EQ(InsertTag(State(), Tag(name255, 1, "a.c", 9)), 0);
    ASSERT_EQ(RetagEnd(State()), 0);
    EXPECT_EQ(found_lines(name255), std::vector<int>{9});
    EXPECT_TRUE(found_lines(name300).empty());
    // The refusal's text names the fields and what they hold.
    uint32_t flags = 0;
    const std::string text = GetErrorMessage(kErrDbRecordTooLarge, &flags);
    EXPECT_NE(text.find("Record length too large"), std::string::npos) << text;
    EXPECT_NE(text.find("tag or instance name holds at most 255 bytes"), std::string::npos) << text;
    EXPECT_NE(text.find("file or class name 1,024"), std::string::npos) << text;
    EXPECT_NE(text.find("signature, argument list or class parents 2,048"), std::string::npos)
        << text;
}

// A database holds at most 256 MB: a block's position has 28 bits. Started near that end (the
// file end moved up; the file stays sparse), inserts go on until one might pass it: that one is
// refused whole with a text that says the limit, and the database opens again with every tag
// stored before, answers queries, and takes further work as before (removing files' tags frees
// room that inserts use again).
TEST_F(TagInsertion, AnInsertPastTheSizeLimitIsRefusedWholeAndTheDatabaseStaysUsable) {
    const int32_t block = State().file->BlockSize();
    State().file->SetFileEnd(kBlockPositionLimit - 300 * block);
    State().file->MarkObjectDirty();
    size_t stored = 0;
    int rc = 0;
    int i = 0;
    const auto numbered = [](int n) {
        return Tag("tag" + std::to_string(n), 1 + n % 3, "f" + std::to_string(n / 400) + ".c", n);
    };
    for (; rc == 0 && i < 200000; ++i) {
        rc = InsertTag(State(), numbered(i));
        if (rc == 0) ++stored;
    }
    ASSERT_EQ(rc, kErrDbBlockFull) << "after " << i << " tags";
    const int refused = i - 1;
    uint32_t flags = 0;
    const std::string text = GetErrorMessage(kErrDbBlockFull, &flags);
    EXPECT_NE(text.find("at most 256 MB"), std::string::npos) << text;

    auto reopen = [&] {
        ASSERT_EQ(databases.Flush(), 0);
        ASSERT_EQ(databases.Close(path.c_str(), false), 0);
        ASSERT_EQ(databases.Open(path.c_str(), false), 0);
    };
    auto found = [&](const TagInput& tag) {
        return TagNameSearch(State(), tag.name, nullptr, true, true, true, false) == 0;
    };
    reopen();
    EXPECT_EQ(Tags().size(), stored);
    for (int n = 0; n < refused; n += 37) EXPECT_TRUE(found(numbered(n))) << n;
    EXPECT_TRUE(found(numbered(refused - 1)));
    EXPECT_FALSE(found(numbered(refused)));

    // Further work: the tags of the first files go, and their room takes new ones.
    const int removed_files = 10;
    ASSERT_GT(refused, removed_files * 400);
    size_t removed = 0;
    for (int f = 0; f < removed_files; ++f) {
        ASSERT_EQ(RemoveFileTags(State(), "f" + std::to_string(f) + ".c", true), 0) << f;
        removed += 400;
    }
    for (int n = 0; n < 100; ++n)
        ASSERT_EQ(InsertTag(State(), Tag("again" + std::to_string(n), 1, "g.c", n)), 0) << n;
    reopen();
    EXPECT_EQ(Tags().size(), stored - removed + 100);
    EXPECT_FALSE(found(numbered(0)));
    EXPECT_TRUE(found(numbered(refused - 1)));
    EXPECT_TRUE(found(Tag("again99", 1, "g.c", 99)));
}

// A database holds at most 65,535 files (and classes): ids are 16-bit. The next one is refused
// cleanly with -3907, whose text says the limit.
TEST_F(TagInsertion, TheFileAfterTheLastIdIsRefusedWithATextThatSaysTheLimit) {
    // The file table as after 65,534 files (new ids follow the last record's).
    BoundTable& files = State().Files();
    RecordBuffer record;
    ASSERT_EQ(record.BindRecordBuffer(&files.table->Layout()), 0);
    ASSERT_EQ(record.SetUShortField(files.Field(file_field::kId), 65534), 0);
    ASSERT_EQ(WriteTextField(record, files.Field(file_field::kName), "f65534.c"), 0);
    ASSERT_EQ(InsertRecord(*State().file, files.table, record), 0);
    ASSERT_EQ(InsertTag(State(), Tag("last", 1, "f65535.c", 1)), 0);
    EXPECT_EQ(ExactFileId(State(), "f65535.c"), 65535);
    EXPECT_EQ(InsertTag(State(), Tag("one_too_many", 1, "f65536.c", 1)), kErrDbTooManyKeys);
    EXPECT_EQ(InsertTag(State(), Tag("again", 1, "f65535.c", 2)), 0);
    EXPECT_EQ(Tags().size(), 2u);
    uint32_t flags = 0;
    const std::string text = GetErrorMessage(kErrDbTooManyKeys, &flags);
    EXPECT_NE(text.find("Too many database keys"), std::string::npos) << text;
    EXPECT_NE(text.find("65,535 files"), std::string::npos) << text;
}

TEST_F(TagInsertion, FileDatesAndClassParents) {
    const std::string date = "20261215173045123";
    ASSERT_EQ(SetFileDate(State(), "new.c", &date, 1), 0);
    std::string read;
    ASSERT_EQ(GetFileDate(State(), "new.c", &read), 0);
    EXPECT_EQ(read, date);
    EXPECT_EQ(ReadNumberField(State().files_record, State().Files().Field(file_field::kType)),
              1u);
    // Not 17 digits: the file's own date (none for a file that cannot be queried); the type
    // is set again.
    const std::string short_date = "2026121517304512";
    ASSERT_EQ(SetFileDate(State(), "new.c", &short_date, 0), 0);
    ASSERT_EQ(GetFileDate(State(), "new.c", &read), 0);
    EXPECT_EQ(read, std::string(17, '0'));
    EXPECT_EQ(ReadNumberField(State().files_record, State().Files().Field(file_field::kType)),
              0u);
    EXPECT_EQ(SetFileDate(State(), "", &date, 0), kErrDbRecordNotFound);

    std::string parents;
    EXPECT_EQ(GetClassParents(State(), "pkg/Child", &parents), kErrDbRecordNotFound);
    ASSERT_EQ(SetClassParents(State(), "pkg/Child", "Base;Other"), 0);
    ASSERT_EQ(GetClassParents(State(), "pkg/Child", &parents), 0);
    EXPECT_EQ(parents, "Base;Other");
    ASSERT_EQ(SetClassParents(State(), "pkg/Child", "Base"), 0);
    ASSERT_EQ(GetClassParents(State(), "pkg/Child", &parents), 0);
    EXPECT_EQ(parents, "Base");
    EXPECT_EQ(ClassIdByName(State(), "pkg/Child"), 1);
    EXPECT_EQ(ReadTextField(State().classes_record, State().Classes().Field(class_field::kOnly)),
              "Child");
}

}  // namespace
}  // namespace symstore
