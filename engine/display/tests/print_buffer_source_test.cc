/*
 * Runs a real buffer through BufferPrintSource, which serves it either as lines with a color per
 * character or as raw bytes. Two tests drive it through PrintPages, calling pass 0 and then pass 1
 * and checking what the device recorded; the last one reads the source directly. Reading lines
 * moves a position forward, so a new walk starts with Rewind.
 */
#include "engine/display/printing/print_buffer_source.h"

#include <string>

#include "engine/display/tests/recording_print_device.h"
#include "engine/editing/tests/text_view_fixture.h"

namespace engine {

namespace {

using BufferPrint = TextViewTest;

TEST_F(BufferPrint, PrintsEveryLineWithTabsExpandedAndPlainColors) {
    Load("first\n\tsecond\nthird\n");
    BufferPrintSource source(buffer_);
    PrintJob job;
    job.width = 600;
    job.height = 400;
    job.word_chars = DefaultWordChars();
    RecordingPrintDevice device;
    int32_t pages = 0;
    ASSERT_EQ(PrintPages(0, job, source, device, nullptr, &pages), 0);
    ASSERT_EQ(PrintPages(1, job, source, device, nullptr, &pages), 0);
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(device.OnPage(1),
              (std::vector<std::string>{"first", "        second", "third"}));
    PrintLine line;
    source.Rewind();
    ASSERT_EQ(source.NextLine(&line), 1);
    EXPECT_EQ(line.colors, std::vector<uint8_t>(5, kPrintPlainColor));
}

// The text is 20 bytes including line breaks, so it fills one row of 16 and a second of 4. That
// row starts at offset 0x10 with "fgh", hence 66 67 68.
TEST_F(BufferPrint, HexDumpReadsTheRawBytes) {
    Load("0123456789\nabcdefgh\n");
    BufferPrintSource source(buffer_);
    PrintJob job;
    job.width = 800;
    job.height = 400;
    job.flags = kPrintHexDump;
    job.first_line = 0;
    RecordingPrintDevice device;
    int32_t pages = 0;
    ASSERT_EQ(PrintPages(0, job, source, device, nullptr, &pages), 0);
    ASSERT_EQ(PrintPages(1, job, source, device, nullptr, &pages), 0);
    ASSERT_EQ(device.texts.size(), 2u);
    EXPECT_EQ(device.texts[1].text.substr(0, 16), "00000010: 666768");
}

// Reading past the end is harmless and repeatable: NextLine keeps returning 0, and ReadBytes
// returns the bytes it found, 5 here with the line break.
TEST_F(BufferPrint, TheWalkEndsAtTheLastLineAndTheLastByte) {
    Load("only\n");
    BufferPrintSource source(buffer_);
    PrintLine line;
    source.Rewind();
    EXPECT_EQ(source.NextLine(&line), 1);
    EXPECT_EQ(source.NextLine(&line), 0);
    EXPECT_EQ(source.NextLine(&line), 0);
    uint8_t bytes[16];
    EXPECT_EQ(source.ReadBytes(0, bytes, 16), 5);
    EXPECT_EQ(source.ReadBytes(16, bytes, 16), 0);
}

}  // namespace

}  // namespace engine
