// The print queues of the system's print server, through libcups: queues are listed with
// cupsGetDests (with their paper and orientation, read from the defaults the server and the
// user's own printer options give) and a document goes out as one job (cupsCreateJob with the
// job's paper, cupsStartDocument, the file's bytes, cupsFinishDocument). Nothing runs a shell
// or a print command.
#pragma once

#include <cups/cups.h>

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/printing/printer_queues.h"

namespace desktop {

class CupsPrintQueues : public PrintQueueService {
  public:
    std::vector<PrintQueue> ListQueues() override;
    int SubmitPdf(const std::string& queue, const std::string& job_name,
                  const std::string& path, const JobProperties& job) override;
};

// The paper a media name stands for (a self-describing name, a legacy or a printer-file name:
// "na_letter_8.5x11in", "Letter", "A4"); false for a name the print system does not know.
bool PaperFromMediaName(const char* media, PaperSize* paper);
// A queue as the server's options describe it: "printer-info" its description, "media" its
// paper (A4 when absent or unknown), "orientation-requested" 4 or 5 landscape, and
// "media-supported" (comma-separated) the papers it offers, unknown names left out.
PrintQueue QueueFromOptions(const char* name, bool is_default, int num_options,
                            cups_option_t* options);

}  // namespace desktop
