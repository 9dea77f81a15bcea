// The print queues of the system's print server, through libcups: queues are listed with
// cupsGetDests and a document goes out as one job (cupsCreateJob, cupsStartDocument, the file's
// bytes, cupsFinishDocument). Nothing runs a shell or a print command.
#pragma once

#include "pm/frontend/printing/printer_queues.h"

class CupsPrintQueues : public PrintQueueService {
  public:
    std::vector<PrintQueue> ListQueues() override;
    int SubmitPdf(const std::string& queue, const std::string& job_name,
                  const std::string& path) override;
};
