/*
 * Reads a source file through an integer handle and appends lines to a trace file. One reader goes
 * to the file on each call, the other only when its block is used up; both report a failed read as
 * 0 bytes, just like the end.
 */
#include "ext/beautify/input_files.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/error_codes.h"
#include "common/file_io.h"

using namespace ::common;
using namespace ::platform;

namespace beautify {
namespace {

constexpr int kFromEnd = 2;

}  // namespace

int OpenInputFile(const char* name) { return NXFILEOPEN(name, kOpenReadDenyWrite); }

int32_t ReadInputFile(void* source, char* destination, int32_t maximum) {
    // The handle travels in the pointer's own value; nothing is dereferenced.
    const int32_t got = NXFILEREAD(int(reinterpret_cast<intptr_t>(source)), destination, maximum);
    return got < 0 ? 0 : got;
}

void CloseInputFile(int handle) { NXFILECLOSE(handle); }

int32_t BlockedFileInput::Read(void* source, char* destination, int32_t maximum) {
    auto* self = static_cast<BlockedFileInput*>(source);
    if (maximum <= 0) return 0;
    if (self->at_ == self->end_) {
        if (self->block_.size() < size_t(kBlockBytes)) self->block_.resize(size_t(kBlockBytes));
        self->at_ = 0;
        self->end_ = ReadInputFile(reinterpret_cast<void*>(intptr_t(self->handle_)),
                                   self->block_.data(), kBlockBytes);
        // at_ is already 0, so clearing end_ keeps the two equal and the next call tries the file
        // again.
        if (self->end_ <= 0) {
            self->end_ = 0;
            return 0;
        }
    }
    // A request is not topped up from the next block: with 100 bytes left and 4096 asked for, 100
    // are returned, so a short count does not mean the end.
    const int32_t n = std::min(maximum, self->end_ - self->at_);
    std::memcpy(destination, self->block_.data() + self->at_, size_t(n));
    self->at_ += n;
    return n;
}

void AppendTraceLine(const char* name, std::string_view line) {
    int handle = NXFILEOPEN(name, kOpenReadWriteDenyWrite);
    // Creating on this one error alone keeps any other open failure from replacing an existing
    // file.
    if (handle == kErrFileNotFound)
        handle = NXFILEOPEN(name, kCreateWriteDenyWrite);
    else if (handle >= 0)
        NXFILESEEK(handle, 0, kFromEnd);
    if (handle < 0) return;
    std::string text(line);
    text.push_back('\n');
    NXFILEWRITE(handle, text.data(), int32_t(text.size()));
    NXFILECLOSE(handle);
}

}  // namespace beautify
