/*
 * Turns the print server's destinations into the front end's queue descriptions and sends finished
 * PDF files to them as jobs. Listing reads each destination's options, and paper names found there
 * become sizes in points plus a standard media name. That media name comes back in the job
 * properties and is given to the server when a job is created. Submitting runs in a fixed order on
 * the default connection: create the job, start the document, stream the file, finish, and cancel
 * if a step failed.
 */
#include "desktop/frontend/printing/printer_cups.h"

#include <cups/cups.h>
#include <cups/pwg.h>

#include <cstdlib>
#include <string_view>

#include "common/error_codes.h"
#include "platform/os/os_file.h"

namespace desktop {

namespace {
constexpr size_t kChunkBytes = 64 * 1024;
constexpr int32_t kHundredthsMmPerInch = 2540;
constexpr int32_t kPointsPerInch = 72;
// Values of "orientation-requested" that turn the page on its side.
constexpr int kLandscape = 4, kReverseLandscape = 5;

// Rounds to the nearest point by adding half the divisor: A4's 21000 x 29700 hundredths of a
// millimetre give 595 x 842. The product is taken in 64 bits so that a large size cannot overflow.
int32_t PointsOf(int hundredths_mm) {
    return int32_t((int64_t(hundredths_mm) * kPointsPerInch + kHundredthsMmPerInch / 2) /
                   kHundredthsMmPerInch);
}

// The names of a comma-separated list, in order.
std::vector<std::string> ListItems(std::string_view list) {
    std::vector<std::string> items;
    while (!list.empty()) {
        const size_t comma = list.find(',');
        // Empty names are skipped, so "A4,,Letter" gives two items. Without a comma, substr takes
        // all that is left.
        if (comma != 0) items.emplace_back(list.substr(0, comma));
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return items;
}

// Streams the file into the document begun last; false on any failure.
bool WriteDocument(const std::string& path) {
    const OsOpenSpec reading{OsAccess::kRead, OsDisposition::kOpenExisting, OsShare::kDenyNone};
    const int fd = OsOpenFile(path.c_str(), reading);
    if (fd < 0) return false;
    char buffer[kChunkBytes];
    bool ok = true;
    for (;;) {
        const int64_t n = OsRead(fd, buffer, sizeof buffer);
        if (n == 0) break;
        // The server answers "continue" as long as it accepts data; any other status ends the copy
        // as a failure, as does a read error.
        if (n < 0 || cupsWriteRequestData(CUPS_HTTP_DEFAULT, buffer, size_t(n)) != HTTP_STATUS_CONTINUE) {
            ok = false;
            break;
        }
    }
    OsClose(fd);
    return ok;
}
}  // namespace

bool PaperFromMediaName(const char* media, PaperSize* paper) {
    // An option that is absent arrives here as null. On every false return `paper` is left
    // untouched.
    if (media == nullptr || *media == '\0') return false;
    const pwg_media_t* found = pwgMediaForPWG(media);
    if (found == nullptr) found = pwgMediaForLegacy(media);
    if (found == nullptr) found = pwgMediaForPPD(media);
    if (found == nullptr || found->width <= 0 || found->length <= 0) return false;
    // The standard name is preferred because it is later sent as the job's "media"; the label is
    // only for showing and prefers the printer-file name.
    paper->media = found->pwg != nullptr ? found->pwg : media;
    paper->label = found->ppd != nullptr ? found->ppd : found->legacy != nullptr ? found->legacy : paper->media;
    paper->width = PointsOf(found->width);
    paper->height = PointsOf(found->length);
    return true;
}

PrintQueue QueueFromOptions(const char* name, bool is_default, int num_options,
                            cups_option_t* options) {
    PrintQueue q;
    q.name = name;
    q.is_default = is_default;
    if (const char* info = cupsGetOption("printer-info", num_options, options)) q.comment = info;
    q.defaults.paper = A4Paper();
    PaperSize paper;
    if (PaperFromMediaName(cupsGetOption("media", num_options, options), &paper))
        q.defaults.paper = paper;
    if (const char* orientation = cupsGetOption("orientation-requested", num_options, options)) {
        // Text that is not a number yields 0 and so counts as upright.
        const int value = std::atoi(orientation);
        q.defaults.landscape = value == kLandscape || value == kReverseLandscape;
    }
    if (const char* supported = cupsGetOption("media-supported", num_options, options)) {
        for (const std::string& media : ListItems(supported))
            if (PaperFromMediaName(media.c_str(), &paper)) q.papers.push_back(paper);
    }
    return q;
}

std::vector<PrintQueue> CupsPrintQueues::ListQueues() {
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests(&dests);
    std::vector<PrintQueue> queues;
    for (int i = 0; i < count; ++i) {
        const cups_dest_t& d = dests[i];
        if (d.instance != nullptr) continue;  // instances share their queue's name
        queues.push_back(QueueFromOptions(d.name, d.is_default != 0, d.num_options, d.options));
    }
    // Names and options belong to this array, so it is freed only after every queue has been built
    // from it.
    cupsFreeDests(count, dests);
    return queues;
}

int CupsPrintQueues::SubmitPdf(const std::string& queue, const std::string& job_name,
                               const std::string& path, const JobProperties& job_properties) {
    // The pages are drawn in the paper's size, turned for landscape, so the paper is all the
    // server is told: it lays the turned pages on the sheet as they are.
    cups_option_t* options = nullptr;
    int num_options = 0;
    if (!job_properties.paper.media.empty())
        num_options = cupsAddOption("media", job_properties.paper.media.c_str(), num_options, &options);
    const int job =
        cupsCreateJob(CUPS_HTTP_DEFAULT, queue.c_str(), job_name.c_str(), num_options, options);
    cupsFreeOptions(num_options, options);
    // Job number 0 means that none was created, so there is nothing to finish or cancel.
    if (job == 0) return kErrPrintingFailed;
    // The final 1 marks this as the job's last document, which lets the server process the job
    // once it is finished.
    bool ok = cupsStartDocument(CUPS_HTTP_DEFAULT, queue.c_str(), job, job_name.c_str(),
                                CUPS_FORMAT_PDF, 1) == HTTP_STATUS_CONTINUE;
    ok = ok && WriteDocument(path);
    // The document is finished even after a failed write, so the connection is left clean.
    ok = cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.c_str()) == IPP_STATUS_OK && ok;
    // Cancelling keeps a partly sent document from staying queued as a job.
    if (!ok) cupsCancelJob(queue.c_str(), job);
    return ok ? 0 : kErrPrintingFailed;
}

}  // namespace desktop
