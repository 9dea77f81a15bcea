#include "desktop/frontend/printing/printer_pdf_device.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/error_codes.h"
#include "desktop/frontend/tests/pdf_reader.h"
#include "engine/display/printing/print_pages.h"
#include "engine/display/tests/string_print_source.h"

namespace desktop {

namespace {

// Cairo and fontconfig keep the fonts they found in caches of their own; they go with each
// test.
class PdfPrintTest : public ::testing::Test {
  protected:
    void TearDown() override {
        cairo_debug_reset_static_data();
        FcFini();
    }
};

PrintJob FooterJob() {
    PrintJob job;
    job.word_chars = DefaultWordChars();
    job.footer_centre = "Page %P of %N";
    job.header_left = "%F";
    job.title = "report.txt";
    job.left = job.top = job.right = job.bottom = 720;
    return job;
}

int PrintToPdf(PdfPrintDevice& device, PrintJob job, StringPrintSource& source, int32_t* pages) {
    device.TwipsToUnits(&job.left, &job.top);
    device.TwipsToUnits(&job.right, &job.bottom);
    device.PageSize(&job.width, &job.height);
    int rc = PrintPages(0, job, source, device, nullptr, pages);
    if (rc == 0) rc = PrintPages(1, job, source, device, nullptr, pages);
    return rc;
}

TEST_F(PdfPrintTest, PageCountOfTheFileIsTheCountOfTheFooter) {
    std::vector<std::string> lines;
    for (int i = 1; i <= 150; ++i)
        lines.push_back("Line " + std::to_string(i) + " of a report printed to a PDF file");
    StringPrintSource source(lines);
    const std::string path = ::testing::TempDir() + "print_report.pdf";
    bool cancel = false;
    PdfPrintDevice device(&cancel);
    ASSERT_EQ(device.Open(path), 0);
    int32_t pages = 0;
    ASSERT_EQ(PrintToPdf(device, FooterJob(), source, &pages), 0);
    ASSERT_EQ(device.Close(), 0);
    EXPECT_GT(pages, 1);
    EXPECT_EQ(PdfPageCount(path), pages);
    EXPECT_NE(PdfPageText(path, 0).find("Page 1 of " + std::to_string(pages)), std::string::npos);
    EXPECT_NE(PdfPageText(path, 0).find("Line 1 of a report"), std::string::npos);
    for (int page = 0; page < 2; ++page)
        EXPECT_TRUE(WritePdfPagePng(path, page,
                                    ::testing::TempDir() + "print_report_page" +
                                        std::to_string(page + 1) + ".png"));
}

TEST_F(PdfPrintTest, CancelStopsAtTheNextPage) {
    std::vector<std::string> lines(300, "text");
    StringPrintSource source(lines);
    bool cancel = false;
    PdfPrintDevice device(&cancel);
    ASSERT_EQ(device.Open(::testing::TempDir() + "print_cancelled.pdf"), 0);
    PrintJob job = FooterJob();
    device.TwipsToUnits(&job.left, &job.top);
    device.TwipsToUnits(&job.right, &job.bottom);
    device.PageSize(&job.width, &job.height);
    int32_t pages = 0;
    ASSERT_EQ(PrintPages(0, job, source, device, nullptr, &pages), 0);
    cancel = true;
    EXPECT_EQ(PrintPages(1, job, source, device, nullptr, &pages), kErrCommandCancelled);
    EXPECT_EQ(device.Close(), 0);
}

TEST_F(PdfPrintTest, AFileThatCannotBeWrittenDoesNotStart) {
    bool cancel = false;
    PdfPrintDevice device(&cancel);
    EXPECT_EQ(device.Open("/nonexistent-dir/x.pdf"), kErrUnableToStartPrinter);
}

}  // namespace

}  // namespace desktop
