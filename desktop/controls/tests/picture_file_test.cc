// Reading bitmap files into the stored picture image that picture entries keep.
#include "desktop/controls/pictures/picture_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/error_codes.h"
#include "common/suballoc.h"
#include "common/tests/temp_dir.h"
#include "desktop/controls/tests/bitmap_files.h"

namespace desktop {

namespace {

// Result of one load, with the image copied out of the pool block so that tests need not free
// anything. The image stays empty when no block came back.
struct Loaded {
    int32_t rc = 0;
    std::vector<uint8_t> image;
};

Loaded Load(const std::string& path) {
    Loaded out;
    uint8_t* block = nullptr;
    int32_t length = 0;
    out.rc = LoadBitmapFileImage(path.c_str(), &block, &length);
    // The length is used only when there is a block to go with it; a failed load leaves the image
    // empty.
    if (block != nullptr) out.image.assign(block, block + length);
    PoolFree(block);
    return out;
}

// Two rows of three one-byte indexes, each row filled up to 4 bytes, behind a table of two colors.
BitmapDescription Small() {
    BitmapDescription s;
    s.width = 3;
    s.height = 2;
    s.colors_used = 2;
    s.table = {0x000000, 0xFFFFFF};
    s.bits = {0, 1, 0, 0, 1, 0, 1, 0};
    s.x_pels_per_metre = 3780;
    return s;
}

TEST(PictureFile, ABitmapFileBecomesItsHeaderTableAndBitsBehindTheFormatWord) {
    TempDir dir;
    const std::vector<uint8_t> file = MakeBitmapFile(Small());
    const Loaded loaded = Load(dir.Write("small.bmp", AsString(file)));
    ASSERT_EQ(loaded.rc, 0);
    // The 14-byte file header goes and the 4-byte format word comes in front, which makes 10 bytes
    // less.
    ASSERT_EQ(loaded.image.size(), file.size() - 10);
    EXPECT_EQ(std::vector<uint8_t>(loaded.image.begin(), loaded.image.begin() + 4),
              (std::vector<uint8_t>{1, 0, 0, 0}));
    // Behind the format word, everything after the file header is kept byte for byte.
    EXPECT_TRUE(std::equal(loaded.image.begin() + 4, loaded.image.end(), file.begin() + 14));
}

TEST(PictureFile, A64ByteHeaderLoadsLikeTheSamePictureWithA40ByteOne) {
    TempDir dir;
    BitmapDescription s = Small();
    const Loaded forty = Load(dir.Write("forty.bmp", AsString(MakeBitmapFile(s))));
    s.header_size = 64;
    const std::vector<uint8_t> file = MakeBitmapFile(s);
    const Loaded sixty_four = Load(dir.Write("sixty-four.bmp", AsString(file)));
    ASSERT_EQ(sixty_four.rc, 0);
    // The header is cut from 64 to 40 bytes, which saves 24 on top of the usual 10. The result
    // equals the image of the 40-byte file, so later code meets one header size for both.
    EXPECT_EQ(sixty_four.image.size(), file.size() - 34);
    EXPECT_EQ(sixty_four.image, forty.image);
}

TEST(PictureFile, RefusesWhatIsNoUsableBitmapFile) {
    TempDir dir;
    EXPECT_EQ(Load(dir.Write("p.xpm", "/* XPM */\nstatic char *p[] = {};\n")).rc,
              kErrUnsupportedGraphicsFormat);
    EXPECT_EQ(Load(dir.Write("empty.bmp", "")).rc, kErrInvalidBitmapFile);
    std::vector<uint8_t> cut = MakeBitmapFile(Small());
    // One missing byte at the end is enough for a refusal.
    cut.pop_back();
    EXPECT_EQ(Load(dir.Write("cut.bmp", AsString(cut))).rc, kErrInvalidBitmapFile);
    EXPECT_EQ(Load(dir.File("missing.bmp")).rc, kErrFileNotFound);
    EXPECT_LT(Load(dir.path()).rc, 0) << "a directory";
}

TEST(PictureFile, ReadsTheWholeFileBehindTheSpareBytes) {
    TempDir dir;
    const std::string path = dir.Write("data", "abcdef");
    uint8_t* block = nullptr;
    int32_t total = 0;
    ASSERT_EQ(ReadFileWithPrefix(path.c_str(), 3, &block, &total), 0);
    // Three spare bytes and six from the file; the total counts both.
    EXPECT_EQ(total, 9);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block) + 3, 6), "abcdef");
    PoolFree(block);
    EXPECT_EQ(ReadFileWithPrefix(dir.File("none").c_str(), 3, &block, &total), kErrFileNotFound);
    // The pointer still held the freed block before this call, so a failing read must reset it to
    // null, or a caller that frees it on every path would free it twice.
    EXPECT_EQ(block, nullptr);
}

}  // namespace

}  // namespace desktop
