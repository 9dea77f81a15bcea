// The print system as the printer layer sees it: the queues that can be printed on, and the
// submission of a finished document to one of them. The program talks to the system's print
// server (printer_cups.h); tests put a double in its place, so no server needs to run.
#pragma once

#include <string>
#include <vector>

struct PrintQueue {
    std::string name;     // the queue's own name, whole
    std::string comment;  // the description the administrator gave it; may be empty
    bool is_default = false;  // the user's or the system's default queue
};

class PrintQueueService {
  public:
    virtual ~PrintQueueService() = default;
    // The queues known now, in the server's order.
    virtual std::vector<PrintQueue> ListQueues() = 0;
    // Sends the PDF file as one job titled `job_name` to the queue: 0 or kErrPrintingFailed.
    virtual int SubmitPdf(const std::string& queue, const std::string& job_name,
                          const std::string& path) = 0;
};
