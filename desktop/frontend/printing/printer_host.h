// The printer layer of the program: the queue choice (the server's queues, read once per
// process and sorted by their descriptions; the default queue when none was chosen; the
// "Printing Options" dialog with the job properties of each queue), and the documents of a
// print. A document for a queue has the queue's paper and orientation, or the job properties
// the user chose for that queue in this run; a print to a file is A4. Every document is drawn as a PDF:
// for a queue into a private temporary file that goes to the print server as one job when the
// document ends; for "print to file" (a queue name that is an absolute path, which no print
// queue can have) into the file itself, replaced only when the document is complete.
//
// While a document is open the message queue is pumped before everything drawn, so the
// windows stay alive and a macro run by a message may cancel the print; a new page first
// checks the break key and the cancel flag and aborts the document when either is set (an
// aborted document is discarded: nothing is printed or written).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/printing/printer_pdf_device.h"
#include "desktop/frontend/printing/printer_queues.h"
#include "engine/display/printing/print_state.h"
#include "winsys/base/types.h"

namespace desktop {

// What the printer layer shows the user: the program's message boxes and dialog, or a test's.
class PrinterDialogs {
  public:
    virtual ~PrinterDialogs() = default;
    virtual void ShowMessage(const std::string& text, const std::string& title) = 0;
    // The queue dialog on the entries: 1 with OK (*selected taken), 2 with Cancel, 0 when it
    // could not be shown. Its "Job properties..." button calls `job_properties` with the entry
    // selected then.
    virtual int ChooseQueue(const std::vector<std::string>& entries, int32_t* selected,
                            const std::function<void(int32_t)>& job_properties) = 0;
    // The job properties of the queue described by `title`: the papers by name, *paper (an
    // index into them) and *landscape in and, with OK (true), out.
    virtual bool EditJobProperties(const std::string& title, const std::vector<std::string>& papers,
                                   int32_t* paper, bool* landscape) = 0;
};

// Message boxes and the "Printing Options" dialog owned by the print owner window; help runs
// the command "help Printer Setup".
class WindowPrinterDialogs : public PrinterDialogs {
  public:
    void ShowMessage(const std::string& text, const std::string& title) override;
    int ChooseQueue(const std::vector<std::string>& entries, int32_t* selected,
                    const std::function<void(int32_t)>& job_properties) override;
    bool EditJobProperties(const std::string& title, const std::vector<std::string>& papers,
                           int32_t* paper, bool* landscape) override;
};

class FrontEndPrinterHost : public PrinterHost {
  public:
    // `break_pressed` answers whether the break key was pressed (reporting it itself).
    FrontEndPrinterHost(PrintQueueService* queues, PrinterDialogs* dialogs,
                        std::function<bool()> break_pressed);
    ~FrontEndPrinterHost() override;

    void QueueChanged() override;
    void ChooseQueue(std::string* queue) override;
    bool UsableQueue(std::string* queue) override;
    int StartDocument(const std::string& queue, const std::string& job_name,
                      PrintDevice** device) override;
    int EndDocument() override;
    void SetPrintModal(bool modal) override;
    void TranslatePrintFont(std::string* face, int32_t* size) override;

    // What a document for the queue asks of it: the job properties chosen for it, else its
    // own paper and orientation; A4 portrait for a file or a queue the server does not list.
    JobProperties JobPropertiesOf(const std::string& queue) const;

    // Dispatches the waiting messages. With `check`, before each one (and once when none
    // waits) the break key and the cancel flag abort the document. True when it was aborted.
    bool PumpPrintMessages(bool check);

  private:
    // Picks the queue to use in *queue: an unknown one is forgotten, then the default queue
    // (else the first). With `show` the dialog offers the list. False when no queue can be had
    // (without `show` the user was told why).
    bool SelectPrinterQueue(bool show, std::string* queue);
    // The print server's queues, once; without any, false, and `tell_none` says so in a box.
    bool LoadQueues(bool tell_none);
    // The job-properties dialog for the queue at `index` of the list; with OK its choice is
    // kept for that queue.
    void ShowJobProperties(int32_t index);
    int FinishFile();
    void DiscardFile();

    PrintQueueService* queues_;
    PrinterDialogs* dialogs_;
    std::function<bool()> break_pressed_;
    std::vector<PrintQueue> list_;  // sorted by comment
    bool list_loaded_ = false;
    std::map<std::string, JobProperties> job_properties_;  // chosen by the user, by queue

    // The open document.
    std::unique_ptr<PrintDevice> device_;  // the pumping device over pdf_
    std::unique_ptr<PdfPrintDevice> pdf_;
    int fd_ = -1;
    std::string temp_path_;    // what is being written
    std::string target_path_;  // print to file: the file the document replaces
    std::string queue_, job_name_;
    JobProperties job_;
    bool open_ = false;
    bool aborted_ = false;
    std::vector<winsys::Hwnd> disabled_;  // windows the print disabled
};

// True when the queue name stands for "print to file".
bool IsPrintFileName(const std::string& queue);

// The program's printer layer (the print server's queues, the windows' dialogs, the break key
// of the macros) becomes the engine's printer host; with false it is taken away again.
void InstallPrinterHost(bool install);

}  // namespace desktop
