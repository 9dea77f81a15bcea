// Reading a value whose size the system reports first, such as an extended attribute or the list
// of them, when the value may change between asking its size and reading it.
#pragma once

#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <string>

namespace platform {

// Calls `query(buffer, size)` until the value fits: ask for the size, then read, and ask again
// when the value grew between the two calls. A reported size of 0 is an empty value at once: a
// read into zero bytes would itself be a size query, whose answer is no value. Returns 0 or
// -errno; -ERANGE when the value kept growing.
template <typename Query>
int OsReadGrowing(Query query, std::string* out) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        ssize_t need = query(nullptr, 0);
        if (need < 0) return -errno;
        if (need == 0) {
            out->clear();
            return 0;
        }
        out->resize(size_t(need));
        ssize_t got = query(out->data(), size_t(need));
        if (got >= 0) {
            out->resize(size_t(got));
            return 0;
        }
        if (errno != ERANGE) return -errno;
    }
    return -ERANGE;
}

}  // namespace platform
