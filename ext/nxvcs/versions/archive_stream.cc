/*
 * Moves through an archive line by line by seeking to single bytes and reading them. The position
 * of the stream is the only state the steps share, so each one starts where the last one stopped.
 * MyBottom followed by MyUp and MyGetLine reads the last line; MyGetLine leaves the stream after
 * that line.
 */
#include "ext/nxvcs/versions/archive_stream.h"

namespace nxvcs {
namespace {

// The byte at `position`, or -1 when it cannot be read; the stream stands after it.
int ByteAt(FileStream* stream, int64_t position) {
    if (position < 0 || StreamSeek(stream, position, 0) != 0) return -1;
    return StreamGetChar(stream);
}

}  // namespace

int MyBottom(FileStream* stream) {
    return StreamSeek(stream, 0, 2);
}

int MyUp(FileStream* stream, int eol) {
    // With "a", E, "b", E and the stream at 4, the E at 3 is found and the stream stands at 2, on
    // "b", where MyGetLine reads "b".
    int64_t position = StreamTell(stream) - 1;
    for (; position >= 0; --position) {
        const int byte = ByteAt(stream, position);
        if (byte < 0) return 1;
        if (byte == eol) break;
    }
    return StreamSeek(stream, position > 0 ? position - 1 : 0, 0);
}

int32_t MyGetLine(FileStream* stream, char* buffer, int* status, int32_t size, int eol) {
    *status = 0;
    buffer[0] = '\0';
    int64_t start = StreamTell(stream);
    int byte = ByteAt(stream, start);
    if (byte < 0) {
        *status = 1;
        return 0;
    }
    if (byte == eol) {
        ++start;  // on a line end: the line after it
    } else {
        while (start > 0) {
            const int before = ByteAt(stream, start - 1);
            if (before < 0 || before == eol) break;
            --start;
        }
    }
    if (StreamSeek(stream, start, 0) != 0) {
        *status = 1;
        return 0;
    }
    int32_t length = 0;
    bool read_any = false;
    while ((byte = StreamGetChar(stream)) >= 0) {
        read_any = true;
        if (byte == eol) break;
        // Counting goes on past the buffer: with size 4, "abcdef" stores "abc" and returns 6 with
        // status 2.
        if (length < size - 1) buffer[length] = static_cast<char>(byte);
        ++length;
    }
    if (!read_any) *status = 1;
    if (length >= size) *status = 2;
    buffer[length < size ? length : size - 1] = '\0';
    return length;
}

int SkipBackToChar(FileStream* stream, int eol) {
    // Starting two bytes back passes over the E that ends the line just read, so the search stops
    // at that line's own start.
    int64_t position = StreamTell(stream) - 2;
    for (; position >= 0; --position) {
        if (ByteAt(stream, position) == eol) return StreamSeek(stream, position + 1, 0);
    }
    return StreamSeek(stream, 0, 0);
}

}  // namespace nxvcs
