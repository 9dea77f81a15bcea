// Fuzz entry points that double as ordinary tests.
//
// A fuzz target is written once:
//
//     #include "fuzz/replay.h"
//     NX_FUZZ_TARGET(const uint8_t* data, size_t size) { ...; return 0; }
//
// Built with NX_FUZZ it is libFuzzer's LLVMFuzzerTestOneInput. In the test build it registers
// itself with its corpus folder (<folder>/fuzz/<name>_corpus/), and the test in replay_test.cc
// runs every file of every registered corpus through it under the sanitizers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace nx::fuzz {

using Entry = int (*)(const uint8_t* data, size_t size);

struct Target {
    std::string name;
    std::string corpus_dir;
    Entry entry;
};

std::vector<Target>& Registry();

// `leaf` in the temporary folder the process was given (TMPDIR; /tmp when none is set): a
// target that needs its input as a file writes it there, so a replay under ctest stays inside
// the test's own folder. Suitable as a mkstemp/mkdtemp pattern.
inline std::string TempPath(const std::string& leaf) {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir != nullptr && dir[0] == '/' ? dir : "/tmp") + "/" + leaf;
}

struct Registration {
    Registration(const char* name, const char* corpus_dir, Entry entry) {
        Registry().push_back({name, corpus_dir, entry});
    }
};

}  // namespace nx::fuzz

#define NX_FUZZ_STR2(x) #x
#define NX_FUZZ_STR(x) NX_FUZZ_STR2(x)

#ifdef NX_FUZZ_STANDALONE
#define NX_FUZZ_TARGET extern "C" int LLVMFuzzerTestOneInput
#else
#define NX_FUZZ_TARGET                                                                       \
    static int NxFuzzEntry(const uint8_t*, size_t);                                          \
    static ::nx::fuzz::Registration nx_fuzz_registration(NX_FUZZ_STR(NX_FUZZ_NAME),          \
                                                         NX_FUZZ_CORPUS, NxFuzzEntry);       \
    static int NxFuzzEntry
#endif
