/*
 * Works out a job's page in points: a paper without two positive sides becomes A4, and landscape
 * then swaps the sides, 595 by 842 becoming 842 by 595.
 */
#include "desktop/frontend/printing/printer_queues.h"

#include <utility>

namespace desktop {

PaperSize A4Paper() {
    return {"iso_a4_210x297mm", "A4", 595, 842};
}

void JobPageSize(const JobProperties& job, int32_t* width, int32_t* height) {
    const PaperSize paper = job.paper.width > 0 && job.paper.height > 0 ? job.paper : A4Paper();
    *width = paper.width;
    *height = paper.height;
    if (job.landscape) std::swap(*width, *height);
}

}  // namespace desktop
