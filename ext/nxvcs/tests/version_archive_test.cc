// Reverse deltas written into archives and versions rebuilt from them, byte for byte.
#include "ext/nxvcs/versions/version_archive.h"

#include <random>

#include "ext/nxvcs/versions/history_record_writer.h"
#include "ext/nxvcs/versions/vc_codes.h"
#include "server_tree_fixture.h"

namespace nxvcs {
namespace {

// Fixture for one server file: copy_ holds the newest version whole, while p/nxdelta/a.c holds the
// version headers and the deltas that lead back to older texts. The tests check versions in
// through CheckIn and read them back through Rebuilt.
class VersionArchive : public ServerTreeTest {
  protected:
    void SetUp() override {
        ServerTreeTest::SetUp();
        copy_ = root_ + "p/a.c";
        mkdir((root_ + "p").c_str(), 0777);
    }
    // A check-in of `text` as the newest version: the delta against the server copy, then the
    // new server copy.
    void CheckIn(const std::string& text, char eol_of_new_archive = '\n') {
        // Read yields "<missing>" when there is no server copy yet; then there is no older text to
        // describe, and the archive is created without a delta.
        const std::string old = TempDir::Read(copy_);
        if (old == "<missing>") {
            ASSERT_EQ(MakeDeltaScript(copy_, nullptr, nullptr, "first", eol_of_new_archive, when_), 0);
        } else {
            // The archive's first byte is its line end, so eol_of_new_archive counts only for the
            // check-in that creates the archive.
            const char eol = TempDir::Read(root_ + "p/nxdelta/a.c")[0];
            const VersionText older = SplitVersion(old, eol);
            const std::vector<int32_t> match = MatchVersionLines(older, SplitVersion(text, eol));
            ASSERT_EQ(MakeDeltaScript(copy_, &older, &match, "next", eol, when_), 0);
        }
        // Written last, because the delta is made from the old copy that this replaces.
        dir_.Write("server/p/a.c", text);
    }
    std::string Rebuilt(int version) {
        std::string bytes;
        int built = 0;
        EXPECT_EQ(RebuildVersion(copy_, version, &bytes, &built), 0) << version;
        return bytes;
    }

    std::string copy_;
    // A fixed time keeps the expected headers constant: 05/06/2026,07:08.
    const SystemTime when_ = Date(5, 6, 2026, 7, 8);
};

TEST(DeltaRecords, CopiesRunsAndInsertsTheRest) {
    const VersionText older = SplitVersion("one\ntwo\nthree\n", '\n');
    const VersionText newer = SplitVersion("one\nnew\ntwo\nthree\n", '\n');
    const std::vector<int32_t> match = MatchVersionLines(older, newer);
    EXPECT_EQ(match, (std::vector<int32_t>{0, 1, 3, 4, 5}));
    EXPECT_EQ(MakeDeltaRecords(older, match, '\n'), ".C 1 1\n.C 3 4\n");
    const VersionText changed = SplitVersion("one\ntwo\nlast", '\n');
    const std::vector<int32_t> match2 = MatchVersionLines(changed, SplitVersion("one\n", '\n'));
    EXPECT_EQ(MakeDeltaRecords(changed, match2, '\n'), ".C 1 1\n.I 2\ntwo\nlast\n.E\n");
    // An old text without a final line end whose last line is copied still records it.
    const VersionText unended = SplitVersion("a\nb", '\n');
    EXPECT_EQ(MakeDeltaRecords(unended, MatchVersionLines(unended, SplitVersion("a\nb\nc\n", '\n')), '\n'),
              ".C 1 2\n.E\n");
}

TEST_F(VersionArchive, ANewArchiveThenOneDeltaPerCheckIn) {
    CheckIn("one\ntwo\nthree\n");
    EXPECT_EQ(TempDir::Read(root_ + "p/nxdelta/a.c"), "\n.V 1,05/06/2026,07:08,BOB\n.N first\n1\n2 1\n");
    CheckIn("one\nnew\ntwo\nthree\n");
    // The table after the records gives the byte offset of each .V: version 1 starts at 1, after
    // the line end byte, and version 2 at 50. In "5 2", 5 is the byte length of "1\n50\n" and 2
    // the number of versions.
    EXPECT_EQ(TempDir::Read(root_ + "p/nxdelta/a.c"),
              "\n.V 1,05/06/2026,07:08,BOB\n.N first\n.C 1 1\n.C 3 4\n.V 2,05/06/2026,07:08,BOB\n.N next\n1\n50\n5 2\n");
    EXPECT_EQ(Rebuilt(1), "one\ntwo\nthree\n");
    EXPECT_EQ(Rebuilt(2), "one\nnew\ntwo\nthree\n");
    // Version 0 stands for the newest one.
    EXPECT_EQ(Rebuilt(0), "one\nnew\ntwo\nthree\n");
    std::string bytes;
    int built = 0;
    EXPECT_EQ(RebuildVersion(copy_, 3, &bytes, &built), kVcNoSuchVersion);
    EXPECT_EQ(RebuildVersion(copy_, -1, &bytes, &built), kVcNoSuchVersion);
}

TEST_F(VersionArchive, HistoryRecordsBetweenVersionsDoNotChangeTheRebuild) {
    CheckIn("a\nb\nc\n");
    CheckIn("a\nc\nd\n");
    // The texts imitate delta records, so a rebuild that mistook them for deltas would give wrong
    // lines.
    for (int type : {kHistoryLabel, kHistoryCheckedOut, kHistoryUnlocked, kHistoryDeleted, kHistoryRecovered}) {
        ASSERT_EQ(WriteHistoryRecord(copy_, type, when_, ".C 1 1", kHistoryOpenAndClose, "2"), 0);
    }
    ASSERT_EQ(WriteHistoryRecord(copy_, kHistoryComment, when_, ".I 5", kHistoryOpenAndClose), 0);
    CheckIn("x\n");
    EXPECT_EQ(Rebuilt(1), "a\nb\nc\n");
    EXPECT_EQ(Rebuilt(2), "a\nc\nd\n");
    EXPECT_EQ(Rebuilt(3), "x\n");
}

TEST_F(VersionArchive, ADamagedDeltaIsReportedNotFollowed) {
    CheckIn("a\nb\n");
    CheckIn("b\n");
    std::string archive = TempDir::Read(root_ + "p/nxdelta/a.c");
    const size_t at = archive.find(".I 1\na\n");
    ASSERT_NE(at, std::string::npos);
    for (const std::string bad : {".C 1 9\na\n", ".C 0 1\na\n", ".I 7\na\n", ".Cx11\na\n"}) {
        std::string damaged = archive;
        // Seven bytes replace seven, so the offsets in the table stay valid and only the record is
        // wrong.
        damaged.replace(at, 7, bad.substr(0, 7));
        dir_.Write("server/p/nxdelta/a.c", damaged);
        // Starts non-empty to show that a failed rebuild clears it.
        std::string bytes = "x";
        int built = 5;
        EXPECT_EQ(RebuildVersion(copy_, 1, &bytes, &built), kVcReadingFile) << bad;
        EXPECT_EQ(bytes, "");
    }
}

// Many versions with random edits, line ends of every kind, texts without a final line end and
// empty texts: each version checks out exactly as it was checked in.
TEST_F(VersionArchive, EveryVersionOfARandomHistoryRebuildsByteExact) {
    for (const char* style : {"\n", "\r\n", "\r"}) {
        std::remove(copy_.c_str());
        std::remove((root_ + "p/nxdelta/a.c").c_str());
        // The seed depends only on the style, so a failing history can be repeated.
        std::mt19937 random(static_cast<unsigned>(std::string(style).size() * 31 + style[0]));
        auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
        std::vector<std::string> lines;
        std::vector<std::string> versions;
        constexpr int kVersions = 200;
        for (int v = 0; v < kVersions; ++v) {
            const int edits = pick(6);
            for (int e = 0; e < edits; ++e) {
                // May equal lines.size(): an insert then appends, while erase and overwrite do
                // nothing.
                const int at = lines.empty() ? 0 : pick(static_cast<int>(lines.size()) + 1);
                switch (pick(4)) {
                    case 0: lines.insert(lines.begin() + at, "line " + std::to_string(pick(20))); break;
                    case 1: if (at < static_cast<int>(lines.size())) lines.erase(lines.begin() + at); break;
                    // A line of text that looks like a version header must come back as plain
                    // text.
                    case 2: if (at < static_cast<int>(lines.size())) lines[at] = ".V 9,x " + std::to_string(pick(5)); break;
                    default: if (!lines.empty()) std::swap(lines[pick(static_cast<int>(lines.size()))], lines[at % lines.size()]);
                }
            }
            if (pick(25) == 0) lines.clear();
            std::string text;
            for (const std::string& line : lines) text += line + style;
            // With "\r\n" this cuts one or two bytes, so a text may also end in a lone "\r".
            if (!text.empty() && pick(4) == 0) text.resize(text.size() - (std::string(style) == "\r\n" ? pick(2) + 1 : 1));
            versions.push_back(text);
            // Only a lone "\r" makes a '\r' archive; "\r\n" texts are split at '\n'.
            CheckIn(text, style[0] == '\r' && style[1] == '\0' ? '\r' : '\n');
        }
        // Rebuilding starts after all 200 check-ins, so version 1 depends on the whole chain of
        // deltas.
        for (int v = 1; v <= kVersions; ++v) {
            ASSERT_EQ(Rebuilt(v), versions[static_cast<size_t>(v - 1)]) << "version " << v << " style " << int(style[0]);
        }
    }
}

}  // namespace
}  // namespace nxvcs
