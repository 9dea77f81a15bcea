// A small extension library on the shared frame, loaded by the frame's test as the editor
// loads a library: it registers one function at init, keeps a list made with new, and frees
// it at exit.
#include <cstdint>
#include <vector>

#include "api/nxapi.h"
#include "ext/dllglue/library_frame.h"

namespace {
std::vector<int>* g_registered = nullptr;  // made at init, released at exit
}  // namespace

void nxDllInit() {
    g_registered = new std::vector<int>;
    g_registered->push_back(NXDLLEXPORT("int sample:sample_twice(int)", nullptr, 0));
}

void nxDllExit() {
    delete g_registered;
    g_registered = nullptr;
}

extern "C" {

int SAMPLE_TWICE(int value) {
    return 2 * value;
}

// Whether the library is between init and exit.
int SAMPLE_STARTED() {
    return g_registered != nullptr ? 1 : 0;
}

// Blocks made and released by the library's own operators and forwarders, for the test to
// find in the editor's allocator.
void* SAMPLE_NEW_ARRAY(int count) {
    return new int32_t[count];
}
void SAMPLE_DELETE_ARRAY(void* block) {
    delete[] static_cast<int32_t*>(block);
}
void* SAMPLE_GROW(void* block, int size) {
    return nxXRealloc(block, size);
}
void SAMPLE_FREE(void* block) {
    nxXfree(block);
}

}  // extern "C"
