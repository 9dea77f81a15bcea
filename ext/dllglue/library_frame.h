// The frame every extension library is built on: its init and exit exports, which the editor's
// loader calls right after loading the library and right before freeing it, and the allocator
// forwarders through which the library's own allocations go to the editor's allocator (so a
// block either side allocates can be freed by the other). Link it with nx_extension_library.
#pragma once

#include <cstdint>

// Library-specific start and end, defined once by each extension library. nxDllInit registers
// the library's macro-callable functions, one NXDLLEXPORT call per prototype; nxDllExit
// releases what the library holds (open databases, result arrays, loaded modules).
void nxDllInit();
void nxDllExit();

// The editor's allocator, exactly as NXALLOC, NXFREE and NXREALLOC: null for a negative size
// or when memory runs out; nxXfree accepts null.
void* nxXalloc(int64_t size);
void nxXfree(void* block);
// Part of the frame's allocator for the libraries built on it, beside the two above; none of
// this program's libraries grows a block yet.
void* nxXRealloc(void* block, int64_t size);

extern "C" {

// Runs nxDllInit; 1. Nothing the library's own start does changes the result.
int NXLIBRARYINIT();

// Runs nxDllExit; 1.
int NXLIBRARYEXIT();

}  // extern "C"
