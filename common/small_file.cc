#include "common/small_file.h"

#include "common/error_codes.h"
#include "common/file_io.h"
#include "common/suballoc.h"

namespace common {

namespace {
constexpr char kEndMark = 26;  // Ctrl-Z
}

int ReadSmallFile(const char* name, char** buffer, int32_t* length, bool keep_end_mark) {
    const int file = NXFILEOPEN(name, kOpenReadDenyWrite);
    if (file < 0) return file;
    const int64_t size = NXFILESEEK(file, 0, 2);
    if (size < 0) {
        NXFILECLOSE(file);
        return int(size);
    }
    char* data = size < INT32_MAX ? static_cast<char*>(PoolAlloc(size + 1)) : nullptr;
    if (!data) {
        NXFILECLOSE(file);
        return kErrInsufficientMemory;
    }
    const int64_t start = NXFILESEEK(file, 0, 0);
    if (start < 0) {
        PoolFree(data);
        NXFILECLOSE(file);
        return int(start);
    }
    // A read comes back short at the end of the file (which may have shrunk since the seek) or
    // when an error cut it part way; reading on past a short count reports that error instead
    // of passing off the cut text as the whole file.
    int32_t got = 0;
    while (got < size) {
        const int32_t n = NXFILEREAD(file, data + got, int32_t(size) - got);
        if (n < 0) {
            PoolFree(data);
            NXFILECLOSE(file);
            return n;
        }
        if (n == 0) break;
        got += n;
    }
    NXFILECLOSE(file);
    data[got] = '\0';
    if (!keep_end_mark && got > 0 && data[got - 1] == kEndMark) --got;
    *buffer = data;
    *length = got;
    return 0;
}

}  // namespace common
