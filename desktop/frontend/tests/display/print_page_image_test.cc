// Printed pages drawn in pixels and written as PNG for a person to look at
// (print_page_<n>.png and print_hex_dump.png in the test temp directory).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/frontend/tests/display/winsys_print_device.h"
#include "engine/display/printing/print_pages.h"
#include "engine/display/screen/color_pool.h"
#include "engine/display/tests/string_print_source.h"
#include "winsys/core/window.h"
#include "winsys/session_start.h"

namespace desktop {

namespace {

// Each test runs between its own Initialize and Terminate. The print devices are locals of the
// test bodies, so they and their pages are gone before TearDown ends the session.
class PrintPageImageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        winsys::InitOptions o;
        o.width = 320;
        o.height = 240;
        ASSERT_TRUE(winsys::Initialize(std::move(o)));
    }
    void TearDown() override { winsys::Terminate(); }
};

// Prints both passes the way the print built-in does, margins given in twips.
int32_t Print(WinsysPrintDevice& device, PrintJob job, StringPrintSource& source) {
    // The job is a copy, so the caller's margins stay in twips and only this copy takes on the
    // device's units.
    device.PageSize(&job.width, &job.height);
    // Column space has no vertical part, but the conversion works on a pair and needs somewhere to
    // put the second value.
    int32_t ignored = 0;
    device.TwipsToUnits(&job.left, &job.top);
    device.TwipsToUnits(&job.right, &job.bottom);
    device.TwipsToUnits(&job.column_space, &ignored);
    int32_t pages = 0;
    // EXPECT is used because a fatal ASSERT cannot stand in a function that returns a value. Pass
    // 0 runs before pass 1, with the same job and page count.
    EXPECT_EQ(PrintPages(0, job, source, device, nullptr, &pages), 0);
    EXPECT_EQ(PrintPages(1, job, source, device, nullptr, &pages), 0);
    device.Finish();
    return pages;
}

// Pixels that are not white in a band of rows.
int32_t InkInRows(const winsys::Surface& page, int32_t top, int32_t bottom) {
    // The bottom row is excluded, so 388 to 400 covers the last twelve rows of a 400-pixel page.
    // The mask leaves the top byte of each pixel out of the comparison.
    int32_t ink = 0;
    for (int32_t y = top; y < bottom; ++y)
        for (int32_t x = 0; x < page.Width(); ++x)
            if ((page.Row(y)[x] & 0xFFFFFF) != 0xFFFFFF) ++ink;
    return ink;
}

TEST_F(PrintPageImageTest, TwoColumnsWithNumbersColorsAndStyles) {
    // The indexes are stored per character as bytes below, so they must fit into uint8_t.
    const int32_t keyword = AllocColorIndex(), text = AllocColorIndex(), comment = AllocColorIndex();
    SetColorEntry(keyword, 0x0000C0, 0xFFFFFF, 1);
    SetColorEntry(text, 0x000000, 0xFFFFFF, 0);
    SetColorEntry(comment, 0x008000, 0xE0FFE0, 2);
    std::vector<std::string> lines;
    // Every seventh line, ten of the 70, is the long comment; the others are short assignments.
    for (int i = 1; i <= 70; ++i)
        lines.push_back(i % 7 == 0 ? "-- a comment long enough to be wrapped at a word boundary"
                                   : "local value" + std::to_string(i) + " = " + std::to_string(i * i));
    StringPrintSource source(lines);
    for (PrintLine& line : source.lines()) {
        std::fill(line.colors.begin(), line.colors.end(), uint8_t(text));
        if (line.text[0] == '-') {
            std::fill(line.colors.begin(), line.colors.end(), uint8_t(comment));
        } else {
            // These lines all begin with "local", whose five letters take the keyword color over
            // the text color set above.
            std::fill(line.colors.begin(), line.colors.begin() + 5, uint8_t(keyword));
        }
    }
    PrintJob job;
    job.word_chars = DefaultWordChars();
    job.header_left = "%F";
    job.header_right = "printed %D";
    job.date = "14.12.2026";
    job.footer_centre = "Page %P of %N";
    job.title = "sample.lua";
    job.flags = kPrintTwoColumns | kPrintColors | kPrintFontStyles;
    job.line_number_interval = 5;
    // 360 twips are a quarter of an inch, at 1440 to the inch.
    job.left = job.right = job.top = job.bottom = 360;
    job.column_space = 300;
    WinsysPrintDevice device(560, 400, true);
    const int32_t pages = Print(device, job, source);
    EXPECT_EQ(pages, 2);
    ASSERT_EQ(device.pages.size(), size_t(pages));
    for (size_t i = 0; i < device.pages.size(); ++i)
        ASSERT_TRUE(
            winsys::WritePng(::testing::TempDir() + "print_page_" + std::to_string(i + 1) + ".png",
                             device.pages[i]));
    // The separator runs down the middle; header and footer rows hold ink.
    const winsys::Surface& first = device.pages[0];
    // Column 280 is the middle of the 560-pixel page, and the line is expected to be pure black.
    EXPECT_EQ(first.Row(200)[280] & 0xFFFFFF, 0u);
    EXPECT_GT(InkInRows(first, 0, 12), 0);
    EXPECT_GT(InkInRows(first, 388, 400), 0);
    // The fixture does not release colors, so the test gives back the three it took.
    FreeColorIndex(comment);
    FreeColorIndex(text);
    FreeColorIndex(keyword);
}

TEST_F(PrintPageImageTest, HexDump) {
    StringPrintSource source({});
    // The bytes run from 32 to 121 and then start over for the last ten, so all are printable.
    for (int i = 0; i < 100; ++i) source.bytes += char(32 + i % 90);
    PrintJob job;
    job.flags = kPrintHexDump;
    job.first_line = 0;
    job.header_centre = "%F";
    job.title = "bytes.bin";
    job.left = job.top = 300;
    WinsysPrintDevice device(560, 200, false);
    EXPECT_EQ(Print(device, job, source), 1);
    ASSERT_TRUE(winsys::WritePng(::testing::TempDir() + "print_hex_dump.png", device.pages[0]));
    EXPECT_GT(InkInRows(device.pages[0], 0, 12), 0);
}

}  // namespace

}  // namespace desktop
