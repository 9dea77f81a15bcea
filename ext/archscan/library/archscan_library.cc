// libarchscan.so: the class and archive library's start and end on the shared extension frame.
// At start it loads the tag library from the editor's folder and registers its macro-callable
// functions; at end it frees the tag library again.
#include "ext/archscan/archscan_exports.h"
#include "ext/dllglue/library_frame.h"

void nxDllInit() {
    archscan::StartArchiveLibrary();
}

void nxDllExit() {
    archscan::StopArchiveLibrary();
}
