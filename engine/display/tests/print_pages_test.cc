#include "engine/display/printing/print_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/error_codes.h"
#include "engine/display/printing/print_options.h"
#include "engine/display/screen/color_pool.h"
#include "engine/display/tests/recording_print_device.h"
#include "engine/display/tests/string_print_source.h"

namespace engine {

namespace {

std::vector<std::string> Numbered(int n) {
    std::vector<std::string> lines;
    for (int i = 1; i <= n; ++i) lines.push_back("line " + std::to_string(i));
    return lines;
}

// 600 x 400 pixels, no margins: with a header and a footer, lines sit at y 20..360 (18 a page).
PrintJob BareJob() {
    PrintJob job;
    job.width = 600;
    job.height = 400;
    job.word_chars = DefaultWordChars();
    job.title = "notes.txt";
    return job;
}

// Logs each page start as page/pages and can ask for a cancel from inside the callback. Pages
// count from 1, so the default cancel_on_page of 0 matches none, and device must be set for a
// cancel to happen.
struct PageCalls : PrintPageCallback {
    void PageBegins(int32_t page, int32_t pages) override {
        calls.push_back(std::to_string(page) + "/" + std::to_string(pages));
        if (cancel_on_page == page && device != nullptr) device->cancel = true;
    }
    std::vector<std::string> calls;
    int32_t cancel_on_page = 0;
    RecordingPrintDevice* device = nullptr;
};

// Both passes as the print built-in runs them; the counting pass must draw nothing.
int PrintBoth(const PrintJob& job, StringPrintSource& source, RecordingPrintDevice& device,
              PrintPageCallback* callback = nullptr, int32_t* pages_out = nullptr) {
    // One variable serves both passes: the first stores the page total in it and the second reads
    // it, so it must not be reset between them.
    int32_t pages = 0;
    int rc = PrintPages(0, job, source, device, callback, &pages);
    EXPECT_TRUE(device.texts.empty());
    EXPECT_TRUE(device.lines.empty());
    // The counting pass must not start pages on the device either, or the texts of the drawing
    // pass would be recorded under shifted page numbers.
    EXPECT_EQ(device.page, 1);
    if (rc == 0) rc = PrintPages(1, job, source, device, callback, &pages);
    if (pages_out != nullptr) *pages_out = pages;
    return rc;
}

TEST(PrintOptionsTest, FieldsDefaultsAndErrors) {
    PrintOptions o;
    ASSERT_EQ(ParsePrintOptions("", &o), 0);
    EXPECT_EQ(o.left, 720);
    EXPECT_EQ(o.first_line, 1);
    // Hex notation is rejected. The next call writes 16 instead and fills twelve fields: the empty
    // second and the blank fourth take the default 720, and the twelfth is the first line.
    ASSERT_EQ(ParsePrintOptions("100,,300, ,5,0x10", &o), kErrInvalidNumberArgument);
    ASSERT_EQ(ParsePrintOptions("100,,300, ,5,16,3,9,9,9,9,40", &o), 0);
    EXPECT_EQ(o.left, 100);
    EXPECT_EQ(o.top, 720);
    EXPECT_EQ(o.right, 300);
    EXPECT_EQ(o.bottom, 720);
    EXPECT_EQ(o.column_space, 5);
    EXPECT_EQ(o.flags, 16);
    EXPECT_EQ(o.line_number_interval, 3);
    EXPECT_EQ(o.first_line, 40);
    // The bad value is in the eighth field, one whose result is not looked at above: it must be a
    // number all the same.
    ASSERT_EQ(ParsePrintOptions(",,,,,,,x", &o), kErrInvalidNumberArgument);
    // A hex dump starts its offsets at 0 and drops numbering, colors, styles, hidden lines.
    ASSERT_EQ(ParsePrintOptions(",,,,,480,5", &o), 0);
    EXPECT_EQ(o.first_line, 0);
    EXPECT_EQ(o.flags, 0x100);
    EXPECT_EQ(o.line_number_interval, 0);
    // A first line given in the twelfth field replaces the hex dump's default of 0.
    ASSERT_EQ(ParsePrintOptions(",,,,,256,,,,,,4096", &o), 0);
    EXPECT_EQ(o.first_line, 4096);
}

TEST(PrintOptionsTest, HeaderFooterCodes) {
    const HeaderFooterValues v{"14.12.2026", "18:00", "a.txt", 2, 7};
    // An unknown code loses its percent sign and keeps its letter, while a doubled sign and one at
    // the end of the text stay as they are.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"%F page %p of %N", "a.txt page 2 of 7"},
        {"%d %T", "14.12.2026 18:00"},
        {"100%%", "100%%"},
        {"%x marks", "x marks"},
        {"50%", "50%"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ExpandHeaderFooterCodes(c.text, v), c.expected) << c.text;
}

TEST(PrintPagesTest, PageOfPagesAndCallbacks) {
    StringPrintSource source(Numbered(40));
    RecordingPrintDevice device;
    PrintJob job = BareJob();
    job.header_left = "%F";
    job.footer_centre = "%P/%N";
    PageCalls calls;
    int32_t pages = 0;
    ASSERT_EQ(PrintBoth(job, source, device, &calls, &pages), 0);
    // 18 lines fit between header and footer, so 40 lines make pages of 18, 18 and 4.
    EXPECT_EQ(pages, 3);
    EXPECT_EQ(device.page, 3);
    // The total is still 0 while the first pass counts; the second pass reports 3.
    EXPECT_EQ(calls.calls, (std::vector<std::string>{"1/0", "2/0", "3/0", "1/3", "2/3", "3/3"}));
    const std::vector<std::string> first = device.OnPage(1);
    // Header, 18 lines and footer, drawn in this order, so texts[19] below is the footer of page
    // 1.
    ASSERT_EQ(first.size(), 20u);
    EXPECT_EQ(first.front(), "notes.txt");
    EXPECT_EQ(first[1], "line 1");
    EXPECT_EQ(first.back(), "1/3");
    EXPECT_EQ(device.OnPage(3).back(), "3/3");
    // The footer is centred on the last line of the page; the first text line is below the header.
    const auto& footer = device.texts[19];
    // "1/3" is 30 pixels wide, which puts it at x 285; its y is the page height less one line.
    EXPECT_EQ(footer.x, (600 - 30) / 2);
    EXPECT_EQ(footer.y, 380);
    EXPECT_EQ(device.texts[1].y, 20);
}

TEST(PrintPagesTest, WordWrapAndLongWords) {
    // The column holds 10 characters.
    StringPrintSource source(
        {"alpha betas gamma", std::string(25, 'x'), "a-b-c-d-e-f-g", "", "end"});
    RecordingPrintDevice device;
    PrintJob job = BareJob();
    // The margins leave 600 - 100 - 400 = 100 pixels. "alpha betas" would need 11 characters, so
    // it breaks at the blank, which is dropped; the 25 x are cut into 10, 10 and 5; the dashed
    // word breaks after its tenth character, a dash.
    job.left = 100;
    job.right = 400;
    ASSERT_EQ(PrintBoth(job, source, device), 0);
    EXPECT_EQ(device.OnPage(1),
              (std::vector<std::string>{"alpha", "betas", "gamma", "xxxxxxxxxx", "xxxxxxxxxx",
                                        "xxxxx", "a-b-c-d-e-", "f-g", "end"}));
    // The empty line still takes its row.
    EXPECT_EQ(device.texts[0].x, 100);
    // Without a header the rows start at y 0. Eight pieces take rows 0 to 7 and the empty line row
    // 8, so "end", the ninth text, is on row 9 at y 180.
    EXPECT_EQ(device.texts[8].y, 9 * 20);
}

TEST(PrintPagesTest, LineNumbersAndTheEditorMarker) {
    std::vector<std::string> lines = {"-- @NORV tabs=4", "one", "two", "three", "four"};
    StringPrintSource source(lines);
    RecordingPrintDevice device;
    PrintJob job = BareJob();
    // Lines whose number is a multiple of 2 get it drawn as a text of its own, ahead of the line's
    // text.
    job.line_number_interval = 2;
    ASSERT_EQ(PrintBoth(job, source, device), 0);
    // The marker line is left out but still counted: "one" is line 2.
    EXPECT_EQ(device.OnPage(1),
              (std::vector<std::string>{"2", "one", "two", "4", "three", "four"}));
    EXPECT_EQ(device.texts[0].x, 0);
    EXPECT_EQ(device.texts[1].x, 70);
}

TEST(PrintPagesTest, FormFeedFirstGivesAnEmptyPageWithHeaderAndFooter) {
    // The form feed ends page 1 before a text line is drawn on it and is not printed itself; %P
    // still expands to that page's number.
    StringPrintSource source({"\f", "text"});
    RecordingPrintDevice device;
    PrintJob job = BareJob();
    job.header_right = "H%P";
    job.footer_left = "F%P";
    int32_t pages = 0;
    ASSERT_EQ(PrintBoth(job, source, device, nullptr, &pages), 0);
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(device.OnPage(1), (std::vector<std::string>{"H1", "F1"}));
    EXPECT_EQ(device.OnPage(2), (std::vector<std::string>{"H2", "text", "F2"}));
}

TEST(PrintPagesTest, TwoColumnsAndTheSeparator) {
    StringPrintSource source(Numbered(25));
    RecordingPrintDevice device;
    PrintJob job = BareJob();
    job.flags = kPrintTwoColumns;
    // Each column is (600 - 40) / 2 = 280 wide, so the second starts at 280 + 40 = 320 and the
    // separator stands in the middle of the gap, at 300.
    job.column_space = 40;
    job.top = 10;
    ASSERT_EQ(PrintBoth(job, source, device), 0);
    // Column 1 holds lines at y 10..370 (19 lines), column 2 starts at LH + top.
    ASSERT_EQ(device.lines.size(), 1u);
    EXPECT_EQ(device.lines[0].x1, 300);
    EXPECT_EQ(device.lines[0].y1, 30);
    EXPECT_EQ(device.lines[0].y2, 400);
    const auto& first_right = device.texts[19];
    EXPECT_EQ(first_right.text, "line 20");
    EXPECT_EQ(first_right.x, 320);
    EXPECT_EQ(first_right.y, 30);
    EXPECT_EQ(device.page, 1);
}

TEST(PrintPagesTest, HexDumpRows) {
    StringPrintSource source({});
    // The dump reads these 20 bytes, not the empty line list: one row of 16 and one of 4. A full
    // row is 62 characters, 620 pixels and so wider than the page, yet it must come out as one
    // text.
    source.bytes = "0123456789abcdefXYZ!";
    RecordingPrintDevice device;
    PrintJob job = BareJob();
    job.flags = kPrintHexDump;
    job.first_line = 0;
    ASSERT_EQ(PrintBoth(job, source, device), 0);
    ASSERT_EQ(device.texts.size(), 2u);
    EXPECT_EQ(device.texts[0].text,
              "00000000: 30313233 34353637 38396162 63646566 0123456789abcdef");
    // The short row is padded so that its characters stand under those of the row above.
    EXPECT_EQ(device.texts[1].text,
              "00000010: 58595A21                            XYZ!");
}

TEST(PrintPagesTest, CancelFromThePageCallback) {
    StringPrintSource source(Numbered(40));
    RecordingPrintDevice device;
    PageCalls calls;
    calls.device = &device;
    PrintJob job = BareJob();
    int32_t pages = 0;
    // The passes are called one by one so that the cancel is armed after counting; with PrintBoth
    // it would already strike on page 2 of the first pass.
    ASSERT_EQ(PrintPages(0, job, source, device, &calls, &pages), 0);
    calls.cancel_on_page = 2;
    EXPECT_EQ(PrintPages(1, job, source, device, &calls, &pages), kErrCommandCancelled);
    // Page 1 was drawn whole; page 2 got the line that opened it, then the callback ran (the
    // page number is told before the next line is fetched) and nothing more was drawn.
    EXPECT_EQ(device.OnPage(1).size(), 20u);
    EXPECT_EQ(device.OnPage(2), std::vector<std::string>{"line 21"});
}

TEST(PrintPagesTest, CancelBetweenPiecesOfAWrappedLine) {
    StringPrintSource source({std::string(100, 'x'), "after"});
    RecordingPrintDevice device;
    // The counting pass draws no text, so the two are counted in the drawing pass. The 100 pixel
    // column cuts the 100 x into ten pieces, and the cancel after the second must hold back the
    // third.
    device.cancel_after_texts = 2;
    PrintJob job = BareJob();
    job.right = 500;
    int32_t pages = 0;
    ASSERT_EQ(PrintPages(0, job, source, device, nullptr, &pages), 0);
    EXPECT_EQ(PrintPages(1, job, source, device, nullptr, &pages), kErrCommandCancelled);
    EXPECT_EQ(device.texts.size(), 2u);
}

// A line that cannot be had ends the print with its error, never a shortened print with 0.
TEST(PrintPagesTest, ALineThatCannotBeReadIsAnError) {
    StringPrintSource source(Numbered(5));
    source.fail_at = 3;
    source.fail_code = kErrNotEnoughMemory;
    RecordingPrintDevice device;
    int32_t pages = 0;
    // The counting pass fetches the lines as well, so the failure comes out before anything is
    // drawn.
    EXPECT_EQ(PrintPages(0, BareJob(), source, device, nullptr, &pages), kErrNotEnoughMemory);
}

TEST(PrintPagesTest, AFontThatCannotBeMadeIsAnError) {
    StringPrintSource source(Numbered(5));
    RecordingPrintDevice device;
    PrintJob job = BareJob();
    // The recording device refuses this face name with kErrNotEnoughMemory, and the counting pass
    // must hand that code on.
    job.face = "missing";
    int32_t pages = 0;
    EXPECT_EQ(PrintPages(0, job, source, device, nullptr, &pages), kErrNotEnoughMemory);
}

// A bottom margin that leaves no room for a line still ends, one line a page.
TEST(PrintPagesTest, NoRoomForALineStillEnds) {
    StringPrintSource source(Numbered(3));
    RecordingPrintDevice device;
    PrintJob job = BareJob();
    // This leaves 5 pixels for a line of 20.
    job.bottom = 395;
    int32_t pages = 0;
    ASSERT_EQ(PrintBoth(job, source, device, nullptr, &pages), 0);
    EXPECT_EQ(pages, 3);
}

TEST(PrintPagesTest, ColorAndStyleRuns) {
    const int32_t red = AllocColorIndex(), blue = AllocColorIndex(), bold = AllocColorIndex();
    SetColorEntry(red, 0x0000FF, 0xFFFFFF, 0);
    SetColorEntry(blue, 0xFF0000, 0xEEEEEE, 0);
    // bold has the colors of red and differs in font style alone. With colors only, bold and red
    // therefore merge into "if "; with styles only, red and blue merge into " x "; with both flags
    // each change of index starts a new run.
    SetColorEntry(bold, 0x0000FF, 0xFFFFFF, 1);
    StringPrintSource source({"if x then"});
    PrintLine& line = source.lines()[0];
    line.colors = {uint8_t(bold), uint8_t(bold), uint8_t(red), uint8_t(blue), uint8_t(red),
                    uint8_t(bold), uint8_t(bold), uint8_t(bold), uint8_t(bold)};
    const struct {
        int32_t flags;
        std::vector<std::string> runs;
    } cases[] = {
        {0, {"if x then"}},
        {kPrintColors, {"if ", "x", " then"}},
        {kPrintFontStyles, {"if", " x ", "then"}},
        {kPrintColors | kPrintFontStyles, {"if", " ", "x", " ", "then"}},
    };
    for (const auto& c : cases) {
        RecordingPrintDevice device;
        PrintJob job = BareJob();
        job.flags = c.flags;
        ASSERT_EQ(PrintBoth(job, source, device), 0);
        EXPECT_EQ(device.OnPage(1), c.runs) << c.flags;
        // After a print the device must be back on black, white and variant -1, whatever the last
        // run used.
        EXPECT_EQ(device.fg, 0);
        EXPECT_EQ(device.bg, 0xFFFFFF);
        EXPECT_EQ(device.variant, -1);
        if (c.flags == (kPrintColors | kPrintFontStyles)) {
            EXPECT_EQ(device.texts[0].variant, 1);
            EXPECT_EQ(device.texts[2].fg, 0xFF0000);
            EXPECT_EQ(device.texts[2].bg, 0xEEEEEE);
            EXPECT_EQ(device.texts[2].x, 30);
        }
    }
    FreeColorIndex(bold);
    FreeColorIndex(blue);
    FreeColorIndex(red);
}

}  // namespace

}  // namespace engine
