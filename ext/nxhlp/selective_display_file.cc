#include "ext/nxhlp/selective_display_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "common/error_codes.h"
#include "common/file_replace.h"
#include "common/file_stream.h"

using namespace ::common;
using namespace ::platform;

namespace nxhlp {
namespace {

constexpr int32_t kSelDispBufferBytes = 256;
constexpr char kVersion[4] = {'V', '1', '0', '0'};
constexpr int kFlagShift = 5;

// Puts the cursor on the top-of-file line (the first line where the buffer has none).
void GoAboveFirstLine() {
    NXTOP(0);
    NXUP(0, 1);
}

// Appends each real line's word (imaginary lines take none), two bytes little-endian.
void AppendLineWords(std::string* out) {
    GoAboveFirstLine();
    do {
        const int flags = NXQLINEFLAGS(0);
        if ((flags & kImaginaryLineFlag) != 0) continue;
        const uint16_t word = static_cast<uint16_t>(flags >> kFlagShift);
        out->push_back(static_cast<char>(word & 0xFF));
        out->push_back(static_cast<char>(word >> 8));
    } while (NXDOWN(0, 1) == 0);
}

// The stored date: the bytes up to the NUL or the end of the file.
std::string ReadStoredDate(FileStream* stream) {
    std::string date;
    for (int c = StreamGetChar(stream); c > 0; c = StreamGetChar(stream))
        date.push_back(static_cast<char>(c));
    return date;
}

int MaskOf(bool sel_disp, bool line_modify) {
    return (sel_disp ? kSelectiveDisplayMask : 0) | (line_modify ? kLineModifyMask : 0);
}

// Sets each saved word's bits within `mask` on its line. Imaginary lines had no word saved and
// take none, so words and lines stay paired.
void ApplyLineWords(FileStream* stream, int mask) {
    GoAboveFirstLine();
    uint8_t bytes[2];
    while (true) {
        while ((NXQLINEFLAGS(0) & kImaginaryLineFlag) != 0)
            if (NXDOWN(0, 1) != 0) return;
        if (StreamRead(bytes, 2, 1, stream) != 1) return;
        const int word = bytes[0] | (bytes[1] << 8);
        NXSETLINEFLAGS(0, (word << kFlagShift) & mask, 0);
        if (NXDOWN(0, 1) != 0) return;
    }
}

}  // namespace
}  // namespace nxhlp

using namespace nxhlp;

extern "C" {

// The file is made whole in memory (two bytes a line) and replaces the old one only once
// written, so a failure leaves the old file as it was.
int _SAVESELDISP(NXPSZ file_name, NXPSZ file_date) {
    const size_t date_length = std::min(std::strlen(file_date), kMaxFileDateLength);
    std::string bytes;
    try {
        bytes.append(kVersion, 4);
        bytes.append(file_date, date_length);
        bytes.push_back('\0');
        AppendLineWords(&bytes);
    } catch (const std::bad_alloc&) {
        return kErrNotEnoughMemory;
    }
    return ReplaceFileContents(file_name, bytes);
}

int _RESTORESELDISP(NXPSZ file_name, NXPSZ file_date, int restore_sel_disp,
                    int restore_line_modify) {
    if (restore_sel_disp == 0 && restore_line_modify == 0) return kNothingToRestore;
    int error = 0;
    FileStream* stream = StreamOpenBuffered(file_name, "rb", &error, kSelDispBufferBytes);
    if (stream == nullptr) return error;
    char version[4];
    if (StreamRead(version, 4, 1, stream) != 1) {
        const int read_error = StreamError(stream);
        StreamClose(stream);
        return read_error != 0 ? read_error : kErrEndOfFile;
    }
    if (std::memcmp(version, kVersion, 4) != 0) {
        StreamClose(stream);
        return kNotSelDispFile;
    }
    const std::string stored = ReadStoredDate(stream);
    // Compared with the date as a save stores it (cut to its longest).
    const std::string given(file_date, std::min(std::strlen(file_date), kMaxFileDateLength));
    if (!given.empty() && stored != given) {
        StreamClose(stream);
        return kOtherFileDate;
    }
    ApplyLineWords(stream, MaskOf(restore_sel_disp != 0, restore_line_modify != 0));
    StreamClose(stream);
    return 0;
}

}  // extern "C"
