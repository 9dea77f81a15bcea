// The archive's bytes: its line-end byte, its position table read from the end, line steps in
// both directions, and comment records.
#include "ext/nxvcs/versions/delta_archive_format.h"

#include "ext/nxvcs/versions/archive_stream.h"
#include "ext/nxvcs/versions/vc_codes.h"
#include "server_tree_fixture.h"

namespace nxvcs {
namespace {

using DeltaArchive = ServerTreeTest;

// Each line takes `length` bytes including its line end, so Lines(6, 100, '\n') gives 600 bytes
// made of six runs of 99 x's, each followed by a line feed. `length` must be at least 1, because 0
// would turn length - 1 into a huge size_t.
std::string Lines(int count, int length, char eol) {
    std::string text;
    for (int i = 0; i < count; ++i) text += std::string(static_cast<size_t>(length - 1), 'x') + eol;
    return text;
}

TEST(ArchiveEol, OnlyLineFeedOrCarriageReturnEndArchiveLines) {
    struct Case {
        const char* what;
        std::string text;
        char eol;
    };
    // The cases with neither byte, and the empty text, fall back to the line feed, and frequent
    // letters or zero bytes are not taken for line ends. With CR LF both bytes occur ten times and
    // the line feed wins. The sparse case holds 1 line feed against 20 carriage returns, so the
    // carriage return wins although a line feed is present.
    const Case cases[] = {
        {"600 bytes, a line feed every 100", Lines(6, 100, '\n'), '\n'},
        {"no line end at all", std::string(600, 'x'), '\n'},
        {"a letter every 50 bytes", [] { std::string t; for (int i = 0; i < 40; ++i) t += std::string(49, '.') + 'q'; return t; }(), '\n'},
        {"zero bytes", std::string(2000, '\0'), '\n'},
        {"carriage returns only", Lines(10, 80, '\r'), '\r'},
        {"CR LF", [] { std::string t; for (int i = 0; i < 10; ++i) t += "abc\r\n"; return t; }(), '\n'},
        {"sparse line feeds, frequent CR", std::string(400, 'x') + "\n" + Lines(20, 20, '\r'), '\r'},
        {"31 line feeds, one per 900 bytes", Lines(31, 900, '\n'), '\n'},
        {"empty", "", '\n'},
    };
    for (const Case& c : cases) EXPECT_EQ(ChooseEolChar(c.text), c.eol) << c.what;
}

TEST(PositionTable, TheTrailerCountsTheEntryBytesAndVersions) {
    // The three entries take 2 + 3 + 4 = 9 bytes with their line ends, hence "9 3". The trailer's
    // own bytes are not part of that count.
    EXPECT_EQ(FormatDeltaPositionTable({1, 95, 160}, '\n'), "1\n95\n160\n9 3\n");
    EXPECT_EQ(FormatDeltaPositionTable({1}, '\r'), "1\r2 1\r");
}

TEST_F(DeltaArchive, TheTableIsReadFromTheEndAndLeavesTheStreamAtItsStart) {
    for (const char eol : {'\n', '\r'}) {
        // The line with the literal .V 9 does not begin with .V, so it must not be counted as a
        // version. Three headers remain, and the table must hold three entries.
        const std::string path = MakeArchive("p/", "a.c",
                                             {".V 1,01/02/2026,10:00,BOB", ".N first", ".C 1 2",
                                              ".V 2,01/03/2026,11:00,ANN", ".L 2,01/03/2026,11:05,BOB,/w/a.c",
                                              ".I 1", "literal .V 9 not a header", ".V 3,01/04/2026,09:00,BOB"},
                                             eol);
        int read_eol = 0;
        DeltaPositionTable table;
        ASSERT_EQ(ReadArchiveTable(path, &read_eol, &table), 0);
        EXPECT_EQ(read_eol, eol);
        const std::string bytes = TempDir::Read(path);
        ASSERT_EQ(table.versions(), 3);
        for (int k = 0; k < 3; ++k) {
            // Each entry is the byte offset of its version's header. Five bytes are compared,
            // which covers ".V 1," up to the comma as long as the number has one digit.
            EXPECT_EQ(bytes.compare(static_cast<size_t>(table.entries[k]), 5, ".V " + std::to_string(k + 1) + ","), 0);
        }
        // From `start` to the end of the file there is nothing but the table, so formatting the
        // entries again must give the same bytes, trailer included.
        EXPECT_EQ(bytes.substr(static_cast<size_t>(table.start)),
                  FormatDeltaPositionTable(table.entries, eol));
    }
}

TEST_F(DeltaArchive, ADamagedTableIsReportedNeverFollowed) {
    // The leading line end is byte 0, so the first header starts at 1. That header is 25
    // characters and a line end, so the second starts at 1 + 26 = 27. "1\n27\n" is 5 bytes for 2
    // versions.
    const std::string good = "\n.V 1,01/02/2026,10:00,BOB\n.V 2,01/02/2026,10:00,BOB\n1\n27\n5 2\n";
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Most cases break one rule and keep the rest consistent: "9\n2\n" really is 4 bytes for 2
    // versions, but 9 comes before 2. The last case would be a sound table if the letter a were
    // accepted as a line end, and the huge count does not fit in 64 bits.
    const Case cases[] = {
        {"no final line end", good.substr(0, good.size() - 1)},
        {"trailer not numbers", "\n.V 1,x\n1\nab cd\n"},
        {"entry bytes too many", "\n.V 1,x\n1\n9 1\n"},
        {"entry bytes too few", "\n.V 1,x\n1\n28\n2 2\n"},
        {"entries not rising", "\n.V 1,x\n.V 2,x\n9\n2\n4 2\n"},
        {"entry inside the table", "\n.V 1,x\n99\n3 1\n"},
        {"negative entry", "\n.V 1,x\n-1\n3 1\n"},
        {"zero versions", "\n.V 1,x\n0 0\n"},
        {"huge count", "\n.V 1,x\n1\n2 99999999999999999999\n"},
        {"long last line", "\n" + std::string(5000, '7') + "\n"},
        {"too short", "\n\n"},
        {"letter as line end", "a.V 1a1a2 1a"},
    };
    // A good read first leaves an entry in `table`, so the first damaged case also shows that a
    // failed read empties the table it was given.
    std::string path = MakeArchive("p/", "a.c", {".V 1,x"});
    int eol = 0;
    DeltaPositionTable table;
    ASSERT_EQ(ReadArchiveTable(path, &eol, &table), 0);
    for (const Case& c : cases) {
        dir_.Write("server/p/nxdelta/a.c", c.bytes);
        editor_->commands.clear();
        EXPECT_LT(ReadArchiveTable(path, &eol, &table), 0) << c.what;
        EXPECT_TRUE(table.entries.empty()) << c.what;
    }
    // The same bytes with their final line end are accepted, so the first case above failed for
    // the lack of that one byte.
    dir_.Write("server/p/nxdelta/a.c", good);
    EXPECT_EQ(ReadArchiveTable(path, &eol, &table), 0);
    EXPECT_EQ(table.entries, (std::vector<int64_t>{1, 27}));
}

TEST_F(DeltaArchive, LineStepsReadForwardsAndBackwards) {
    // Byte offsets used below: "first" is 1 to 5, "second line" 7 to 17, the empty line's own line
    // end is 19, "last" is 20 to 23, and the final line end at 24 makes 25 bytes.
    const std::string path = dir_.Write("lines", "\nfirst\nsecond line\n\nlast\n");
    int error = 0;
    FileStream* s = StreamOpenBuffered(path.c_str(), "rb", &error, 8);
    ASSERT_NE(s, nullptr);
    char line[64];
    int status = -1;
    // Inside a line, on its first byte, or on the line end before it.
    for (const int64_t at : {int64_t{3}, int64_t{1}, int64_t{0}}) {
        StreamSeek(s, at, 0);
        EXPECT_EQ(MyGetLine(s, line, &status, sizeof line, '\n'), 5);
        EXPECT_STREQ(line, "first");
        EXPECT_EQ(status, 0);
        // The position is left on the first byte of the next line, past the line end at 6, so that
        // calls can follow one another without a seek.
        EXPECT_EQ(StreamTell(s), 7);
    }
    // A buffer of 6 takes five characters and the terminating zero. The result is still the full
    // length of 11, so a caller can tell how much was cut off.
    EXPECT_EQ(MyGetLine(s, line, &status, 6, '\n'), 11);  // longer than the buffer
    EXPECT_EQ(status, 2);
    EXPECT_STREQ(line, "secon");
    ASSERT_EQ(MyBottom(s), 0);
    EXPECT_EQ(MyGetLine(s, line, &status, sizeof line, '\n'), 0);
    EXPECT_EQ(status, 1);  // nothing after the end
    // From the end, up over the last line end: the last line; up once more: the empty line.
    ASSERT_EQ(MyBottom(s), 0);
    // The step up passes the line end at 24 and stops one byte before it, at 23, inside the line
    // to be read.
    ASSERT_EQ(MyUp(s, '\n'), 0);
    EXPECT_EQ(StreamTell(s), 23);
    EXPECT_EQ(MyGetLine(s, line, &status, sizeof line, '\n'), 4);
    EXPECT_STREQ(line, "last");
    ASSERT_EQ(MyBottom(s), 0);
    ASSERT_EQ(MyUp(s, '\n'), 0);
    // From 23 the nearest line end backwards is at 19, so the step stops at 18. That is the line
    // end in front of the empty line, and reading from there gives the empty line with status 0,
    // not the status 1 of the end of the file.
    ASSERT_EQ(MyUp(s, '\n'), 0);
    EXPECT_EQ(StreamTell(s), 18);
    EXPECT_EQ(MyGetLine(s, line, &status, sizeof line, '\n'), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(StreamTell(s), 20);
    // Back to the start of the line the position is in.
    StreamSeek(s, 23, 0);
    ASSERT_EQ(SkipBackToChar(s, '\n'), 0);
    EXPECT_EQ(StreamTell(s), 20);
    StreamClose(s);
}

TEST(CommentRecords, LinesBecomeOneRecordEachWholeAndNeverHoldTheLineEnd) {
    // Blank lines between texts stay, as one blank each (an empty record would end the
    // comment for the history listing); blank lines around the text go.
    EXPECT_EQ(CommentRecords("\nfirst\n\n\nsecond\n\n", '\n', nullptr), ".N first\n.N  \n.N  \n.N second\n");
    // The text is split at line feeds whichever line end the archive uses. A carriage return in
    // front of one stays in the record when records end in a line feed, and goes when they end in
    // a carriage return, where it would cut the record in two.
    EXPECT_EQ(CommentRecords("with cr\r\nnext", '\n', nullptr), ".N with cr\r\n.N next\n");
    EXPECT_EQ(CommentRecords("with cr\r\nnext", '\r', nullptr), ".N with cr\r.N next\r");
    EXPECT_EQ(CommentRecords(std::string(1500, 'c'), '\n', nullptr), ".N " + std::string(1500, 'c') + "\n");
    EXPECT_EQ(CommentRecords("", '\n', nullptr), "");
    std::vector<std::string> lines;
    EXPECT_FALSE(CommentFileLines("@/no/such/file", &lines));
    // When the file behind the @ cannot be read, the text itself, @ included, becomes the comment.
    EXPECT_EQ(CommentRecords("@/no/such/file", '\n', nullptr), ".N @/no/such/file\n");
}

TEST_F(DeltaArchive, ACommentFileGivesItsLines) {
    const std::string path = dir_.Write("comment.txt", "one\r\ntwo\n\nthree");
    std::vector<std::string> lines;
    ASSERT_TRUE(CommentFileLines("@" + path, &lines));
    // The carriage return before a line feed is dropped, and the last line counts although no line
    // end follows it.
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "", "three"}));
    // The lines handed in supply the records. An empty one gives ".N " with nothing after the
    // blank, where a blank line in plain text gets a second blank.
    EXPECT_EQ(CommentRecords("@" + path, '\n', &lines), ".N one\n.N two\n.N \n.N three\n");
}

}  // namespace
}  // namespace nxvcs
