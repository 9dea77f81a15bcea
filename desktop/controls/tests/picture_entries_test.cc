// Picture entries of the names table: made from bitmap files (found along NORVEXBITMAPS), their
// bitmaps made on first use and shared with the front end, freed when the entry goes, and
// reloaded by NXUPDATEPICTURE.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/error_codes.h"
#include "common/tests/temp_dir.h"
#include "desktop/controls/pictures/picture_entry_bitmaps.h"
#include "desktop/controls/pictures/picture_file.h"
#include "desktop/controls/pictures/picture_record.h"
#include "desktop/controls/pictures/update_picture_export.h"
#include "desktop/controls/tests/bitmap_files.h"
#include "desktop/frontend/picture_source.h"
#include "engine/macro/core/names_table.h"
#include "engine/macro/exports/api_table.h"
#include "engine/macro/exports/api_table_adapters.h"
#include "engine/macro/modules/form_template.h"
#include "tools/nxtw/tests/machine.h"
#include "winsys/core/window.h"
#include "winsys/session_start.h"

namespace desktop {

namespace {

// A 24-bit picture of one color.
std::string SolidBitmap(int32_t width, int32_t height, uint32_t rgb) {
    BitmapDescription s;
    s.width = width;
    s.height = height;
    s.bit_count = 24;
    // Bitmap rows are padded to a multiple of 4 bytes. A width of 2 takes 6 bytes of color and (6
    // + 3) / 4 * 4 = 8 with padding; a width of 4 takes 12 and needs none.
    const int32_t row = (width * 3 + 3) / 4 * 4;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) PutLe(s.bits, rgb, 3);
        // Growing to the end of row y adds just the padding that this row lacks.
        s.bits.resize(size_t(row * (y + 1)), 0);
    }
    return AsString(MakeBitmapFile(s));
}

// Each test gets its own window system, interpreter and directory. Entries are made through the
// names table and their bitmaps through the interpreter, so the window system has to outlast the
// machine.
class PictureEntries : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(winsys::Initialize({}));
        InstallPictureEntryBitmaps();
        // A value from the surrounding environment would add directories to the search and could
        // turn an expected "not found" into a hit. TearDown clears it again for the tests that
        // follow in the same process.
        unsetenv("NORVEXBITMAPS");
    }
    void TearDown() override {
        unsetenv("NORVEXBITMAPS");
        machine.reset();  // its bitmaps go while the window system is there
        winsys::Terminate();
    }
    NamesTable* names() { return &machine->memory.names; }
    // Gives the index of the new entry, above 0, or the error code of a file that was not
    // accepted.
    int32_t Insert(const std::string& name) {
        return InsertNameChecked(names(), name, kNamePicture, nullptr, -1, 0);
    }
    std::string Name(int32_t index) {
        return std::string(EntryName(names(), names()->entries[index]));
    }
    PictureRecord* Bitmap(int32_t index) { return LoadPictureBitmap(machine->in, index); }

    TempDir dir;
    std::unique_ptr<Machine> machine = std::make_unique<Machine>();
    // NXUPDATEPICTURE takes no interpreter, so this scope supplies the machine's. It reads machine
    // when it is built and must stay declared after it.
    ApiInterpreterScope scope{machine->in};
};

TEST_F(PictureEntries, AnEntryKeepsTheStoredImageAndMakesItsBitmapOnce) {
    const std::string file = SolidBitmap(4, 2, 0x123456);
    const int32_t picture = Insert(dir.Write("red.bmp", file));
    ASSERT_GT(picture, 0);
    EXPECT_EQ(Name(picture), "red.bmp");
    const NameEntry& entry = names()->entries[picture];
    // The stored image drops the 14-byte file header and gains a 4-byte format word in front: 14 -
    // 4 = 10 bytes less than the file.
    ASSERT_EQ(entry.number2, int32_t(file.size()) - 10);
    EXPECT_EQ(static_cast<const uint8_t*>(entry.native)[0], kStoredPictureBitmap);

    PictureRecord* bitmap = Bitmap(picture);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->width, 4);
    EXPECT_EQ(bitmap->height, 2);
    // The same pointer again, so the second request made no new bitmap.
    EXPECT_EQ(Bitmap(picture), bitmap);
    // The front end sees the same bitmap through its picture source.
    PictureImage image;
    ASSERT_TRUE(FindPictureImage(picture, &image));
    EXPECT_EQ(image.bitmap, bitmap->bitmap);
    EXPECT_EQ(image.width, 4);
    EXPECT_FALSE(FindPictureImage(picture + 1, &image));
    EXPECT_EQ(Bitmap(0), nullptr);

    // Deleting the entry deletes its bitmap.
    const winsys::Hbitmap handle = bitmap->bitmap;
    // Only the handle copied above is used from here on, since the record goes with the entry.
    EXPECT_EQ(DeleteNameEntry(names(), picture, true), picture);
    int32_t w = 0, h = 0;
    EXPECT_FALSE(winsys::QueryBitmapSize(handle, &w, &h));
}

TEST_F(PictureEntries, ABareNameIsSearchedAlongTheBitmapDirectories) {
    TempDir other;
    other.Write("logo.bmp", SolidBitmap(2, 2, 0));
    // Without a directory list a bare name is not found, although the file exists in another
    // directory.
    EXPECT_EQ(Insert("logo.bmp"), kErrFileNotFound);
    // The first directory lacks the file, so the search has to go on to the second.
    const std::string list = dir.path() + ":" + other.path();
    setenv("NORVEXBITMAPS", list.c_str(), 1);
    const int32_t picture = Insert("logo.bmp");
    ASSERT_GT(picture, 0);
    EXPECT_EQ(Name(picture), "logo.bmp");
    EXPECT_EQ(Insert("none.bmp"), kErrFileNotFound);
    EXPECT_EQ(Insert(dir.Write("p.xpm", "/* XPM */\n")), kErrUnsupportedGraphicsFormat);
    EXPECT_EQ(Insert(dir.Write("bad.bmp", "BM but not a bitmap")), kErrInvalidBitmapFile);
}

TEST_F(PictureEntries, UpdatePictureReloadsTheEntryOfTheSameNameOrInsertsOne) {
    const std::string path = dir.Write("flag.bmp", SolidBitmap(2, 2, 0x0000FF));
    const int32_t picture = Insert(path);
    ASSERT_GT(picture, 0);
    const winsys::Hbitmap old_bitmap = Bitmap(picture)->bitmap;

    // Changed on disk and reloaded through another path of the same name: same index, new
    // picture, the old bitmap gone.
    TempDir elsewhere;
    const std::string changed = elsewhere.Write("flag.bmp", SolidBitmap(6, 3, 0x00FF00));
    // The entry is matched by the bare name "flag.bmp", so a path through another directory still
    // hits it and the index that others may hold stays valid.
    EXPECT_EQ(NXUPDATEPICTURE(changed.c_str(), 0), picture);
    int32_t w = 0, h = 0;
    EXPECT_FALSE(winsys::QueryBitmapSize(old_bitmap, &w, &h));
    PictureRecord* fresh = Bitmap(picture);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->width, 6);
    EXPECT_EQ(FindNameBytes(names(), "flag.bmp", 8, kNamePicture), picture);
    // Searching on from the entry finds no second one of that name, so the reload replaced the
    // picture and did not add an entry.
    EXPECT_EQ(FindNextNameMatch(names(), nullptr, picture, kNamePicture), 0) << "one entry";

    const int32_t inserted = NXUPDATEPICTURE(dir.Write("new.bmp", SolidBitmap(1, 1, 0)).c_str(), 0);
    EXPECT_GT(inserted, 0);
    EXPECT_NE(inserted, picture);
    EXPECT_EQ(Name(inserted), "new.bmp");

    // A file that cannot be read leaves the entry as it was.
    EXPECT_EQ(NXUPDATEPICTURE(dir.Write("flag.bmp", "not a bitmap").c_str(), 0),
              kErrInvalidBitmapFile);
    // The same record as before the failed call: the old picture may be let go only once the new
    // file has proved readable.
    EXPECT_EQ(Bitmap(picture), fresh);
    EXPECT_EQ(NXUPDATEPICTURE(nullptr, 0), kErrInvalidArgument);
}

}  // namespace

}  // namespace desktop
