/*
 * Checks how a save's option words are parsed over defaults taken from the buffer, and how runs of
 * blanks are packed into tabs. The option tests build defaults from a record length, two line-end
 * bytes and a binary flag, then let the parser change them in place, so an expected value is the
 * default plus what the words altered. The tab test calls the packing routine directly and shares
 * no state with the others.
 */
#include "engine/editing/saving/save_options.h"

#include <gtest/gtest.h>

#include <string>

#include "common/error_codes.h"
#include "engine/editing/saving/compress_tabs.h"

namespace engine {

namespace {

// Rows fill these fields by position, so a new field must go at the end or every row shifts. Rows
// that expect an error stop after rc and leave the rest zero or null.
struct OptionCase {
    const char* text;
    int32_t record_length;
    int32_t rc;
    uint32_t bits;
    BackupMode mode;
    const char* name;
    bool translate, pair, given;
    uint8_t out_first, out_last;
};

constexpr uint32_t A = kSaveAbsolute;
constexpr BackupMode kTree = BackupMode::kMirroredTree;

// Letters of a word act in order and in either case. After "d" a second letter picks the backup
// mode instead of setting the name-only bit: "+d" changes bits, "+db" changes only the mode. One
// bad letter fails the whole parse, as "+zx" does although "+z" is valid.
TEST(SaveOptions, WordsTurnIntoBitsModesAndLineEnds) {
    const OptionCase cases[] = {
        {"", 0, 0, A, kTree, "", false, true, true, 13, 10},
        {"+o -a", 0, 0, kSaveNoBackup, kTree, "", false, true, true, 13, 10},
        {"+EST out.c", 0, 0, A | kSaveExpandTabs | kSaveStripBlanks | kSaveCompressTabs, kTree,
         "out.c", false, true, true, 13, 10},
        {"a.c b.c", 0, 0, A, kTree, "b.c", false, true, true, 13, 10},  // the last name wins
        {"+ -", 0, 0, A, kTree, "", false, true, true, 13, 10},
        {"+nu", 0, 0, A, kTree, "", false, true, true, 13, 10},
        {"+b", 0, 0, A | kSaveBinary, kTree, "", false, true, true, 13, 10},
        {"-b", 80, 0, A | kSaveBinary, kTree, "", false, true, true, 13, 10},  // records stay binary
        {"+d", 0, 0, A | kSaveNameOnlyBackup, kTree, "", false, true, true, 13, 10},
        {"+db", 0, 0, A, BackupMode::kBakFile, "", false, true, true, 13, 10},
        {"+dk", 0, 0, A, BackupMode::kSubfolder, "", false, true, true, 13, 10},
        {"+de", 0, 0, A | kSaveExpandTabs, kTree, "", false, true, true, 13, 10},
        {"+z", 0, 0, A | kSaveAddCtrlZ, kTree, "", false, true, true, 13, 10},
        {"+zr", 0, 0, A | kSaveNoCtrlZ, kTree, "", false, true, true, 13, 10},
        {"+gl", 0, 0, A | kSaveResetOldNumbers | kSaveClearMarks, kTree, "", false, true, true,
         13, 10},
        {"+fu", 0, 0, A, kTree, "", true, false, true, 10, 10},
        {"+FM", 0, 0, A, kTree, "", true, false, true, 13, 13},
        {"+fd", 0, 0, A, kTree, "", true, true, true, 13, 10},
        {"+fr", 0, 0, A, kTree, "", true, false, false, 13, 10},
        {"+fr", 80, 0, A | kSaveBinary, kTree, "", false, false, false, 13, 10},
        {"+f30", 0, 0, A, kTree, "", true, false, true, 30, 30},
        {"+sfu", 0, 0, A, kTree, "", true, false, true, 10, 10},  // F drops the S before it
        {"+fus", 0, 0, A | kSaveStripBlanks, kTree, "", true, false, true, 10, 10},
        {"+c", 0, kErrInvalidOption},
        {"+zx", 0, kErrInvalidOption},
        {"+fx", 0, kErrInvalidOption},
        {"+f", 0, kErrInvalidOption},
        {"+f999", 0, kErrInvalidOption},
        {"-y", 0, kErrInvalidOption},
    };
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Built anew for each row, because the parser edits the options in place and one row's
        // bits would leak into the next.
        SaveOptions o = DefaultSaveOptions(c.record_length, 13, 10, false);
        ASSERT_EQ(ParseSaveOptions(c.text, c.record_length, &o), c.rc);
        if (c.rc != 0) continue;
        EXPECT_EQ(o.bits, c.bits);
        EXPECT_EQ(o.backup_mode, c.mode);
        EXPECT_EQ(o.name, c.name);
        EXPECT_EQ(o.translate, c.translate);
        // A record length turns pair and given off by default, so the "-b" row with length 80,
        // which lists both as true, would fail here without this condition.
        if (c.record_length == 0) {
            EXPECT_EQ(o.pair, c.pair);
            EXPECT_EQ(o.given, c.given);
        }
        EXPECT_EQ(o.out_first, c.out_first);
        EXPECT_EQ(o.out_last, c.out_last);
    }
}

TEST(SaveOptions, DefaultsFollowTheBuffer) {
    SaveOptions records = DefaultSaveOptions(80, 13, 10, false);
    EXPECT_EQ(records.bits, A | kSaveBinary);
    EXPECT_FALSE(records.pair);
    EXPECT_FALSE(records.given);
    SaveOptions lf = DefaultSaveOptions(0, 10, 10, false);
    EXPECT_FALSE(lf.pair);
    EXPECT_TRUE(lf.given);
    SaveOptions binary = DefaultSaveOptions(0, 13, 10, true);
    EXPECT_EQ(binary.bits, A | kSaveBinary);
    ASSERT_EQ(ParseSaveOptions("-b", 0, &binary), 0);  // a binary load may be converted
    EXPECT_EQ(binary.bits, A);
}

// Groups are counted from the start of the input: in "ab      cd      ef" bytes 0 to 7 become "ab"
// and a tab, then bytes 8 to 15 become "cd" and a tab. Once a group holds a quote, everything
// after it is copied too.
TEST(CompressTabs, GroupsOfEightBecomeTabsOutsideQuotes) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"a       b", "a\tb"},
        {"        x", "\tx"},
        {"abcdefg x", "abcdefg x"},  // one trailing blank is kept
        {"ab      cd      ef", "ab\tcd\tef"},
        {"a       ", "a       "},  // the last 8 bytes stay as they are
        {"x = \"      \"      y", "x = \"      \"      y"},  // a quote stops compression
        {"ab      c'      d       e", "ab\tc'      d       e"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        // Room equal to the input is enough, since a group is either copied or shortened; the
        // returned length then trims the unused tail.
        std::string out(c.in.size(), '\0');
        const int64_t n = CompressTabs(reinterpret_cast<uint8_t*>(out.data()),
                                       reinterpret_cast<const uint8_t*>(c.in.data()),
                                       int64_t(c.in.size()));
        out.resize(size_t(n));
        EXPECT_EQ(out, c.out);
    }
}

}  // namespace

}  // namespace engine
