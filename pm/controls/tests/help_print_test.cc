// Printing a help topic on a recording device: the title, the rule, the topic laid out for the
// page, page breaks (a line taller than a page stands alone), cancelling, and the screen's
// layout left as it was.
#include "pm/controls/help_print.h"

#include "common/error_codes.h"
#include "engine/display/print_state.h"
#include "engine/display/tests/recording_print_device.h"
#include "pm/controls/tests/help_viewer_fixture.h"

namespace {

class RecordingHost : public PrinterHost {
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

}  // namespace
