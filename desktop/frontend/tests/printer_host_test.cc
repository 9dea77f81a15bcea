// The program's printer layer over a print server double: the queue choice, documents that go
// to a queue or to a file, aborted documents, and the "Printing Options" dialog.
#include "desktop/frontend/printing/printer_host.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/error_codes.h"
#include "common/tests/temp_dir.h"
#include "desktop/frontend/fonts/font_services.h"
#include "desktop/frontend/fonts/font_translation.h"
#include "desktop/frontend/printing/printer_cups.h"
#include "desktop/frontend/printing/printer_job_dialog.h"
#include "desktop/frontend/printing/printer_queue_dialog.h"
#include "desktop/frontend/printing/printer_space.h"
#include "desktop/frontend/testing/printer_space_testing.h"
#include "desktop/frontend/tests/frontend_fixture.h"
#include "desktop/frontend/tests/pdf_reader.h"
#include "engine/display/printing/print_pages.h"
#include "engine/display/tests/string_print_source.h"
#include "winsys/core/input.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/window.h"
#include "winsys/testing/message_loop_testing.h"

namespace desktop {

namespace {

// A print server that keeps what it is sent.
struct QueueDouble : PrintQueueService {
    std::vector<PrintQueue> ListQueues() override {
        ++listed;
        return queues;
    }
    int SubmitPdf(const std::string& queue, const std::string& job, const std::string& path,
                  const JobProperties& properties) override {
        jobs.push_back(queue + " " + job);
        job_pages.push_back(PdfPageCount(path));
        // What the server is asked for, and the size of the pages it gets.
        job_media.push_back(properties.paper.media + " " + PdfPageSize(path, 0));
        if (keep_as != nullptr) std::filesystem::copy_file(path, *keep_as);
        return submit_rc;
    }
    std::vector<PrintQueue> queues;
    std::vector<std::string> jobs, job_media;
    const std::string* keep_as = nullptr;  // where a copy of the next document goes
    std::vector<int> job_pages;
    int submit_rc = 0;
    int listed = 0;
};

// Messages are kept; the dialog answers as scripted and shows which entries it was given.
struct DialogsDouble : PrinterDialogs {
    void ShowMessage(const std::string& text, const std::string& title) override {
        messages.push_back(title + ": " + text);
    }
    int ChooseQueue(const std::vector<std::string>& list, int32_t* selected,
                    const std::function<void(int32_t)>& job_properties) override {
        entries = list;
        shown_selected = *selected;
        if (ask_job_properties_of >= 0) job_properties(ask_job_properties_of);
        if (answer == 1) *selected = pick;
        return answer;
    }
    bool EditJobProperties(const std::string& title, const std::vector<std::string>& list,
                           int32_t* paper, bool* landscape) override {
        job_title = title;
        papers = list;
        shown_paper = *paper;
        shown_landscape = *landscape;
        if (!job_ok) return false;
        *paper = pick_paper;
        *landscape = pick_landscape;
        return true;
    }
    std::vector<std::string> messages, entries, papers;
    int32_t shown_selected = -1;
    int answer = 2;
    int32_t pick = 0;
    // The job properties: of which entry they are asked for (-1 none), and the answer.
    int32_t ask_job_properties_of = -1;
    std::string job_title;
    int32_t shown_paper = -1, pick_paper = 0;
    bool shown_landscape = false, pick_landscape = false, job_ok = false;
};

class PrinterHostTest : public FrontendTest {
  protected:
    void SetUp() override {
        FrontendTest::SetUp();
        Printing() = PrintState{};
        queues.queues = {{"lab", "Lab laser", false}, {"hall", "", true}, {"desk", "Desk inkjet", false}};
        host = std::make_unique<FrontEndPrinterHost>(&queues, &dialogs, [this] { return break_key; });
    }
    void TearDown() override {
        host.reset();
        Printing() = PrintState{};
        cairo_debug_reset_static_data();
        FcFini();
        FrontendTest::TearDown();
    }
    // Both passes on a started document, as the print built-in runs them.
    int PrintLines(PrintDevice* device, int count, int32_t* pages) {
        std::vector<std::string> lines;
        for (int i = 1; i <= count; ++i) lines.push_back("Printed line " + std::to_string(i));
        StringPrintSource source(lines);
        PrintJob job;
        job.word_chars = DefaultWordChars();
        job.footer_centre = "%P/%N";
        job.left = job.top = job.right = job.bottom = 720;
        device->TwipsToUnits(&job.left, &job.top);
        device->TwipsToUnits(&job.right, &job.bottom);
        device->PageSize(&job.width, &job.height);
        int rc = PrintPages(0, job, source, *device, nullptr, pages);
        if (rc == 0) rc = PrintPages(1, job, source, *device, nullptr, pages);
        return rc;
    }

    QueueDouble queues;
    DialogsDouble dialogs;
    bool break_key = false;
    std::unique_ptr<FrontEndPrinterHost> host;
    TempDir dir;
};

TEST_F(PrinterHostTest, TheDefaultQueueTakesADocumentWhenNoneWasChosen) {
    PrintDevice* device = nullptr;
    ASSERT_EQ(host->StartDocument("", "notes.txt", &device), 0);
    int32_t pages = 0;
    ASSERT_EQ(PrintLines(device, 130, &pages), 0);
    EXPECT_EQ(host->EndDocument(), 0);
    EXPECT_EQ(queues.jobs, std::vector<std::string>{"hall notes.txt"});
    EXPECT_GT(pages, 1);
    EXPECT_EQ(queues.job_pages, std::vector<int>{pages});
    // The spooled file is gone once the job was sent; the list was read once.
    ASSERT_EQ(host->StartDocument("gone-queue", "again", &device), 0);
    EXPECT_EQ(host->EndDocument(), 0);
    EXPECT_EQ(queues.jobs.back(), "hall again") << "an unknown queue is forgotten";
    EXPECT_EQ(queues.listed, 1);
}

// The print server's options name a queue's paper and orientation as the print system does;
// the papers it offers are those it names that the print system knows.
TEST(PrintQueueOptions, ThePaperAndOrientationOfAQueueComeFromItsOptions) {
    struct Case {
        const char* media;
        const char* orientation;
        const char* label;
        int32_t width, height;
        bool landscape;
    };
    const Case cases[] = {
        {"na_letter_8.5x11in", nullptr, "Letter", 612, 792, false},
        {"Letter", "4", "Letter", 612, 792, true},  // a printer-file name
        {"iso_a5_148x210mm", "3", "A5", 420, 595, false},
        {"na_legal_8.5x14in", "5", "Legal", 612, 1008, true},
        {"no-such-paper", nullptr, "A4", 595, 842, false},  // unknown: the A4 sheet
        {nullptr, nullptr, "A4", 595, 842, false},          // unsaid: the A4 sheet
    };
    for (const Case& c : cases) {
        cups_option_t* options = nullptr;
        int n = cupsAddOption("printer-info", "Office laser", 0, &options);
        if (c.media != nullptr) n = cupsAddOption("media", c.media, n, &options);
        if (c.orientation != nullptr)
            n = cupsAddOption("orientation-requested", c.orientation, n, &options);
        n = cupsAddOption("media-supported", "iso_a4_210x297mm,bogus,na_letter_8.5x11in", n, &options);
        const PrintQueue q = QueueFromOptions("office", true, n, options);
        cupsFreeOptions(n, options);
        const std::string what = c.media != nullptr ? c.media : "(none)";
        EXPECT_EQ(q.name, "office");
        EXPECT_EQ(q.comment, "Office laser");
        EXPECT_TRUE(q.is_default);
        EXPECT_EQ(q.defaults.paper.label, c.label) << what;
        EXPECT_EQ(q.defaults.paper.width, c.width) << what;
        EXPECT_EQ(q.defaults.paper.height, c.height) << what;
        EXPECT_EQ(q.defaults.landscape, c.landscape) << what;
        ASSERT_EQ(q.papers.size(), 2u) << "an unknown name is left out";
        EXPECT_EQ(q.papers[0].media, "iso_a4_210x297mm");
        EXPECT_EQ(q.papers[1].label, "Letter");
    }
}

// A document has the paper and orientation of its queue, and the server is asked for that
// paper; a print to a file is A4.
TEST_F(PrinterHostTest, ADocumentHasThePaperOfItsQueue) {
    ASSERT_TRUE(PaperFromMediaName("na_letter_8.5x11in", &queues.queues[0].defaults.paper));
    ASSERT_TRUE(PaperFromMediaName("iso_a4_210x297mm", &queues.queues[1].defaults.paper));
    ASSERT_TRUE(PaperFromMediaName("na_legal_8.5x14in", &queues.queues[2].defaults.paper));
    queues.queues[2].defaults.landscape = true;
    const std::string letter_pdf = dir.File("letter.pdf");
    for (const char* queue : {"lab", "hall", "desk"}) {
        if (std::string(queue) == "lab") queues.keep_as = &letter_pdf;
        PrintDevice* device = nullptr;
        ASSERT_EQ(host->StartDocument(queue, "notes", &device), 0) << queue;
        int32_t pages = 0;
        ASSERT_EQ(PrintLines(device, 90, &pages), 0) << queue;
        EXPECT_EQ(host->EndDocument(), 0) << queue;
        queues.keep_as = nullptr;
    }
    EXPECT_EQ(queues.job_media,
              (std::vector<std::string>{"na_letter_8.5x11in 612x792", "iso_a4_210x297mm 595x842",
                                        "na_legal_8.5x14in 1008x612"}));
    // Every page of the Letter document is Letter, and the text runs down to its own footer.
    ASSERT_GT(PdfPageCount(letter_pdf), 1);
    for (int page = 0; page < PdfPageCount(letter_pdf); ++page)
        EXPECT_EQ(PdfPageSize(letter_pdf, page), "612x792") << page;
    EXPECT_NE(PdfPageText(letter_pdf, 0).find("1/"), std::string::npos);
    EXPECT_TRUE(WritePdfPagePng(letter_pdf, 0, ::testing::TempDir() + "print_letter_page1.png"));
    const std::string file = dir.File("to-file.pdf");
    PrintDevice* device = nullptr;
    ASSERT_EQ(host->StartDocument(file, "x", &device), 0);
    EXPECT_EQ(host->EndDocument(), 0);
    EXPECT_EQ(PdfPageSize(file, 0), "595x842");
}

// The job properties of a queue, asked for in the queue dialog, offer the queue's papers with
// the one in use marked; what the user takes there is kept for that queue even when the queue
// dialog is then cancelled, and its documents follow it.
TEST_F(PrinterHostTest, JobPropertiesChosenForAQueueAreKept) {
    PrintQueue& lab = queues.queues[0];
    ASSERT_TRUE(PaperFromMediaName("na_letter_8.5x11in", &lab.defaults.paper));
    for (const char* media : {"iso_a4_210x297mm", "na_letter_8.5x11in", "na_legal_8.5x14in"}) {
        PaperSize paper;
        ASSERT_TRUE(PaperFromMediaName(media, &paper));
        lab.papers.push_back(paper);
    }
    std::string queue = "hall";
    dialogs.answer = 2;
    dialogs.ask_job_properties_of = 1;  // "Lab laser", second by description
    dialogs.job_ok = true;
    dialogs.pick_paper = 2;
    dialogs.pick_landscape = true;
    host->ChooseQueue(&queue);
    EXPECT_EQ(queue, "hall") << "Cancel keeps the queue";
    EXPECT_EQ(dialogs.job_title, "Lab laser");
    EXPECT_EQ(dialogs.papers, (std::vector<std::string>{"A4", "Letter", "Legal"}));
    EXPECT_EQ(dialogs.shown_paper, 1);
    EXPECT_FALSE(dialogs.shown_landscape);
    PrintDevice* device = nullptr;
    ASSERT_EQ(host->StartDocument("lab", "x", &device), 0);
    EXPECT_EQ(host->EndDocument(), 0);
    EXPECT_EQ(queues.job_media.back(), "na_legal_8.5x14in 1008x612");
    // Asked again, the dialog starts from the choice; a cancelled one changes nothing. A queue
    // that lists no papers still offers the one it uses.
    dialogs.job_ok = false;
    host->ChooseQueue(&queue);
    EXPECT_EQ(dialogs.shown_paper, 2);
    EXPECT_TRUE(dialogs.shown_landscape);
    dialogs.ask_job_properties_of = 2;  // "hall"
    host->ChooseQueue(&queue);
    EXPECT_EQ(dialogs.job_title, "hall");
    EXPECT_EQ(dialogs.papers, std::vector<std::string>{"A4"});
    ASSERT_EQ(host->StartDocument("lab", "x", &device), 0);
    EXPECT_EQ(host->EndDocument(), 0);
    EXPECT_EQ(queues.job_media.back(), "na_legal_8.5x14in 1008x612");
}

TEST_F(PrinterHostTest, TheFirstQueueByDescriptionWhenNoneIsTheDefault) {
    queues.queues[1].is_default = false;
    PrintDevice* device = nullptr;
    ASSERT_EQ(host->StartDocument("", "x", &device), 0);
    EXPECT_EQ(host->EndDocument(), 0);
    // Sorted: "Desk inkjet", "Lab laser", "hall".
    EXPECT_EQ(queues.jobs, std::vector<std::string>{"desk x"});
}

TEST_F(PrinterHostTest, TheDialogOffersTheQueuesAndCancelKeepsTheChoice) {
    std::string queue = "lab";
    dialogs.answer = 2;
    host->ChooseQueue(&queue);
    EXPECT_EQ(dialogs.entries, (std::vector<std::string>{"Desk inkjet", "Lab laser", "hall"}));
    EXPECT_EQ(dialogs.shown_selected, 1);
    EXPECT_EQ(queue, "lab");
    dialogs.answer = 1;
    dialogs.pick = 2;
    host->ChooseQueue(&queue);
    EXPECT_EQ(queue, "hall");
    EXPECT_TRUE(dialogs.messages.empty());
}

// Without a print server the printer dialog gives no queue and no box (its caller offers a file
// instead); a document for a queue does not start and the user is told why.
TEST_F(PrinterHostTest, WithoutQueuesTheUserIsToldAndNoDocumentStarts) {
    queues.queues.clear();
    std::string queue = "lab";
    host->ChooseQueue(&queue);
    EXPECT_EQ(queue, "");
    EXPECT_TRUE(dialogs.messages.empty());
    PrintDevice* device = nullptr;
    EXPECT_EQ(host->StartDocument("", "x", &device), kErrUnableToStartPrinter);
    EXPECT_EQ(dialogs.messages, std::vector<std::string>{"Error: No printers defined"});
    EXPECT_EQ(host->EndDocument(), 0);
    // Printing to a file needs no queue.
    const std::string file = dir.File("out.pdf");
    ASSERT_EQ(host->StartDocument(file, "x", &device), 0);
    int32_t pages = 0;
    ASSERT_EQ(PrintLines(device, 10, &pages), 0);
    EXPECT_EQ(host->EndDocument(), 0);
    EXPECT_EQ(PdfPageCount(file), 1);
    EXPECT_TRUE(queues.jobs.empty());
}

TEST_F(PrinterHostTest, PrintToFileReplacesTheFileOnlyWhenTheDocumentIsComplete) {
    const std::string file = dir.File("report.pdf");
    std::ofstream(file) << "older report";
    PrintDevice* device = nullptr;
    // The break key at a new page aborts the document: the old file stays, nothing is left.
    ASSERT_EQ(host->StartDocument(file, "report", &device), 0);
    break_key = true;
    int32_t pages = 0;
    EXPECT_EQ(PrintLines(device, 200, &pages), kErrCommandCancelled);
    EXPECT_EQ(host->EndDocument(), 0);
    EXPECT_EQ(std::filesystem::file_size(file), 12u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    // A complete document replaces it.
    break_key = false;
    ASSERT_EQ(host->StartDocument(file, "report", &device), 0);
    ASSERT_EQ(PrintLines(device, 200, &pages), 0);
    EXPECT_EQ(host->EndDocument(), 0);
    EXPECT_EQ(PdfPageCount(file), pages);
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_NE(st.st_mode & S_IRUSR, 0u);
    EXPECT_TRUE(WritePdfPagePng(file, pages - 1, ::testing::TempDir() + "print_to_file_last.png"));
}

TEST_F(PrinterHostTest, AFailedSubmissionIsTheDocumentsError) {
    queues.submit_rc = kErrPrintingFailed;
    PrintDevice* device = nullptr;
    ASSERT_EQ(host->StartDocument("lab", "x", &device), 0);
    EXPECT_EQ(host->EndDocument(), kErrPrintingFailed);
    EXPECT_EQ(queues.jobs, std::vector<std::string>{"lab x"});
}

// A message dispatched while a page is drawn runs (the windows stay alive); when it cancels the
// print, the page engine stops before its next line and the document still ends normally.
TEST_F(PrinterHostTest, MessagesRunDuringAPrintAndMayCancelIt) {
    static int dispatched = 0;
    dispatched = 0;
    ASSERT_TRUE(winsys::RegisterClass(
        "print_test_canceller",
        [](winsys::Hwnd h, uint32_t m, winsys::MParam a, winsys::MParam b) -> winsys::MResult {
            if (m == winsys::WM_USER) {
                ++dispatched;
                Printing().cancel = true;
                return 0;
            }
            return winsys::DefWindowProc(h, m, a, b);
        },
        0, 0));
    const winsys::Hwnd w = winsys::CreateWindow(winsys::kDesktop, "print_test_canceller", "", 0, 0,
                                                0, 1, 1, 0, winsys::HWND_TOP, 0, nullptr);
    PrintDevice* device = nullptr;
    ASSERT_EQ(host->StartDocument("lab", "x", &device), 0);
    ASSERT_TRUE(winsys::PostMsg(w, winsys::WM_USER, 0, 0));
    int32_t pages = 0;
    std::vector<std::string> lines(200, "text");
    StringPrintSource source(lines);
    PrintJob job;
    job.word_chars = DefaultWordChars();
    device->PageSize(&job.width, &job.height);
    ASSERT_EQ(PrintPages(0, job, source, *device, nullptr, &pages), 0);
    EXPECT_EQ(PrintPages(1, job, source, *device, nullptr, &pages), kErrCommandCancelled);
    EXPECT_EQ(dispatched, 1);
    EXPECT_EQ(host->EndDocument(), 0);
    EXPECT_EQ(queues.job_pages, std::vector<int>{1}) << "the page drawn so far is printed";
}

TEST_F(PrinterHostTest, APrintDisablesTheTopLevelWindowsForItsTime) {
    const winsys::Hwnd a =
        winsys::CreateWindow(winsys::kDesktop, winsys::kStaticClass, "", winsys::WS_VISIBLE, 0, 0,
                             10, 10, 0, winsys::HWND_TOP, 0, nullptr);
    const winsys::Hwnd b =
        winsys::CreateWindow(winsys::kDesktop, winsys::kStaticClass, "", winsys::WS_VISIBLE, 0, 0,
                             10, 10, 0, winsys::HWND_TOP, 0, nullptr);
    winsys::EnableWindow(b, false);
    host->SetPrintModal(true);
    EXPECT_FALSE(winsys::IsWindowEnabled(a));
    host->SetPrintModal(false);
    EXPECT_TRUE(winsys::IsWindowEnabled(a));
    EXPECT_FALSE(winsys::IsWindowEnabled(b)) << "a window disabled before stays so";
}

TEST_F(PrinterHostTest, PrintFontsGoThroughThePrinterTranslationsOnly) {
    ASSERT_EQ(AddFontTranslation(1, "Courier", 100, "DejaVu Sans Mono", 120), 0);
    ASSERT_EQ(AddFontTranslation(0, "Helv", 0, "DejaVu Sans", 0), 0);
    std::string face = "courier";
    int32_t size = 10;
    host->TranslatePrintFont(&face, &size);
    EXPECT_EQ(face, "DejaVu Sans Mono");
    EXPECT_EQ(size, 12);
    face = "Helv";
    host->TranslatePrintFont(&face, &size);
    EXPECT_EQ(face, "Helv") << "a screen translation";
    ResetFontTranslations();
}

// The printer space is opened on the default queue and closed when the queue changes; its
// fonts are the machine's scalable faces only.
TEST_F(PrinterHostTest, ThePrinterSpaceAndItsFonts) {
    Printing().host = host.get();
    PaintContext context;
    ASSERT_NE(OpenPrinterPS(&context), 0u);
    EXPECT_EQ(Printing().queue, "hall");
    EXPECT_EQ(context.state->height, kPdfPageHeight);
    EXPECT_TRUE(IsPrinterContext(&context));
    const FontList* fonts = EnumPSFonts(&context);
    ASSERT_EQ(fonts, EnumPrinterFonts());
    for (const FontListEntry& e : *fonts) {
        EXPECT_EQ(e.outline, 1) << e.face;
        EXPECT_EQ(e.yRes, kPdfUnitsPerInch);  // the printer's fonts are sized in PDF points
    }
    std::vector<std::string> names;
    EnumFontNames(2, nullptr, [](const lstr* text, void* out) {
        static_cast<std::vector<std::string>*>(out)->emplace_back(text->view());
    }, &names);
    for (const std::string& name : names) EXPECT_NE(name, " System Monospaced");
    if (!fonts->empty()) EXPECT_EQ(FontTypeFlags(fonts->front().face.c_str(), 2) & 0x100, 0x100u);
    EXPECT_EQ(FontTypeFlags("System Monospaced", 2) & 0x100, 0u);
    host->QueueChanged();
    EXPECT_FALSE(IsPrinterContext(&context));
    // Without any queue there is no printer space.
    queues.queues.clear();
    FrontEndPrinterHost lonely(&queues, &dialogs, [] { return false; });
    Printing().host = &lonely;
    Printing().queue.clear();
    EXPECT_EQ(OpenPrinterPS(&context), 0u);
    Printing().host = nullptr;
}

// The real dialog, answered by keys through the idle hook.
TEST_F(PrinterHostTest, TheQueueDialogTakesKeys) {
    auto answer = [](std::vector<uint16_t> keys, std::string png) {
        auto next = std::make_shared<size_t>(0);
        winsys::SetIdleHook([keys, next, png] {
            if (*next >= keys.size()) return false;
            if (*next + 1 == keys.size() && !png.empty()) winsys::DumpDesktopPng(png);
            winsys::KeyEvent k;
            k.virtualKey = keys[*next];
            ++*next;
            winsys::InjectKey(k);
            return true;
        });
    };
    const std::vector<std::string> entries = {"Desk inkjet", "Lab laser", "hall"};
    int32_t selected = 1;
    int helped = 0;
    answer({winsys::VK_DOWN, winsys::VK_F1, winsys::VK_ENTER},
           ::testing::TempDir() + "printer_queue_dialog.png");
    EXPECT_EQ(RunQueueDialog(0, entries, &selected, [&] { ++helped; }, [](int32_t) {}), 1);
    EXPECT_EQ(selected, 2);
    EXPECT_EQ(helped, 1);
    answer({winsys::VK_UP, winsys::VK_ESC}, "");
    EXPECT_EQ(RunQueueDialog(0, entries, &selected, [] {}, [](int32_t) {}), 2);
    EXPECT_EQ(selected, 2);
    winsys::SetIdleHook(nullptr);
}

// The job-properties dialog over the queue dialog: Alt+J in the queue dialog opens it for the
// selected queue; there Down picks the next paper, Alt+L landscape, Enter takes them.
TEST_F(PrinterHostTest, TheJobPropertiesDialogTakesKeys) {
    struct Key {
        uint16_t virtual_key;
        uint16_t character;
        bool alt;
    };
    // The desktop goes to `png` before the key at `png_at`.
    auto answer = [](std::vector<Key> keys, std::string png, size_t png_at) {
        auto next = std::make_shared<size_t>(0);
        winsys::SetIdleHook([keys, next, png, png_at] {
            if (*next >= keys.size()) return false;
            if (*next == png_at && !png.empty()) winsys::DumpDesktopPng(png);
            winsys::KeyEvent k;
            k.virtualKey = keys[*next].virtual_key;
            k.character = keys[*next].character;
            if (keys[*next].alt) k.extraFlags = winsys::KC_ALT;
            ++*next;
            winsys::InjectKey(k);
            return true;
        });
    };
    const std::vector<std::string> entries = {"Desk inkjet", "Lab laser"};
    const std::vector<std::string> papers = {"A4", "Letter", "Legal"};
    int32_t selected = 1, paper = 0;
    bool landscape = false;
    int32_t asked_for = -1;
    answer({{0, 'j', true},
            {winsys::VK_DOWN, 0, false},
            {0, 'l', true},
            {winsys::VK_ENTER, 0, false},
            {winsys::VK_ESC, 0, false}},
           ::testing::TempDir() + "printer_job_dialog.png", 3);
    EXPECT_EQ(RunQueueDialog(0, entries, &selected, [] {},
                             [&](int32_t index) {
                                 asked_for = index;
                                 RunJobPropertiesDialog(0, entries[size_t(index)], papers, &paper,
                                                        &landscape);
                             }),
              2);
    EXPECT_EQ(asked_for, 1);
    EXPECT_EQ(paper, 1);
    EXPECT_TRUE(landscape);
    // Esc keeps what was there.
    answer({{winsys::VK_DOWN, 0, false}, {0, 'p', true}, {winsys::VK_ESC, 0, false}}, "", 0);
    EXPECT_FALSE(RunJobPropertiesDialog(0, "Lab laser", papers, &paper, &landscape));
    EXPECT_EQ(paper, 1);
    EXPECT_TRUE(landscape);
    winsys::SetIdleHook(nullptr);
}

}  // namespace

}  // namespace desktop
