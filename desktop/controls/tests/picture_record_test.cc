// Pictures made into window-system bitmaps: every accepted pixel format decodes to the same
// picture, light grey takes the button color, resolutions convert, and data that does not hold
// what its header says is refused without reading past it.
#include "desktop/controls/pictures/picture_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/error_codes.h"
#include "desktop/controls/tests/bitmap_files.h"
#include "winsys/base/constants.h"
#include "winsys/base/surface.h"
#include "winsys/core/input.h"
#include "winsys/testing/png_io.h"
#include "winsys/core/window.h"
#include "winsys/session_start.h"
#include "winsys/testing/input_testing.h"

namespace desktop {

namespace {

// Each channel is either 0 or full. Such values survive the trip through 5 or 6 bits per channel,
// so the 16-bit format can be compared exactly with the others.
const std::vector<uint32_t> kColors = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

// 5 x 3 (odd, so rows need padding): index (x + 2y) mod 4, or mod 2 for a two-color table.
IndexPicture Pattern(int colors) {
    // With four colors the rows read 0 1 2 3 0, then 2 3 0 1 2, then 0 1 2 3 0. The middle row
    // differs from its neighbours, so a slip in the row padding shows up.
    IndexPicture p{5, 3, {}};
    for (int32_t y = 0; y < p.height; ++y)
        for (int32_t x = 0; x < p.width; ++x) p.indexes.push_back(uint8_t((x + 2 * y) % colors));
    return p;
}

class PictureRecordTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(winsys::Initialize({})); }
    void TearDown() override { winsys::Terminate(); }

    // Creates the picture from a whole file image (type 2) and again from its stored form
    // (type 1); both must give the same pixels, which are returned top row first.
    std::vector<uint32_t> Pixels(const std::vector<uint8_t>& file, PictureRecord** kept = nullptr) {
        PictureRecord* from_file = nullptr;
        PictureRecord* from_info = nullptr;
        EXPECT_EQ(CreatePictureFromBitmap(file.data(), int64_t(file.size()), kPictureFromFileImage,
                                          &from_file),
                  0);
        // The stored form is the same data without the 14-byte file header, so one file serves
        // both calls.
        EXPECT_EQ(CreatePictureFromBitmap(file.data() + 14, int64_t(file.size()) - 14,
                                          kPictureFromInfoHeader, &from_info),
                  0);
        std::vector<uint32_t> out, again;
        // Stops before a null picture is read; the empty result then fails the caller's comparison
        // as well.
        if (from_file == nullptr || from_info == nullptr) return out;
        const winsys::Surface* a = winsys::BitmapSurface(from_file->bitmap);
        const winsys::Surface* b = winsys::BitmapSurface(from_info->bitmap);
        for (int32_t y = 0; y < a->Height(); ++y)
            for (int32_t x = 0; x < a->Width(); ++x) {
                // Only the three color bytes are compared; the top byte of a surface pixel is
                // masked off.
                out.push_back(a->Row(y)[x] & 0xFFFFFF);
                again.push_back(b->Row(y)[x] & 0xFFFFFF);
            }
        EXPECT_EQ(out, again);
        if (kept != nullptr) {
            *kept = from_file;
        } else {
            // Without kept the picture is freed here. With it the caller takes over the picture
            // and has to free it.
            FreePicture(from_file);
        }
        FreePicture(from_info);
        return out;
    }
};

std::vector<uint32_t> Expected(const IndexPicture& p, const std::vector<uint32_t>& palette) {
    std::vector<uint32_t> out;
    for (uint8_t index : p.indexes) out.push_back(palette[index]);
    return out;
}

// Collects one description per format, all drawn from the same index patterns, then decodes each
// and compares it with the pattern looked up in kColors. Adding a format only takes another entry
// in the list.
TEST_F(PictureRecordTest, EveryPixelFormatGivesTheSamePicture) {
    const IndexPicture four = Pattern(4);
    const IndexPicture two = Pattern(2);
    struct Format {
        const char* what;
        BitmapDescription bitmap;
        const IndexPicture* picture;
    };
    std::vector<Format> formats;
    auto indexed = [&](const char* what, uint16_t bits, const IndexPicture& p, int entries) {
        BitmapDescription s;
        s.width = p.width;
        s.height = p.height;
        s.bit_count = bits;
        s.colors_used = uint32_t(entries);
        s.table.assign(kColors.begin(), kColors.begin() + entries);
        s.bits = PackRows(p, bits);
        // Stores the address of the pattern, so the patterns are passed by reference and must
        // outlive the list.
        formats.push_back({what, s, &p});
    };
    indexed("1 bit", 1, two, 2);
    indexed("4 bits", 4, four, 4);
    indexed("8 bits", 8, four, 4);
    {
        BitmapDescription s;
        s.width = 5;
        s.height = 3;
        s.bit_count = 24;
        s.bits = PackDirect(four, kColors, 24);
        formats.push_back({"24 bits", s, &four});
        // Compression 3 means that channel masks stand where the color table would be: here 5 bits
        // of red, 6 of green and 5 of blue. The 32-bit case below reuses the description and
        // changes only depth, masks and bits.
        s.compression = 3;
        s.bit_count = 16;
        s.table = {0xF800, 0x07E0, 0x001F};
        s.bits = PackDirect(four, kColors, 16);
        formats.push_back({"16 bits under masks", s, &four});
        s.bit_count = 32;
        s.table = {0xFF0000, 0x00FF00, 0x0000FF};
        s.bits = PackDirect(four, kColors, 32);
        formats.push_back({"32 bits under masks", s, &four});
    }
    for (uint16_t bits : {uint16_t(4), uint16_t(8)}) {
        BitmapDescription s;
        s.width = 5;
        s.height = 3;
        s.bit_count = bits;
        // The run-length code depends on the depth: 1 for 8 bits, 2 for 4 bits.
        s.compression = bits == 8 ? 1 : 2;
        s.table = kColors;
        // No color count is set here, so the table has to be full: 16 entries for 4 bits and 256
        // for 8.
        s.table.resize(size_t(1) << bits, 0);
        s.bits = PackRunLength(four, bits);
        // Run-length data has no size that follows from width and height, so the header has to
        // state it.
        s.image_size = uint32_t(s.bits.size());
        formats.push_back({bits == 8 ? "run-length 8 bits" : "run-length 4 bits", s, &four});
    }
    {
        BitmapDescription s;
        s.header_size = 12;
        s.width = 5;
        s.height = 3;
        s.bit_count = 8;
        s.table = kColors;
        // The 12-byte header has no field for a color count, so an 8-bit picture needs all 256
        // entries.
        s.table.resize(256, 0);
        s.bits = PackRows(four, 8);
        formats.push_back({"12-byte header, 8 bits", s, &four});
    }
    for (const Format& f : formats) {
        EXPECT_EQ(Pixels(MakeBitmapFile(f.bitmap)), Expected(*f.picture, kColors)) << f.what;
    }
}

TEST_F(PictureRecordTest, LightGreyTakesTheButtonColorWithoutChangingTheData) {
    winsys::SetSysColor(winsys::SYSCLR_BUTTONMIDDLE, 0x336699);
    BitmapDescription s;
    s.width = 3;
    s.height = 1;
    s.colors_used = 3;
    // The second entry is one step away from light grey and has to stay as it is: only the exact
    // value is replaced.
    s.table = {0xC0C0C0, 0xC1C0C0, 0x000000};
    s.bits = {0, 1, 2, 0};
    const std::vector<uint8_t> file = MakeBitmapFile(s);
    const std::vector<uint8_t> before = file;
    // Pixels compares both ways of creating the picture, so the replacement is checked for the
    // stored form too.
    EXPECT_EQ(Pixels(file), (std::vector<uint32_t>{0x336699, 0xC1C0C0, 0x000000}));
    // The caller's bytes must not be altered by the replacement, since the same data may be
    // decoded again after the button color has changed.
    EXPECT_EQ(file, before);

    // The 12-byte header keeps its light grey.
    BitmapDescription core;
    core.header_size = 12;
    core.width = 1;
    core.height = 1;
    core.bit_count = 1;
    core.table = {0xC0C0C0, 0};
    core.bits = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(Pixels(MakeBitmapFile(core)), (std::vector<uint32_t>{0xC0C0C0}));
}

TEST_F(PictureRecordTest, SizeAndResolutionComeFromTheHeader) {
    struct Resolution {
        int32_t x, y;
        int32_t want_x, want_y;
    };
    // Pixels per metre are multiplied by 25.4 and the fraction is dropped: 3780 gives 96012, 2835
    // gives 72009 and 1 gives 25. A zero in x makes both directions fall back to 81280, even
    // though y holds a usable value.
    const Resolution cases[] = {{3780, 2835, 96012, 72009}, {0, 2835, 81280, 81280}, {1, 1, 25, 25}};
    for (const Resolution& r : cases) {
        BitmapDescription s;
        s.width = 3;
        s.height = 2;
        s.bit_count = 24;
        // Three pixels of 3 bytes make 9, padded to 12, for two rows.
        s.bits.assign(24, 0);
        s.x_pels_per_metre = r.x;
        s.y_pels_per_metre = r.y;
        const std::vector<uint8_t> file = MakeBitmapFile(s);
        PictureRecord* p = nullptr;
        ASSERT_EQ(CreatePictureFromBitmap(file.data(), int64_t(file.size()), kPictureFromFileImage, &p), 0);
        EXPECT_EQ(GetPictureWidth(*p), 3);
        EXPECT_EQ(GetPictureHeight(*p), 2);
        EXPECT_EQ(p->x_resolution, r.want_x) << r.x;
        EXPECT_EQ(p->y_resolution, r.want_y) << r.y;
        FreePicture(p);
    }
}

TEST_F(PictureRecordTest, RefusesDataThatDoesNotHoldWhatItsHeaderSays) {
    BitmapDescription s;
    s.width = 5;
    s.height = 3;
    s.bit_count = 8;
    s.table = kColors;
    s.table.resize(256, 0);
    s.bits = PackRunLength(Pattern(4), 8);
    s.compression = 1;
    s.image_size = uint32_t(s.bits.size());
    // Runs the same picture twice, run-length and plain, because the end of the data is found
    // differently: from the codes and the stated size, or from width, height and depth.
    for (const BitmapDescription& bitmap : {s, [&] {
             BitmapDescription plain = s;
             plain.compression = 0;
             plain.image_size = 0;
             plain.bits = PackRows(Pattern(4), 8);
             return plain;
         }()}) {
        const std::vector<uint8_t> file = MakeBitmapFile(bitmap);
        // Every cut copy, in a block of its own size, so that a read past it shows.
        for (size_t n = 14; n < file.size(); ++n) {
            // Copies from 14 bytes, the file header alone, up to one byte short of the whole file.
            // Each cut falls somewhere else in the header, the table or the bits, and all must
            // give the same error and no picture.
            std::vector<uint8_t> cut(file.begin(), file.begin() + long(n));
            PictureRecord* p = nullptr;
            const int32_t rc =
                CreatePictureFromBitmap(cut.data(), int64_t(n), kPictureFromFileImage, &p);
            EXPECT_EQ(rc, kErrInvalidBitmapFile) << n << " of " << file.size() << " bytes";
            EXPECT_EQ(p, nullptr);
        }
    }
    PictureRecord* p = nullptr;
    const std::vector<uint8_t> file = MakeBitmapFile(s);
    // The data is whole here, so the refusal comes from the type 3, which is neither a file image
    // nor an info header.
    EXPECT_EQ(CreatePictureFromBitmap(file.data(), int64_t(file.size()), 3, &p),
              kErrUnsupportedGraphicsFormat);
    BitmapDescription huge = s;
    // 100000 * 100000 is 10,000,000,000 pixels, more than 32 bits can count. The size has to be
    // worked out without wrapping round, or a far too small bitmap could be made and then written
    // past its end.
    huge.width = 100000;
    huge.height = 100000;
    const std::vector<uint8_t> big = MakeBitmapFile(huge);
    EXPECT_EQ(CreatePictureFromBitmap(big.data(), int64_t(big.size()), kPictureFromFileImage, &p),
              kErrInsufficientMemory);
    EXPECT_EQ(p, nullptr);
}

}  // namespace

}  // namespace desktop
