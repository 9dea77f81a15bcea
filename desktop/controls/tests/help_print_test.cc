// Printing a help topic on a recording device: the title, the rule, the topic laid out for the
// page, page breaks (a line taller than a page stands alone), cancelling, and the screen's
// layout left as it was.
#include "desktop/controls/helpview/help_print.h"

#include "common/error_codes.h"
#include "desktop/controls/tests/help_viewer_fixture.h"
#include "engine/display/printing/print_state.h"
#include "engine/display/testing/null_printer_host.h"
#include "engine/display/tests/recording_print_device.h"

namespace desktop {

namespace {

class RecordingHost : public NullPrinterHost {
  public:
    RecordingPrintDevice device;
    bool refuse = false;
    int ended = 0;
    void QueueChanged() override {}
    void ChooseQueue(std::string*) override {}
    int StartDocument(const std::string&, const std::string& name, PrintDevice** out) override {
        if (refuse) return kErrUnableToStartPrinter;
        job = name;
        *out = &device;
        return 0;
    }
    int EndDocument() override {
        ++ended;
        return 0;
    }
    void SetPrintModal(bool) override {}
    std::string job;
};

class HelpPrint : public HelpViewer {
  protected:
    RecordingHost host;
    void SetUp() override {
        HelpViewer::SetUp();
        if (HasFatalFailure()) return;
        Printing().host = &host;
    }
    void TearDown() override {
        Printing().host = nullptr;
        HelpViewer::TearDown();
    }
};

TEST_F(HelpPrint, TitleRuleAndTopicOnPages) {
    HelpFileWriter w = HelpSample();
    std::string text;
    for (int i = 0; i < 30; ++i) text += "printed line " + std::to_string(i) + "\n";
    w.topics[1].text = text;
    Open(w);
    EXPECT_EQ(PrintHelpTopic(*state, "doc"), 0);  // no topic: nothing printed
    EXPECT_EQ(host.ended, 0);
    ASSERT_EQ(ShowHelpTopic(*state, 1, 0), 0);
    const std::string before = Lines();
    ASSERT_EQ(PrintHelpTopic(*state, "Help topic"), 0);
    EXPECT_EQ(host.job, "Help topic");
    EXPECT_EQ(host.ended, 1);
    const RecordingPrintDevice& d = host.device;
    ASSERT_FALSE(d.texts.empty());
    EXPECT_EQ(d.texts[0].text, "Editing");
    EXPECT_EQ(d.texts[0].y, 0);
    // The rule: 80 twips of lines (one pixel per twip on this device) below the title.
    ASSERT_EQ(d.lines.size(), 80u);
    EXPECT_EQ(d.lines[0].y1, 20 + 50);
    EXPECT_EQ(d.lines[0].x2, 600);
    // Lines of 20 pixels from 20 + 50 + 200 on: 6 fit the first page of 400, then 20 a page.
    EXPECT_EQ(d.texts[1].text, "printed line 0");
    EXPECT_EQ(d.texts[1].y, 270);
    EXPECT_EQ(d.texts[1].x, 90);  // the margin
    EXPECT_EQ(d.OnPage(1).size(), 1u + 6u);
    EXPECT_EQ(d.OnPage(2).size(), 20u);
    EXPECT_EQ(d.OnPage(3).size(), 4u);
    // The screen's layout is untouched.
    EXPECT_EQ(Lines(), before);
}

TEST_F(HelpPrint, RefusedAndCancelledPrints) {
    HelpFileWriter w = HelpSample();
    std::string text;
    for (int i = 0; i < 30; ++i) text += "line\n";
    w.topics[1].text = text;
    Open(w);
    ASSERT_EQ(ShowHelpTopic(*state, 1, 0), 0);
    host.refuse = true;
    EXPECT_EQ(PrintHelpTopic(*state, "x"), kErrUnableToStartPrinter);
    EXPECT_EQ(host.ended, 0);
    host.refuse = false;
    Printing().host = nullptr;
    EXPECT_EQ(PrintHelpTopic(*state, "x"), kErrUnableToStartPrinter);
    Printing().host = &host;

    // A device whose next page reports a cancel.
    class Cancelling : public RecordingPrintDevice {
      public:
        int NewPage() override { return kErrCommandCancelled; }
    } cancelling;
    EXPECT_EQ(PrintHelpTopicOn(*state, cancelling), kErrCommandCancelled);
}

TEST_F(HelpPrint, ALineTallerThanAPageStandsAlone) {
    HelpFileWriter w = HelpSample();
    BitmapDescription tall;
    tall.width = 2;
    tall.height = 40;  // at 1440 dpi against the picture's 80: 18 times taller than the page
    tall.bit_count = 24;
    tall.bits.assign(size_t(8) * 40, 0x20);
    w.pictures.push_back(MakeBitmapFile(tall));
    w.topics[1].text = "before\n\x01" "b0 tall\nafter\n";
    Open(w);
    ASSERT_EQ(ShowHelpTopic(*state, 1, 0), 0);
    ASSERT_EQ(PrintHelpTopic(*state, "tall"), 0);
    const RecordingPrintDevice& d = host.device;
    EXPECT_EQ(d.OnPage(1), (std::vector<std::string>{"Editing", "before"}));
    EXPECT_EQ(d.OnPage(2), (std::vector<std::string>{"tall"}));
    EXPECT_EQ(d.OnPage(3), (std::vector<std::string>{"after"}));
}

// A 24-bit picture of w x h pixels: the left half red, the right half blue.
std::vector<uint8_t> RedBluePicture(int32_t w, int32_t h, int32_t pels_per_metre) {
    BitmapDescription p;
    p.width = w;
    p.height = h;
    p.bit_count = 24;
    p.x_pels_per_metre = p.y_pels_per_metre = pels_per_metre;
    const int32_t row = (w * 3 + 3) / 4 * 4;
    p.bits.assign(size_t(row) * size_t(h), 0);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            uint8_t* px = &p.bits[size_t(y) * size_t(row) + size_t(x) * 3];  // blue, green, red
            (x < w / 2 ? px[2] : px[0]) = 0xFF;
        }
    return MakeBitmapFile(p);
}

// Pictures are printed where the layout puts them, bottom on the baseline, at their size for the
// printer; one wider than the page is cut to the page width and loses as much height.
TEST_F(HelpPrint, PicturesArePrintedAtTheirPrinterSize) {
    HelpFileWriter w = HelpSample();
    w.pictures.push_back(RedBluePicture(4, 2, 0));      // 80 dpi
    w.pictures.push_back(RedBluePicture(40, 40, 0));    // 80 dpi
    w.topics[1].text = "see \x01" "b0 here\nwide \x01" "b1 \n";
    Open(w);
    ASSERT_EQ(ShowHelpTopic(*state, 1, 0), 0);
    ASSERT_EQ(PrintHelpTopic(*state, "pictures"), 0);
    const RecordingPrintDevice& d = host.device;
    ASSERT_EQ(d.images.size(), 2u);
    // The recording device has 1440 pixels an inch: 4 pixels at 80 dpi are 70 printer pixels.
    const RecordingPrintDevice::Image& small = d.images[0];
    EXPECT_EQ(small.width, 4);
    EXPECT_EQ(small.height, 2);
    EXPECT_EQ(small.dest_width, 70);
    EXPECT_EQ(small.dest_height, 35);
    EXPECT_EQ(small.first_pixel & 0xFFFFFF, 0xFF0000u);  // the top-left pixel is red
    // Its bottom stands on the first text line's baseline: the text "see" is drawn at the
    // top of that line, the picture's bottom lower than the text's top.
    ASSERT_GE(d.texts.size(), 2u);
    EXPECT_EQ(d.texts[1].text, "see ");
    EXPECT_GT(small.x, d.texts[1].x);
    EXPECT_GT(small.y + small.dest_height, d.texts[1].y);
    // 40 pixels are 708 printer pixels: wider than the 600-pixel page.
    const RecordingPrintDevice::Image& wide = d.images[1];
    const int32_t natural = 1440 * 1000 * 40 / 81280;
    ASSERT_GT(natural, d.width);
    EXPECT_EQ(wide.dest_width, d.width);
    EXPECT_EQ(wide.dest_height, natural - (natural - d.width));
    EXPECT_EQ(wide.page, 2);  // taller than what is left of the first page
}

}  // namespace

}  // namespace desktop
