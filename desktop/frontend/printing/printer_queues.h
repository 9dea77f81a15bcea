// The print system as the printer layer sees it: the queues that can be printed on with the
// paper they offer, and the submission of a finished document to one of them. The program
// talks to the system's print server (printer_cups.h); tests put a double in its place, so no
// server needs to run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

// A paper size as the print system names it ("na_letter_8.5x11in", "iso_a4_210x297mm"), what
// the user is shown for it ("Letter", "A4"), and its size in points (1/72 inch), portrait.
struct PaperSize {
    std::string media;
    std::string label;
    int32_t width = 0;
    int32_t height = 0;
};

// The A4 sheet: the paper of a document that no queue names one for (a print to a file, a
// queue that does not say).
PaperSize A4Paper();

// What a job asks of its queue: the paper and whether the page lies on its side.
struct JobProperties {
    PaperSize paper;
    bool landscape = false;
};

// The page of a job in points, as it is drawn: the paper's size, turned for landscape.
void JobPageSize(const JobProperties& job, int32_t* width, int32_t* height);

struct PrintQueue {
    std::string name;     // the queue's own name, whole
    std::string comment;  // the description the administrator gave it; may be empty
    bool is_default = false;  // the user's or the system's default queue
    JobProperties defaults;   // the queue's own paper and orientation (A4 portrait if unsaid)
    std::vector<PaperSize> papers;  // the sizes it offers, in the server's order; may be empty
};

class PrintQueueService {
  public:
    virtual ~PrintQueueService() = default;
    // The queues known now, in the server's order.
    virtual std::vector<PrintQueue> ListQueues() = 0;
    // Sends the PDF file as one job titled `job_name` to the queue, asking for the job's paper:
    // 0 or kErrPrintingFailed.
    virtual int SubmitPdf(const std::string& queue, const std::string& job_name,
                          const std::string& path, const JobProperties& job) = 0;
};

}  // namespace desktop
