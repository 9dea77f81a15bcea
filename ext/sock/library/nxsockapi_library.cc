// libnxsockapi.so: the socket library's start and end on the shared extension frame. At start
// it registers its macro-callable functions; at end it does nothing (sockets belong to the
// macros and stay open).
#include <iterator>

#include "api/nxapi.h"
#include "ext/dllglue/library_frame.h"
#include "ext/sock/nxsockapi_exports.h"

void nxDllInit() {
    const auto& prototypes = nxsock::kSocketPrototypes;
    const size_t count = std::size(prototypes);
    for (size_t i = 0; i < count; ++i)
        NXDLLEXPORT(prototypes[i], nullptr, i + 1 == count ? nxsock::kLastPrototypeFlags : 0);
}

void nxDllExit() {}
