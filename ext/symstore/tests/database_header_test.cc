// The header of block 0: the exact bytes of a new file, validation of damaged headers, and the
// cut texts.
#include "ext/symstore/database/database_header.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/error_codes.h"
#include "ext/symstore/le_bytes.h"

using namespace ::common;
using namespace ::platform;

namespace symstore {
namespace {

// The expected block 0 as offset -> bytes runs over a zero background.
struct ByteRun {
    int32_t offset;
    std::vector<uint8_t> bytes;
};

// Each byte not named by a run is expected to be zero, so the comparison also catches stray writes
// into unused parts of the block.
std::vector<uint8_t> Golden(int32_t size, const std::vector<ByteRun>& runs) {
    std::vector<uint8_t> block(static_cast<size_t>(size), 0);
    for (const ByteRun& run : runs)
        std::copy(run.bytes.begin(), run.bytes.end(), block.begin() + run.offset);
    return block;
}

// The value -1 in four bytes, which stands for no position.
const std::vector<uint8_t> kNone = {0xFF, 0xFF, 0xFF, 0xFF};

TEST(DatabaseHeader, NewFileBytesAreExact) {
    // These fields do not depend on the block size. Block size, file end and catalog head do, and
    // are added to each copy below.
    std::vector<ByteRun> common = {
        {0, {'N', 'X', 'D', 'B', 0xE8, 0x03}},  // magic, version 1000
        {14, {'T', 'A', 'G', '_', 'D', 'A', 'T', 'A', 'B', 'A', 'S', 'E', '_', '2', '.', '0'}},
        {48, {3, 2}},  // creation parameters B, A
        {308, kNone}, {312, kNone}, {316, kNone}, {324, kNone}, {328, kNone},
    };
    // 512: no room for a catalog block behind the header.
    std::vector<ByteRun> small = common;
    // Numbers are stored low byte first, so 512 appears as 00 02. The two bytes at 6 are the block
    // size and the four at 8 the file end, equal here because the file is one block.
    small.push_back({6, {0x00, 0x02}});
    small.push_back({8, {0x00, 0x02, 0, 0}});
    small.push_back({320, kNone});
    // 768: 256 bytes remain, an empty catalog data block of that size with next -1.
    std::vector<ByteRun> large = common;
    large.push_back({6, {0x00, 0x03}});
    large.push_back({8, {0x00, 0x03, 0, 0}});
    // The catalog head is position 512, right behind the header, where the smaller file has -1.
    large.push_back({320, {0x00, 0x02, 0, 0}});
    // Only the next link is -1. The four bytes after it, 516 to 519, are in no run and so are
    // expected to be zero.
    large.push_back({512, kNone});                   // next
    large.push_back({520, {0x00, 0x01, 0, 0, 0, 0, 0x00, 0x01}});  // size 256, no items, lowest 256

    for (auto [size, runs] : {std::pair{512, small}, std::pair{768, large}}) {
        SCOPED_TRACE(size);
        // The buffer starts filled with 0xCC, so a byte that formatting fails to write shows up as
        // a difference.
        std::vector<uint8_t> block(static_cast<size_t>(size), 0xCC);
        // The parameters are passed as A = 2, B = 3 but stored with B first, at 48, and A at 49.
        FormatNewDatabase(block.data(), "TAG_DATABASE_2.0", size, 2, 3);
        EXPECT_EQ(block, Golden(size, runs));
        HeaderBlock header(block.data());
        EXPECT_EQ(header.Validate(), 0);
    }
}

TEST(DatabaseHeader, DamagedHeadersAreRefused) {
    struct Case {
        const char* what;
        int32_t offset;
        int32_t width;
        int32_t value;
        int expected;
    };
    // Several pairs mark a limit from both sides: 64 tables pass and 65 fail, a directory entry of
    // 32768 passes and 32769 fails. Other values break one rule only. A file end of (1 << 28) +
    // 8192 is still whole blocks, and 32768 is also a multiple of the wrong block size 256.
    const Case cases[] = {
        {"64 tables", 50, 2, 64, 0},
        {"65 tables", 50, 2, 65, kErrDbTooManyTables},
        {"magic", 3, 1, 'C', kErrDbMagic},
        {"parameter A above 4", 49, 1, 5, kErrDbHeaderInvalid},
        {"parameter B above 4", 48, 1, 5, kErrDbHeaderInvalid},
        {"negative file end", 8, 4, -8192, kErrDbHeaderInvalid},
        {"file end not whole blocks", 8, 4, 8192 * 3 + 1, kErrDbHeaderInvalid},
        {"file end past 28-bit positions", 8, 4, (1 << 28) + 8192, kErrDbHeaderInvalid},
        {"block size below 512", 6, 2, 256, kErrDbHeaderInvalid},
        {"directory entry at the file end", 52, 4, 8192 * 4, 0},
        {"directory entry past the file end", 52, 4, 8192 * 4 + 1, kErrDbInvalidSeekPosition},
        {"free head below -1", 308, 4, -2, kErrDbInvalidSeekPosition},
        {"room head past the end", 312, 4, 8192 * 5, kErrDbInvalidSeekPosition},
        {"full head past the end", 316, 4, 8192 * 5, kErrDbInvalidSeekPosition},
        {"first table past the end", 324, 4, 8192 * 5, kErrDbInvalidSeekPosition},
        {"last table past the end", 328, 4, 8192 * 5, kErrDbInvalidSeekPosition},
        {"catalog head is not checked", 320, 4, 8192 * 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The header is formatted anew for each case, so no damage carries over to the next.
        std::vector<uint8_t> block(8192);
        FormatNewDatabase(block.data(), "T", 8192, 0, 0);
        // A file end of four blocks, 32768, leaves room for positions both inside and outside the
        // file. The value 8192 * 5 = 40960 is then clearly outside.
        PutI32(block.data() + header::kFileEnd, 8192 * 4);
        // One table makes the first directory entry, at offset 52, count as used, so that the
        // cases which change it are checked.
        PutU16(block.data() + header::kTableCount, 1);
        // The width must match the field, since a wider write would also change its neighbour and
        // could bring up another error.
        if (c.width == 1) block[c.offset] = static_cast<uint8_t>(c.value);
        if (c.width == 2) PutU16(block.data() + c.offset, static_cast<uint16_t>(c.value));
        if (c.width == 4) PutI32(block.data() + c.offset, c.value);
        HeaderBlock header(block.data());
        EXPECT_EQ(header.Validate(), c.expected);
    }
}

TEST(DatabaseHeader, TextsAreCutAndTerminated) {
    // The type name keeps its first 32 characters, and the byte behind them is a zero.
    HeaderBlock header("A_TYPE_NAME_THAT_IS_LONGER_THAN_THIRTY_TWO", 8192, 0, 0);
    EXPECT_EQ(header.ApplicationType(), "A_TYPE_NAME_THAT_IS_LONGER_THAN_");
    EXPECT_EQ(header.ConstData()[header::kAppTypeEnd], 0);
    std::string comment(120, 'c');
    // Of the 120 characters 96 are kept, again followed by a zero.
    header.SetComment(comment);
    EXPECT_EQ(header.Comment(), std::string(96, 'c'));
    EXPECT_EQ(header.ConstData()[header::kCommentEnd], 0);
    header.SetComment("short");
    EXPECT_EQ(header.Comment(), "short");
    // The new text ends with its zero at offset 5. Offset 6 held a 'c' of the longer comment
    // before, so a zero there shows that the old text is cleared and not just cut off.
    EXPECT_EQ(header.ConstData()[header::kComment + 6], 0);
    header.SetApplicationType({});
    EXPECT_EQ(header.ApplicationType(), "");
    // Setting the texts must not spill into the number fields of the same block.
    EXPECT_EQ(header.Version(), 1000);
    EXPECT_EQ(header.BlockSize(), 8192);
}

}  // namespace
}  // namespace symstore
