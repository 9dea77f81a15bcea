// Telling picture data apart and checking that a bitmap file's offsets and sizes add up.
#include "desktop/controls/pictures/bitmap_file_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/error_codes.h"
#include "desktop/controls/tests/bitmap_files.h"

namespace desktop {

namespace {

// Builds bitmap files in memory and compares the classifier's verdict, the computed layout and the
// converted header with worked expectations. A BitmapDescription is altered field by field,
// MakeBitmapFile turns it into bytes, and Classify judges them. Since MakeBitmapFile places the
// bits behind the table actually supplied, a header that promises another table size gives a
// contradictory file without any byte edited by hand.
std::vector<uint32_t> Grey(int n) {
    return std::vector<uint32_t>(size_t(n), 0x808080);
}

// The result is a picture kind or an error code in the same integer, so one expected value serves
// both accepted and refused files.
int32_t Classify(const std::vector<uint8_t>& file) {
    return ClassifyPictureData(file.data(), int64_t(file.size()));
}

// An uncompressed 8-bit picture, w x h, with the full table.
BitmapDescription EightBit(int32_t w = 3, int32_t h = 2) {
    BitmapDescription s;
    s.width = w;
    s.height = h;
    s.table = Grey(256);
    // Rows are padded to 4 bytes: width 3 gives (3 + 3) / 4 * 4 = 4, so two rows take 8.
    s.bits.assign(size_t((w + 3) / 4 * 4 * h), 1);
    return s;
}

struct Case {
    const char* what;
    BitmapDescription bitmap;
    int32_t kind;
};

TEST(BitmapFileFormat, ClassifiesByHeaderAndChecksOffsetsAndSizes) {
    // push_back copies the description, so changing s afterwards leaves the stored cases as they
    // were.
    std::vector<Case> cases;
    cases.push_back({"8 bits, full table", EightBit(), kPictureBitmap40});
    {
        BitmapDescription s = EightBit();
        s.colors_used = 16;
        s.table = Grey(16);
        cases.push_back({"8 bits, 16 colours used, 16 entries", s, kPictureBitmap40});
        // The header still counts 16 colours, which puts the bits at 14 + 40 + 64 = 118, while the
        // 256 entries written move the offset to 1078.
        s.table = Grey(256);
        cases.push_back({"8 bits, 16 colours used, 256 entries", s, kErrInvalidBitmapFile});
    }
    {
        BitmapDescription s;
        s.bit_count = 24;
        s.width = 3;
        s.bits.assign(12 * 2, 7);
        cases.push_back({"24 bits", s, kPictureBitmap40});
        s.colors_used = 2;
        s.table = Grey(2);
        cases.push_back({"24 bits with a counted table", s, kErrInvalidBitmapFile});
    }
    {
        BitmapDescription s;
        s.compression = 2;
        s.bit_count = 4;
        s.table = Grey(16);
        // Two pixels of index 1, end of row, two of index 2, end of picture: 8 bytes. Width and
        // height do not give this length, so image_size has to state it.
        s.bits = {2, 0x11, 0, 0, 2, 0x22, 0, 1};
        s.image_size = uint32_t(s.bits.size());
        cases.push_back({"run-length 4 bits", s, kPictureBitmap40});
        s.image_size = 0;
        cases.push_back({"run-length of image size 0", s, kErrInvalidBitmapFile});
        s.image_size = 8;
        s.colors_used = 4;
        s.table = Grey(4);
        cases.push_back({"run-length with a short table", s, kErrInvalidBitmapFile});
        s.bit_count = 24;
        cases.push_back({"run-length of 24 bits", s, kErrUnsupportedGraphicsFormat});
    }
    {
        BitmapDescription s;
        s.compression = 3;
        s.bit_count = 16;
        s.width = 3;
        s.table = {0xF800, 0x07E0, 0x001F};
        s.bits.assign(8 * 2, 0);
        cases.push_back({"16 bits under masks", s, kPictureBitmap40});
        s.bit_count = 8;
        cases.push_back({"8 bits under masks", s, kErrUnsupportedGraphicsFormat});
    }
    {
        BitmapDescription s = EightBit();
        s.compression = 4;
        cases.push_back({"compression 4", s, kErrUnsupportedGraphicsFormat});
        // Starting again from EightBit() leaves one deviation per case, to which the expected code
        // can be put down.
        s = EightBit();
        s.bit_count = 2;
        cases.push_back({"2 bits", s, kErrUnsupportedGraphicsFormat});
        s = EightBit();
        s.planes = 2;
        cases.push_back({"2 planes", s, kErrUnsupportedGraphicsFormat});
        s = EightBit();
        s.header_size = 20;
        cases.push_back({"header of 20 bytes", s, kErrUnsupportedGraphicsFormat});
        s = EightBit();
        s.header_size = 64;
        cases.push_back({"header of 64 bytes", s, kPictureBitmap64});
        s = EightBit();
        s.bits.pop_back();
        cases.push_back({"a byte short", s, kErrInvalidBitmapFile});
        s = EightBit();
        s.bits_offset = 14 + 40 + 1024 + 4;
        cases.push_back({"bits offset too far", s, kErrInvalidBitmapFile});
        s = EightBit();
        s.height = -2;
        cases.push_back({"negative height", s, kErrInvalidBitmapFile});
    }
    {
        // A negative width makes a negative image size, which the negative remainder of bits
        // starting past the end would match.
        BitmapDescription s = EightBit();
        s.width = -7;
        s.height = 1;
        s.colors_used = 2;
        s.table = {};
        s.bits = {};
        s.bits_offset = 14 + 40 + 8;
        std::vector<uint8_t> file = MakeBitmapFile(s);
        // MakeBitmapFile gives 54 bytes here and the resize makes them 58, but the bits offset
        // says 62, so 58 - 62 = -4 bytes remain for the bits.
        file.resize(14 + 40 + 4, 0);
        EXPECT_EQ(Classify(file), kErrInvalidBitmapFile) << "bits past the end";
    }
    {
        // The 12-byte header is accepted without any check of what follows.
        BitmapDescription s;
        s.header_size = 12;
        s.bit_count = 77;
        // The two headers take 14 + 12 = 26 bytes, so 28 bytes of bits bring the file to 54.
        s.bits.assign(54 - 26, 0);
        cases.push_back({"12-byte header, 54 bytes", s, kPictureBitmap12});
        s.bits.pop_back();
        cases.push_back({"12-byte header, 53 bytes", s, kErrInvalidBitmapFile});
    }
    for (const Case& c : cases) EXPECT_EQ(Classify(MakeBitmapFile(c.bitmap)), c.kind) << c.what;
}

TEST(BitmapFileFormat, RecognisesXpmTextAndRefusesOtherData) {
    const std::string xpm = "/* XPM */\nstatic char *p[] = {\"1 1 1 1\", \"a c #000000\", \"a\"};\n";
    // Length 9 covers just the opening comment, so that alone must decide.
    EXPECT_EQ(ClassifyPictureData(reinterpret_cast<const uint8_t*>(xpm.data()), 9), kPictureXpm);
    EXPECT_EQ(ClassifyPictureData(reinterpret_cast<const uint8_t*>("GIF89a"), 6),
              kErrInvalidBitmapFile);
    EXPECT_EQ(ClassifyPictureData(reinterpret_cast<const uint8_t*>("B"), 1), kErrInvalidBitmapFile);
    EXPECT_EQ(ClassifyPictureData(nullptr, 0), kErrInvalidBitmapFile);
}

TEST(BitmapFileFormat, TheLayoutFollowsTheRowRulesOfEachBitCount) {
    struct Stride {
        uint16_t bits;
        int32_t width;
        int64_t words;
    };
    // A row's bits are rounded up to 32-bit words: 33 pixels of 1 bit need 2 words, 5 pixels of 24
    // bits are 120 bits and need 4.
    const Stride strides[] = {{1, 1, 1},  {1, 32, 1}, {1, 33, 2},  {4, 8, 1},  {4, 9, 2},
                              {8, 4, 1},  {8, 5, 2},  {24, 1, 1},  {24, 4, 3}, {24, 5, 4}};
    for (const Stride& s : strides) {
        BitmapDescription bitmap;
        bitmap.bit_count = s.bits;
        bitmap.width = s.width;
        bitmap.height = 3;
        const std::vector<uint8_t> file = MakeBitmapFile(bitmap);
        BitmapLayout layout;
        ASSERT_EQ(ComputeBitmapLayout(file.data() + 14, &layout), 0);
        EXPECT_EQ(layout.row_words, s.words) << s.bits << " bits, width " << s.width;
        EXPECT_EQ(layout.image_bytes, s.words * 4 * 3);
        // With a colour count of 0 the table is taken as full, 4 << 8 = 1024 bytes at 8 bits, and
        // as absent at 24.
        EXPECT_EQ(layout.header_and_table, 40 + (s.bits == 24 ? 0 : 4 << s.bits));
    }
}

TEST(BitmapFileFormat, A64ByteHeaderBecomesA40ByteOne) {
    BitmapDescription s = EightBit(5, 3);
    s.colors_used = 3;
    s.table = {0x112233, 0x445566, 0x778899};
    // Indexes 0 to 2 stay inside the three-entry table, and their changing values would reveal
    // bits moved by one byte.
    for (size_t i = 0; i < s.bits.size(); ++i) s.bits[i] = uint8_t(i % 3);
    const std::vector<uint8_t> forty = MakeBitmapFile(s);
    s.header_size = 64;
    std::vector<uint8_t> sixty_four = MakeBitmapFile(s);
    ASSERT_EQ(Classify(sixty_four), kPictureBitmap64);
    int32_t length = int32_t(sixty_four.size());
    // The conversion works in place and lowers the length, here from 114 to 90, so the vector is
    // cut before comparing. Equality of the whole files also covers the size and offset fields of
    // the file header.
    ConvertBitmapHeader64To40(sixty_four.data(), &length);
    sixty_four.resize(size_t(length));
    EXPECT_EQ(sixty_four, forty);
    EXPECT_EQ(Classify(sixty_four), kPictureBitmap40);
}

}  // namespace

}  // namespace desktop
