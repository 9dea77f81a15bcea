// Any bytes as a class file, walked in both modes against a recording tag library: the walker
// either refuses them with a code or produces tags and references whose texts lie within their
// limits, and never reads outside the image.
#include <cstdint>
#include <cstring>
#include <string>

#include "ext/archscan/archscan_codes.h"
#include "ext/archscan/class_walker.h"
#include "ext/archscan/tests/recording_symstore.h"
#include "fuzz/replay.h"

NX_FUZZ_TARGET(const uint8_t* data, size_t size) {
    using namespace archscan;
    if (size > (1u << 20)) return 0;
    for (uint8_t mode : {kModeTags, kModeReferences}) {
        class_test::Recording recording;
        class_test::Recording::Scope scope(recording);
        ClassFileLoader loader(mode);
        // An exact-size copy (the test build's blocks are exactly as large as asked), so that
        // any read past the image is caught.
        PoolBlock image = NewPoolBlock(int64_t(size));
        if (size > 0) std::memcpy(image.get(), data, size);
        loader.SetData("/fuzz/Fuzz.class", std::move(image), int32_t(size));
        const int rc = ProcessClass(loader, "pkg/Fuzz.class");
        if (rc > 0) __builtin_trap();
        for (const class_test::TagCall& t : recording.tags)
            if (t.name.size() > 1023 || t.signature.size() > 1023 || t.class_name.size() > 1023)
                __builtin_trap();
    }
    return 0;
}
