/*
 * Copies an error code's message out to the caller, measured before any cut.
 */
#include "engine/macro/exports/message_export.h"

#include <cstring>

#include "common/messages.h"

namespace engine {

int NXGETMESSAGE(int code, char* buffer, int size, int* length) {
    const char* text = GetErrorMessage(code, nullptr);
    const size_t n = text != nullptr ? std::strlen(text) : 0;
    if (length != nullptr) *length = int(n + 1);
    if (buffer != nullptr && size > 0) {
        // One byte stays reserved for the zero: 10 characters into size 4 copy 3.
        const size_t kept = n < size_t(size) ? n : size_t(size) - 1;
        if (kept > 0) std::memcpy(buffer, text, kept);
        buffer[kept] = '\0';
    }
    return 0;
}

}  // namespace engine
