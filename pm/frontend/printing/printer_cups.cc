/*
 * Lists the print server's queues and submits a PDF to one of them over libcups' default
 * connection. SubmitPdf creates a job, starts a document in it, has WriteDocument stream the file,
 * then finishes the document and cancels the job if a step after its creation failed. The calls
 * depend on that order, because the bytes go to the document started last on that connection.
 */
#include "pm/frontend/printing/printer_cups.h"

#include <cups/cups.h>

#include "common/error_codes.h"
#include "platform/os/os_file.h"

namespace {
constexpr size_t kChunkBytes = 64 * 1024;

// Streams the file into the document begun last; false on any failure.
bool WriteDocument(const std::string& path) {
    const OsOpenSpec reading{OsAccess::kRead, OsDisposition::kOpenExisting, OsShare::kDenyNone};
    const int fd = OsOpenFile(path.c_str(), reading);
    if (fd < 0) return false;
    char buffer[kChunkBytes];
    bool ok = true;
    for (;;) {
        // 0 is the end of the file, a negative count an error. If each read fills the buffer,
        // 150,000 bytes arrive as 65,536, 65,536 and 18,928.
        const int64_t n = OsRead(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0 || cupsWriteRequestData(CUPS_HTTP_DEFAULT, buffer, size_t(n)) != HTTP_STATUS_CONTINUE) {
            ok = false;
            break;
        }
    }
    OsClose(fd);
    return ok;
}
}  // namespace

std::vector<PrintQueue> CupsPrintQueues::ListQueues() {
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests(&dests);
    std::vector<PrintQueue> queues;
    for (int i = 0; i < count; ++i) {
        const cups_dest_t& d = dests[i];
        if (d.instance != nullptr) continue;  // instances share their queue's name
        PrintQueue q;
        q.name = d.name;
        const char* info = cupsGetOption("printer-info", d.num_options, d.options);
        if (info != nullptr) q.comment = info;
        q.is_default = d.is_default != 0;
        queues.push_back(std::move(q));
    }
    // Names and comments were copied into strings, so the queues outlive this list.
    cupsFreeDests(count, dests);
    return queues;
}

int CupsPrintQueues::SubmitPdf(const std::string& queue, const std::string& job_name,
                               const std::string& path) {
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, queue.c_str(), job_name.c_str(), 0, nullptr);
    if (job == 0) return kErrPrintingFailed;
    bool ok = cupsStartDocument(CUPS_HTTP_DEFAULT, queue.c_str(), job, job_name.c_str(),
                                CUPS_FORMAT_PDF, 1) == HTTP_STATUS_CONTINUE;
    ok = ok && WriteDocument(path);
    // The document is finished even after a failed write, so the connection is left clean.
    ok = cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.c_str()) == IPP_STATUS_OK && ok;
    // Cancelled so that a partly sent document does not stay behind as a job.
    if (!ok) cupsCancelJob(queue.c_str(), job);
    return ok ? 0 : kErrPrintingFailed;
}
