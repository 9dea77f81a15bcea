// PNG images are read from outside files (golden images, pictures a user names).
#include "fuzz/replay.h"
#include "winsys/testing/png_io.h"

NX_FUZZ_TARGET(const uint8_t* data, size_t size) {
    winsys::Surface s;
    if (winsys::ReadPngBytes(data, size, &s)) {
        // A decoded image is whole: every row can be walked.
        uint32_t sum = 0;
        for (int32_t y = 0; y < s.Height(); ++y) sum += s.Row(y)[s.Width() - 1];
        (void)sum;
    }
    return 0;
}
