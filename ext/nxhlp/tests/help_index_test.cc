// Indexes built in memory, written, read back and searched, against a simple model; the byte
// layout of a tiny index; damaged index files refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "common/tests/temp_dir.h"
#include "ext/nxhlp/help_index_file.h"
#include "ext/nxhlp/hit_list.h"
#include "ext/nxhlp/keyword_hash.h"
#include "platform/os/tests/faulting_file_layer.h"
#include "platform/os/tests/scoped_tmpdir.h"

using namespace ::common;
using namespace ::platform;

namespace nxhlp {
namespace {

std::string TempPath(const std::string& name) {
    return ::testing::TempDir() + "nxhlp_" + name;
}

std::string ReadFile(const std::string& path) {
    // Binary mode keeps the bytes as written. A file that cannot be opened reads as an empty
    // string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Only ASCII letters change, whatever the locale.
std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Searches index bytes as a macro does: header, then the chain of the prefix's bucket.
int Search(const std::string& bytes, const std::string& prefix, bool complete,
           std::vector<std::string>* lines) {
    HelpIndexHeader header;
    if (int error = ParseHelpIndexHeader(bytes, &header); error != 0) return error;
    std::vector<IndexedKeyword> keywords;
    // The bucket is worked out from the prefix, so only keywords sharing that bucket can be found.
    // An empty bucket comes back from here as an error, not as an empty list.
    const int error = ParseChainRecord(bytes, header.offsets[KeywordBucket(prefix)],
                                       header.files.size(), &keywords);
    if (error != 0) return error;
    *lines = HitLines(keywords, header.files, Upper(prefix), complete);
    return 0;
}

TEST(HelpIndexFileTest, TinyIndexHasTheFixedByteLayout) {
    HelpKeywordTable table;
    ASSERT_TRUE(table.Insert("ab", 0));
    ASSERT_TRUE(table.Insert("x", 0));
    const std::string path = TempPath("tiny.idx");
    ASSERT_EQ(WriteHelpIndex(path.c_str(), {{"a.hlp", "T"}}, table), 0);
    const std::string bytes = ReadFile(path);

    // Two FF bytes, the help file count as a little-endian 1, the name with its NUL, the title
    // ended by 01, and two zero bytes: 2 + 2 + 6 + 2 + 2 = 14. The length is given because the
    // text holds NULs. The literal is split because "\x00a" would be read as the single byte 0A.
    std::string expected("\xFF\xFF\x01\x00" "a.hlp\x00" "T\x01" "\x00\x00", 14);
    const size_t chains = expected.size() + 4 * kBucketCount;
    // A bucket without keywords has offset -1, four FF bytes, so only the two used buckets need to
    // be filled in.
    std::string offsets(4 * kBucketCount, '\xFF');
    auto put = [&](int bucket, uint32_t offset) {
        for (int i = 0; i < 4; ++i) offsets[4 * bucket + i] = static_cast<char>(offset >> (8 * i));
    };
    // Each of the first two characters gives a code whose low two bits are dropped: 11 >> 2 = 2
    // and 12 >> 2 = 3, so "ab" is in bucket 2 * 256 + 3 = 515.
    const int ab = (11 >> 2) * 256 + (12 >> 2);
    put(ab, static_cast<uint32_t>(chains));
    // A keyword of one character goes to kOtherBucket. Its chain starts 8 bytes further on, the
    // length of the "ab" record: 4 for the size, 1 for the help file number, 1 for the length and
    // 2 of text.
    put(kOtherBucket, static_cast<uint32_t>(chains + 8));
    expected += offsets;
    // Sizes count the entry bytes plus 2.
    expected += std::string("\x06\x00\x00\x00" "\x00\x02" "ab", 8);
    // The "x" entry takes 3 bytes (help file 0, length 1, the letter), so its size field is 3 + 2
    // = 5.
    expected += std::string("\x05\x00\x00\x00" "\x00\x01" "x", 7);
    EXPECT_EQ(bytes, expected);
}

// A new index goes into place only once written whole: a write that fails at any step leaves
// the old index as it was, and nothing beside it.
TEST(HelpIndexFileTest, AFailedWriteLeavesTheOldIndexWhole) {
    TempDir dir;
    ScopedTmpDir tmpdir{dir.path()};
    HelpKeywordTable old_table, new_table;
    ASSERT_TRUE(old_table.Insert("old", 0));
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(new_table.Insert("keyword" + std::to_string(i), 0));
    const std::string work = dir.File("work");  // beside the per-user folder TMPDIR holds
    std::filesystem::create_directory(work);
    const std::string path = work + "/help.idx";
    ASSERT_EQ(WriteHelpIndex(path.c_str(), {{"old.hlp", "Old"}}, old_table), 0);
    const std::string old_bytes = ReadFile(path);
    // Round n makes the nth file call fail. The loop has no bound of its own: it ends at the first
    // n larger than the number of calls a whole write makes, when nothing fails.
    for (int64_t n = 1;; ++n) {
        SCOPED_TRACE("failing call " + std::to_string(n));
        FaultingFileLayer layer;
        layer.FailAt(n, ENOSPC);
        const int rc = WriteHelpIndex(path.c_str(), {{"new.hlp", "New"}}, new_table);
        if (!layer.fired) {
            // Were the very first round to run without a failure, the write would have made no
            // call through the layer and the test would prove nothing.
            ASSERT_GT(n, 1) << "the index is not written through the save file layer";
            ASSERT_EQ(rc, 0);
            EXPECT_NE(ReadFile(path), old_bytes);
            break;
        }
        const std::string call = layer.failed_call.substr(0, layer.failed_call.find(' '));
        if (call == "syncdir" || call == "owner") {
            // The old index is written back because the next round again compares the file with
            // old_bytes.
            ASSERT_EQ(WriteHelpIndex(path.c_str(), {{"old.hlp", "Old"}}, old_table), 0);
            continue;  // past the rename: the new index is in place
        }
        EXPECT_NE(rc, 0) << call;
        EXPECT_EQ(ReadFile(path), old_bytes) << call;
        // One entry in the folder means only help.idx is there, with no temporary file left
        // behind.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(work), {}), 1) << call;
    }
}

TEST(HelpIndexFileTest, SameKeywordIsKeptOncePerHelpFileWhateverItsCase) {
    HelpKeywordTable table;
    // Insert answers true for a repeated keyword too. "open" in file 0 is dropped as a repeat of
    // "Open", while "OPEN" stays because it belongs to file 1.
    for (auto [keyword, file] : std::vector<std::pair<const char*, int>>{
             {"Open", 0}, {"open", 0}, {"OPEN", 1}, {"Openfile", 0}, {"Close", 1}})
        ASSERT_TRUE(table.Insert(keyword, static_cast<uint8_t>(file)));
    const std::string path = TempPath("case.idx");
    ASSERT_EQ(WriteHelpIndex(path.c_str(), {{"one.hlp", "One"}, {"two.hlp", "Two"}}, table), 0);
    std::vector<std::string> lines;
    ASSERT_EQ(Search(ReadFile(path), "open", true, &lines), 0);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         " Open                \t- One \t- one.hlp",
                         " OPEN                \t- Two \t- two.hlp"}));
    // By beginning, "OP" finds "Open", "OPEN" and "Openfile"; the whole-word search above left the
    // last one out.
    ASSERT_EQ(Search(ReadFile(path), "OP", false, &lines), 0);
    EXPECT_EQ(lines.size(), 3u);
}

TEST(HelpIndexFileTest, MemberOfClassIsShownAsClassColonsMember) {
    HelpKeywordTable table;
    // The keyword is stored with the member first, so it is found by "dr" and not by its class;
    // the two are turned round only for display.
    ASSERT_TRUE(table.Insert(std::string("draw\x01Shape"), 0));
    const std::string path = TempPath("member.idx");
    ASSERT_EQ(WriteHelpIndex(path.c_str(), {{"g.hlp", "Graphics"}}, table), 0);
    std::vector<std::string> lines;
    ASSERT_EQ(Search(ReadFile(path), "dr", false, &lines), 0);
    EXPECT_EQ(lines, std::vector<std::string>{" Shape::draw         \t- Graphics \t- g.hlp"});
}

TEST(HelpIndexFileTest, EmptyBucketAndOneCharacterPrefixes) {
    HelpKeywordTable table;
    for (const char* keyword : {"a", "#define", "ab", "a.b"}) ASSERT_TRUE(table.Insert(keyword, 0));
    const std::string path = TempPath("short.idx");
    ASSERT_EQ(WriteHelpIndex(path.c_str(), {{"c.hlp", "C"}}, table), 0);
    const std::string bytes = ReadFile(path);
    std::vector<std::string> lines;
    // An empty bucket is reported as -33.
    EXPECT_EQ(Search(bytes, "zz", false, &lines), -33);
    ASSERT_EQ(Search(bytes, "a", false, &lines), 0);
    ASSERT_EQ(lines.size(), 2u);  // "a" and "a.b"; "ab" lives in another bucket
    // Four characters take in the leading blank, the keyword and two blanks of padding, so a row
    // for "a.b" could not pass as "a".
    EXPECT_EQ(lines[0].substr(0, 4), " a  ");
}

// Random keywords of several help files against a model: every (keyword without case, help
// file) pair once, first spelling kept; a search lists exactly the model's matches.
TEST(HelpIndexFileTest, SearchesAgreeWithASimpleModel) {
    // A fixed seed makes each run use the same words, so a failure can be repeated.
    std::mt19937 random(7);
    // Few letters in both cases make repeats, shared buckets and case-only differences frequent.
    const std::string letters = "abAB0_.";
    for (int round = 0; round < 20; ++round) {
        HelpKeywordTable table;
        std::vector<std::pair<std::string, int>> model;  // (first spelling, help file)
        const int words = 1 + static_cast<int>(random() % 200);
        for (int w = 0; w < words; ++w) {
            std::string keyword;
            for (int n = 1 + static_cast<int>(random() % 4); n > 0; --n)
                keyword += letters[random() % letters.size()];
            const int file = static_cast<int>(random() % 3);
            ASSERT_TRUE(table.Insert(keyword, static_cast<uint8_t>(file)));
            // The model's rule for a repeat: same help file and same text without case. The same
            // word in another file is a new entry.
            const bool known = std::any_of(model.begin(), model.end(), [&](const auto& m) {
                return m.second == file && Upper(m.first) == Upper(keyword);
            });
            if (!known) model.emplace_back(keyword, file);
        }
        const HelpFileList files = {{"f0", "T0"}, {"f1", "T1"}, {"f2", "T2"}};
        const std::string path = TempPath("model.idx");
        ASSERT_EQ(WriteHelpIndex(path.c_str(), files, table), 0);
        const std::string bytes = ReadFile(path);
        for (int probe = 0; probe < 30; ++probe) {
            std::string prefix;
            for (int n = 1 + static_cast<int>(random() % 3); n > 0; --n)
                prefix += letters[random() % letters.size()];
            const bool complete = random() % 2 == 0;
            std::vector<std::string> expected;
            for (const auto& [keyword, file] : model) {
                // A search reads one bucket only, so the model must leave out keywords elsewhere.
                // For prefix "a", a keyword "ab" begins with it but is not expected.
                if (KeywordBucket(keyword) != KeywordBucket(prefix)) continue;
                const bool match = complete ? Upper(keyword) == Upper(prefix)
                                            : Upper(keyword).rfind(Upper(prefix), 0) == 0;
                if (match) expected.push_back(keyword + "/" + files[file].name);
            }
            std::vector<std::string> lines;
            const int result = Search(bytes, prefix, complete, &lines);
            std::vector<std::string> found;
            for (const std::string& line : lines) {
                // Column 0 is a blank and the keyword runs to the next blank: in " ab   ..." that
                // blank is at 3, giving substr(1, 2). It works because the test letters include no
                // blank.
                const std::string keyword = line.substr(1, line.find(' ', 1) - 1);
                // The last tab is followed by "- ", so the help file name begins 3 characters
                // after the tab's position.
                found.push_back(keyword + "/" + line.substr(line.rfind('\t') + 3));
            }
            // Both lists are sorted because the order of hits is not compared here.
            std::sort(expected.begin(), expected.end());
            std::sort(found.begin(), found.end());
            if (result == -33) {
                // -33 is right only if the model too has nothing in that bucket; a bucket with
                // keywords but no match must give 0 and an empty list.
                EXPECT_TRUE(std::none_of(model.begin(), model.end(), [&](const auto& m) {
                    return KeywordBucket(m.first) == KeywordBucket(prefix);
                })) << prefix;
                continue;
            }
            ASSERT_EQ(result, 0);
            EXPECT_EQ(found, expected) << "prefix " << prefix << " complete " << complete;
        }
    }
}

TEST(HelpIndexFileTest, DamagedFilesAreRefused) {
    HelpKeywordTable table;
    // "x" falls in the last bucket, so its chain is the last thing in the file and any cut damages
    // it.
    for (const char* keyword : {"alpha", "beta", "x"}) ASSERT_TRUE(table.Insert(keyword, 0));
    const std::string path = TempPath("damaged.idx");
    ASSERT_EQ(WriteHelpIndex(path.c_str(), {{"d.hlp", "D"}}, table), 0);
    const std::string good = ReadFile(path);
    HelpIndexHeader header;
    ASSERT_EQ(ParseHelpIndexHeader(good, &header), 0);
    const int32_t alpha = header.offsets[KeywordBucket("alpha")];
    std::vector<IndexedKeyword> keywords;

    // Every cut of the file: the header or the chain is refused, never read past the end.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        const std::string part = good.substr(0, cut);
        HelpIndexHeader h;
        const int error = ParseHelpIndexHeader(part, &h);
        if (error != 0) {
            // A header cut short is -53 at every length, even with no bytes at all; -3000 is kept
            // for wrong contents.
            EXPECT_TRUE(error == -53) << cut;
            continue;
        }
        // The chain of "x" (the last bucket) ends at the end of the file.
        EXPECT_NE(ParseChainRecord(part, h.offsets[kOtherBucket], 1, &keywords), 0) << cut;
        // The result is not compared, since a cut behind this chain leaves it whole. The call is
        // made to exercise reading at each cut.
        ParseChainRecord(part, h.offsets[KeywordBucket("alpha")], 1, &keywords);
    }

    std::string bad = good;
    // The length is right but the first byte is not, so the answer is -3000 instead of -53.
    bad[0] = 'X';
    EXPECT_EQ(ParseHelpIndexHeader(bad, &header), -3000);

    // Each damaged chain is refused alike from the bytes and from the file.
    auto with = [&](size_t at, char byte) {
        std::string b = good;
        b[at] = byte;
        return b;
    };
    std::string small_size = with(alpha, '\x01');
    // The size is four little-endian bytes. Clearing the upper three leaves 1, less than the 2
    // that each size includes.
    small_size[alpha + 1] = small_size[alpha + 2] = small_size[alpha + 3] = '\0';
    // A size field near 4 GB is refused before a byte of the record is allocated.
    std::string near_4gb = good, below_4gb = good;
    for (int i = 0; i < 4; ++i) near_4gb[alpha + i] = below_4gb[alpha + i] = '\xFF';
    // The two sizes are now 0xFFFFFFFF and 0xFFFFFFFE. Sums with them wrap in 32 bits: 0xFFFFFFFE
    // + 4 gives 2, which would look like a small record.
    below_4gb[alpha] = '\xFE';
    // The "alpha" record has its size at +0, the help file number at +4, the keyword length at +5
    // and the text from +6. Its true size is 1 + 1 + 5 + 2 = 9, so 0x7F (127) runs past the file
    // and length 0x40 (64) past the record. One help file is listed, so only number 0 is valid.
    struct Case {
        const char* what;
        std::string file;
        int32_t offset;
        int error;
    } cases[] = {
        {"empty bucket", good, -1, -33},
        {"offset past the end", good, static_cast<int32_t>(good.size()) + 1, -33},
        {"size past the end", with(alpha, '\x7F'), alpha, -53},
        {"size below 2", small_size, alpha, -53},
        {"keyword past its record", with(alpha + 5, '\x40'), alpha, -53},
        {"help file not listed", with(alpha + 4, '\x05'), alpha, -3000},
        {"help file number equal to the count", with(alpha + 4, '\x01'), alpha, -3000},
        {"size near 4 GB", near_4gb, alpha, -53},
        {"size of 4 GB less one", below_4gb, alpha, -53},
    };
    const std::string damaged = TempPath("damaged_chain.idx");
    for (const Case& c : cases) {
        EXPECT_EQ(ParseChainRecord(c.file, c.offset, 1, &keywords), c.error) << c.what;
        // The vector is reused for every case, so a refused chain must also leave no keywords from
        // an earlier call.
        EXPECT_TRUE(keywords.empty());
        // The stream is a temporary, closed at the end of this statement, so the bytes are on file
        // before ReadChainRecord opens it.
        std::ofstream(damaged, std::ios::binary | std::ios::trunc) << c.file;
        std::string record;
        int error = ReadChainRecord(damaged.c_str(), c.offset, &record);
        // Reading from the file takes two steps, and the entries are parsed only if the record
        // could be read. Whichever step refuses, the error must equal the one from the bytes.
        if (error == 0) error = ParseChainEntries(record, 1, &keywords);
        EXPECT_EQ(error, c.error) << c.what << " from the file";
    }

    // Starts again from the good bytes, so that the damaged first byte does not hide the count
    // being tested.
    bad = good;
    bad[2] = '\x09';  // more help files than the file holds
    EXPECT_EQ(ParseHelpIndexHeader(bad, &header), -53);
}

}  // namespace
}  // namespace nxhlp
