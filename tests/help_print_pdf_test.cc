// A printed help topic with a picture, written as a PDF by the printer device and rendered back
// to a PNG: the picture's colors stand on the page beside the topic's text.
#include "desktop/controls/helpview/help_print.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include "desktop/controls/tests/help_viewer_fixture.h"
#include "desktop/frontend/printing/printer_pdf_device.h"
#include "desktop/frontend/tests/pdf_reader.h"

using namespace ::desktop;
using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

// A picture of 64 x 48 pixels at 72 dpi (2835 pixels a metre): a red left half, a blue right
// half.
std::vector<uint8_t> RedBluePicture() {
    BitmapDescription p;
    p.width = 64;
    p.height = 48;
    p.bit_count = 24;
    p.x_pels_per_metre = p.y_pels_per_metre = 2835;
    const size_t row = size_t(p.width) * 3;
    p.bits.assign(row * size_t(p.height), 0);
    for (int32_t y = 0; y < p.height; ++y)
        for (int32_t x = 0; x < p.width; ++x)
            p.bits[size_t(y) * row + size_t(x) * 3 + (x < p.width / 2 ? 2 : 0)] = 0xFF;
    return MakeBitmapFile(p);
}

// Cairo and fontconfig keep the fonts they found in caches of their own; they go with the test.
class HelpPrintPdf : public HelpViewer {
  protected:
    void TearDown() override {
        HelpViewer::TearDown();
        cairo_debug_reset_static_data();
        FcFini();
    }
};

TEST_F(HelpPrintPdf, APrintedTopicShowsItsPicture) {
    HelpFileWriter w = HelpSample();
    w.pictures.push_back(RedBluePicture());
    w.topics[1].text = "A picture: \x01" "b0  and the text after it.\nThe next line.\n";
    Open(w);
    ASSERT_EQ(ShowHelpTopic(*state, 1, 0), 0);
    const std::string pdf = HelpTestPath("picture.pdf");
    bool cancel = false;
    PdfPrintDevice device(&cancel);
    ASSERT_EQ(device.Open(pdf), 0);
    ASSERT_EQ(PrintHelpTopicOn(*state, device), 0);
    ASSERT_EQ(device.Close(), 0);
    ASSERT_EQ(PdfPageCount(pdf), 1);
    const std::string text = PdfPageText(pdf, 0);
    EXPECT_NE(text.find("A picture:"), std::string::npos) << text;
    EXPECT_NE(text.find("The next line."), std::string::npos) << text;

    const std::string png = ::testing::TempDir() + "help_print_picture.png";
    ASSERT_TRUE(WritePdfPagePng(pdf, 0, png));
    winsys::Surface page;
    ASSERT_TRUE(winsys::ReadPng(png, &page));
    // At 100 dpi the 64 x 48 points of the picture are about 89 x 67 pixels; count its colors.
    int red = 0, blue = 0;
    for (int y = 0; y < page.Height(); ++y)
        for (int x = 0; x < page.Width(); ++x) {
            const uint32_t c = page.Row(y)[x] & 0xFFFFFF;
            red += c == 0xFF0000;
            blue += c == 0x0000FF;
        }
    EXPECT_GT(red, 40 * 60);
    EXPECT_GT(blue, 40 * 60);
}

}  // namespace
