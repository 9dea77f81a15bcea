#include "desktop/frontend/printing/printer_host.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "common/error_codes.h"
#include "common/lstr.h"
#include "engine/editing/macro_services.h"
#include "engine/editing/messages/message_line.h"
#include "platform/os/os_file_replace.h"
#include "platform/os/os_path.h"
#include "platform/os/os_process.h"
#include "platform/os/os_private_file.h"
#include "desktop/frontend/fonts/font_translation.h"
#include "desktop/frontend/printing/printer_cups.h"
#include "desktop/frontend/printing/printer_job_dialog.h"
#include "desktop/frontend/printing/printer_queue_dialog.h"
#include "desktop/frontend/printing/printer_space.h"
#include "desktop/frontend/windows/main_frame.h"
#include "desktop/frontend/windows/message_boxes.h"
#include "winsys/core/input.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

constexpr char kErrorTitle[] = "Error";
constexpr char kNoPrinters[] = "No printers defined";
constexpr char kHelpCommand[] = "help Printer Setup";
constexpr uint32_t kTaskModal = 0x10;  // a message box with the error icon
constexpr int32_t kDocumentNameTries = 100;  // names tried for a new document file

// Draws through the PDF device; everything drawn first lets waiting messages run, and a new
// page first asks whether the document was aborted.
class PumpingPrintDevice : public PrintDevice {
  public:
    PumpingPrintDevice(FrontEndPrinterHost* host, PdfPrintDevice* pdf) : host_(host), pdf_(pdf) {}
    void PageSize(int32_t* w, int32_t* h) override { pdf_->PageSize(w, h); }
    void TwipsToUnits(int32_t* x, int32_t* y) override { pdf_->TwipsToUnits(x, y); }
    int SelectBaseFont(const std::string& face, int32_t size, int32_t style,
                       PrintFontMetrics* out) override {
        return pdf_->SelectBaseFont(face, size, style, out);
    }
    int CreateFonts(const std::string& face, int32_t size, int32_t style) override {
        return pdf_->CreateFonts(face, size, style);
    }
    void SelectFontVariant(int32_t variant) override { pdf_->SelectFontVariant(variant); }
    int32_t TextWidth(const uint8_t* text, int32_t length) override {
        return pdf_->TextWidth(text, length);
    }
    void DrawText(int32_t x, int32_t y, const uint8_t* text, int32_t length) override {
        host_->PumpPrintMessages(false);
        pdf_->DrawText(x, y, text, length);
    }
    void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override {
        host_->PumpPrintMessages(false);
        pdf_->DrawLine(x1, y1, x2, y2);
    }
    void DrawImage(int32_t x, int32_t y, int32_t dw, int32_t dh, const uint32_t* pixels,
                   int32_t w, int32_t h) override {
        host_->PumpPrintMessages(false);
        pdf_->DrawImage(x, y, dw, dh, pixels, w, h);
    }
    void SetTextColor(int32_t rgb) override { pdf_->SetTextColor(rgb); }
    void SetBackColor(int32_t rgb) override { pdf_->SetBackColor(rgb); }
    int NewPage() override {
        if (host_->PumpPrintMessages(true)) return kErrCommandCancelled;
        return pdf_->NewPage();
    }
    bool CancelRequested() override { return Printing().cancel; }

  private:
    FrontEndPrinterHost* host_;
    PdfPrintDevice* pdf_;
};

// What the dialog lists for a queue: its description, else its name.
std::string EntryText(const PrintQueue& q) {
    return q.comment.empty() ? q.name : q.comment;
}

const PrintQueue* FindQueueByName(const std::vector<PrintQueue>& list, const std::string& name) {
    for (const PrintQueue& q : list)
        if (q.name == name) return &q;
    return nullptr;
}

std::string BaseOf(const std::string& path) {
    return path.substr(path.find_last_of('/') + 1);
}

// The printed documents' files: `serial` counts the names made in this process, so that no two
// documents of the process are named alike; it only grows.
struct DocumentFiles {
    std::atomic<unsigned> serial{0};
};
DocumentFiles g_document_files;

// A new private file named after `stem` in the directory: its descriptor and path, or -1.
int CreateDocumentFile(const std::string& directory, const std::string& stem, std::string* path) {
    std::atomic<unsigned>& serial = g_document_files.serial;
    const int fd = OsCreateUnderFreeName(
        [&](int32_t) {
            return directory + "/" + stem + "." + std::to_string(OsProcessId()) + "-" +
                   std::to_string(serial++) + ".pdf";
        },
        kDocumentNameTries, path);
    return fd >= 0 ? fd : -1;
}

// Printing runs with the window system: the print pumps its messages and may show boxes and
// the queue dialog. Without it (no display) a print is refused before any file is made, and
// the user is told why on the standard error, where a program without windows reports.
bool PrintingPossible() {
    if (winsys::IsInitialized()) return true;
    LstrWork text;
    GetMessageText(kErrUnableToStartPrinter, &text);
    std::fprintf(stderr, "nx: %.*s: printing needs the window system, and there is no display.\n",
                 int(text.len), text.bytes);
    return false;
}

}  // namespace

bool IsPrintFileName(const std::string& queue) {
    return !queue.empty() && queue.front() == '/';
}

void WindowPrinterDialogs::ShowMessage(const std::string& text, const std::string& title) {
    if (!winsys::IsInitialized()) {  // no window for a box: the standard error
        std::fprintf(stderr, "nx: %s: %s\n", title.c_str(), text.c_str());
        return;
    }
    ShowMessageBox(0, text.c_str(), title.c_str(), kTaskModal);
}

int WindowPrinterDialogs::ChooseQueue(const std::vector<std::string>& entries, int32_t* selected,
                                      const std::function<void(int32_t)>& job_properties) {
    if (!winsys::IsInitialized()) return 0;  // no dialog can be shown: as if cancelled
    const winsys::Hwnd owner = MainFrame().frame;
    return RunQueueDialog(
        owner, entries, selected,
        [] {
            if (MainFrame().host != nullptr) MainFrame().host->ExecuteInWindow(0, kHelpCommand);
        },
        job_properties);
}

bool WindowPrinterDialogs::EditJobProperties(const std::string& title,
                                             const std::vector<std::string>& papers,
                                             int32_t* paper, bool* landscape) {
    if (!winsys::IsInitialized()) return false;
    // Owned by the queue dialog, which is the active window while its button is pressed.
    return RunJobPropertiesDialog(winsys::QueryActiveWindow(), title, papers, paper, landscape);
}

FrontEndPrinterHost::FrontEndPrinterHost(PrintQueueService* queues, PrinterDialogs* dialogs,
                                         std::function<bool()> break_pressed)
    : queues_(queues), dialogs_(dialogs), break_pressed_(std::move(break_pressed)) {}

FrontEndPrinterHost::~FrontEndPrinterHost() {
    if (open_) DiscardFile();
}

void FrontEndPrinterHost::QueueChanged() {
    // Documents are opened afresh for every print; the printer space belongs to the old queue.
    ClosePrinterPS();
}

bool FrontEndPrinterHost::UsableQueue(std::string* queue) {
    return SelectPrinterQueue(false, queue);
}

bool FrontEndPrinterHost::LoadQueues(bool tell_none) {
    if (list_loaded_) return true;
    list_ = queues_->ListQueues();
    if (list_.empty()) {
        if (tell_none) dialogs_->ShowMessage(kNoPrinters, kErrorTitle);
        return false;
    }
    std::stable_sort(list_.begin(), list_.end(), [](const PrintQueue& a, const PrintQueue& b) {
        return EntryText(a) < EntryText(b);
    });
    list_loaded_ = true;
    return true;
}

bool FrontEndPrinterHost::SelectPrinterQueue(bool show, std::string* queue) {
    // Without a print server the printer dialog has nothing to offer, and its caller offers
    // printing to a file instead: no box stands in the way. Printing to a queue says why not.
    if (!LoadQueues(!show)) {
        if (!IsPrintFileName(*queue)) queue->clear();
        return false;
    }
    if (!IsPrintFileName(*queue) && FindQueueByName(list_, *queue) == nullptr) queue->clear();
    if (queue->empty()) {
        for (const PrintQueue& q : list_)
            if (q.is_default && queue->empty()) *queue = q.name;
        if (queue->empty()) *queue = list_.front().name;
    }
    if (!show) return true;
    std::vector<std::string> entries;
    int32_t selected = 0;
    for (const PrintQueue& q : list_) {
        if (q.name == *queue) selected = int32_t(entries.size());
        entries.push_back(EntryText(q));
    }
    const int answer =
        dialogs_->ChooseQueue(entries, &selected, [this](int32_t index) { ShowJobProperties(index); });
    if (answer == 0) return false;
    if (answer == 1 && selected >= 0 && selected < int32_t(list_.size()))
        *queue = list_[size_t(selected)].name;
    return true;
}

JobProperties FrontEndPrinterHost::JobPropertiesOf(const std::string& queue) const {
    if (const auto chosen = job_properties_.find(queue); chosen != job_properties_.end())
        return chosen->second;
    if (const PrintQueue* q = FindQueueByName(list_, queue)) {
        JobProperties job = q->defaults;
        if (job.paper.width <= 0 || job.paper.height <= 0) job.paper = A4Paper();
        return job;
    }
    return {A4Paper(), false};
}

void FrontEndPrinterHost::ShowJobProperties(int32_t index) {
    if (index < 0 || index >= int32_t(list_.size())) return;
    const PrintQueue& q = list_[size_t(index)];
    JobProperties job = JobPropertiesOf(q.name);
    // The papers the queue offers, with the one in use among them even when it does not say.
    std::vector<PaperSize> papers = q.papers;
    auto in_use = std::find_if(papers.begin(), papers.end(),
                               [&](const PaperSize& p) { return p.media == job.paper.media; });
    if (in_use == papers.end()) in_use = papers.insert(papers.begin(), job.paper);
    int32_t paper = int32_t(in_use - papers.begin());
    std::vector<std::string> labels;
    for (const PaperSize& p : papers) labels.push_back(p.label);
    bool landscape = job.landscape;
    if (!dialogs_->EditJobProperties(EntryText(q), labels, &paper, &landscape)) return;
    if (paper < 0 || paper >= int32_t(papers.size())) return;
    job.paper = papers[size_t(paper)];
    job.landscape = landscape;
    job_properties_[q.name] = job;
}

void FrontEndPrinterHost::ChooseQueue(std::string* queue) {
    std::string chosen = *queue;
    if (SelectPrinterQueue(true, &chosen) || chosen.empty()) *queue = chosen;
}

int FrontEndPrinterHost::StartDocument(const std::string& queue, const std::string& job_name,
                                       PrintDevice** device) {
    if (open_ || !PrintingPossible()) return kErrUnableToStartPrinter;
    aborted_ = false;
    Printing().cancel = false;
    queue_ = queue;
    job_name_ = job_name;
    target_path_.clear();
    if (IsPrintFileName(queue)) {
        target_path_ = queue;
        fd_ = CreateDocumentFile(OsDirectoryOf(queue), "." + BaseOf(queue), &temp_path_);
    } else {
        if (!SelectPrinterQueue(false, &queue_)) return kErrUnableToStartPrinter;
        std::string directory;
        if (OsPrivateTempDirectory(&directory) != 0) return kErrUnableToStartPrinter;
        fd_ = CreateDocumentFile(directory, "nxprint", &temp_path_);
    }
    if (fd_ < 0) return kErrUnableToStartPrinter;
    job_ = JobPropertiesOf(queue_);
    int32_t page_width = 0, page_height = 0;
    JobPageSize(job_, &page_width, &page_height);
    pdf_ = std::make_unique<PdfPrintDevice>(&Printing().cancel, page_width, page_height);
    open_ = true;
    if (pdf_->OpenDescriptor(fd_) != 0) {
        DiscardFile();
        return kErrUnableToStartPrinter;
    }
    device_ = std::make_unique<PumpingPrintDevice>(this, pdf_.get());
    *device = device_.get();
    return 0;
}

void FrontEndPrinterHost::DiscardFile() {
    device_.reset();
    pdf_.reset();
    if (fd_ >= 0) SaveFiles().Close(fd_);
    fd_ = -1;
    if (!temp_path_.empty()) OsDeleteFile(temp_path_.c_str());
    temp_path_.clear();
    open_ = false;
}

// The finished PDF in place: renamed over the target, or sent to the queue.
int FrontEndPrinterHost::FinishFile() {
    int rc = pdf_->Close();
    if (rc == 0 && !target_path_.empty()) {
        // A file printed to gets the mode the user's umask gives new files.
        const int sealed = OsSealNewFile(fd_, {.mode = OsNewFileMode(), .mode_required = false});
        fd_ = -1;  // closed by the seal, whatever happened
        if (sealed != 0 || OsRenameOver(temp_path_, target_path_, false) != 0)
            rc = kErrPrintingFailed;
        else
            temp_path_.clear();  // it is the target now
    } else if (rc == 0) {
        rc = queues_->SubmitPdf(queue_, job_name_, temp_path_, job_);
    }
    DiscardFile();
    return rc;
}

int FrontEndPrinterHost::EndDocument() {
    if (!open_) return 0;
    if (aborted_) {
        DiscardFile();
        return 0;
    }
    return FinishFile();
}

bool FrontEndPrinterHost::PumpPrintMessages(bool check) {
    if (!winsys::IsInitialized()) return false;  // no document opens without the window system
    winsys::PumpInput();
    winsys::QueueMessage message;
    for (;;) {
        if (check && (Printing().cancel || (break_pressed_ && break_pressed_()))) {
            aborted_ = true;
            return true;
        }
        if (!winsys::PeekMsg(&message, 0, 0, 0, true)) return false;
        if (message.msg == winsys::WM_QUIT) {
            // The quit belongs to the loop outside the print.
            winsys::PostMsg(0, winsys::WM_QUIT, message.mp1, message.mp2);
            return false;
        }
        winsys::DispatchMsg(message);
    }
}

void FrontEndPrinterHost::SetPrintModal(bool modal) {
    if (!winsys::IsInitialized()) return;  // no windows to disable
    if (!modal) {
        for (winsys::Hwnd w : disabled_)
            if (winsys::IsWindow(w)) winsys::EnableWindow(w, true);
        disabled_.clear();
        return;
    }
    // An open modal form alone is disabled; otherwise every top-level window.
    winsys::Hwnd form = MainFrame().host != nullptr ? MainFrame().host->ModalFormClient() : 0;
    while (form != 0 && winsys::GetParent(form) != 0 && winsys::GetParent(form) != winsys::kDesktop)
        form = winsys::GetParent(form);
    if (form != 0) {
        if (winsys::IsWindowEnabled(form)) disabled_.push_back(form);
    } else {
        for (winsys::Hwnd w = winsys::QueryWindow(winsys::kDesktop, winsys::Relation::kTop); w;
             w = winsys::QueryWindow(w, winsys::Relation::kNext))
            if (winsys::IsWindowEnabled(w)) disabled_.push_back(w);
    }
    for (winsys::Hwnd w : disabled_) winsys::EnableWindow(w, false);
}

void FrontEndPrinterHost::TranslatePrintFont(std::string* face, int32_t* size) {
    char buffer[kFaceNameBytes] = {};
    std::strncpy(buffer, face->c_str(), sizeof buffer - 1);
    int32_t tenths = *size * 10;
    TranslateFontBySubstitution(1, buffer, &tenths);
    *face = buffer;
    *size = tenths / 10;
}

void InstallPrinterHost(bool install) {
    static CupsPrintQueues queues;
    static WindowPrinterDialogs dialogs;
    static FrontEndPrinterHost host(&queues, &dialogs, [] { return Macros().CheckBreakKey() != 0; });
    Printing().host = install ? &host : nullptr;
}

}  // namespace desktop
