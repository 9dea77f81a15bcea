// Any bytes as a jar: the archive reader either refuses them with a code or reads the class
// entries they hold, without reading outside the file or inflating more than an entry declares.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "ext/archscan/archscan_codes.h"
#include "ext/archscan/tests/recording_symstore.h"
#include "ext/archscan/zip_archive.h"
#include "fuzz/replay.h"

NX_FUZZ_TARGET(const uint8_t* data, size_t size) {
    using namespace archscan;
    std::string path = nx::fuzz::TempPath("nx_zip_fuzz_XXXXXX");
    const int fd = mkstemp(path.data());
    if (fd < 0) return 0;
    const bool written = write(fd, data, size) == ssize_t(size);
    close(fd);
    if (written) {
        for (uint8_t mode : {kModeTags, kModeReferences}) {
            class_test::Recording recording;
            class_test::Recording::Scope scope(recording);
            if (LoadArchive(path.c_str(), mode) > 0) __builtin_trap();
        }
    }
    unlink(path.c_str());
    return 0;
}
