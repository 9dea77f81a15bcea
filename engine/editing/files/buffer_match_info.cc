/*
 * Answers one name match for an extension library: MatchBufferName picks the buffer, and its facts
 * are then written byte by byte into the caller's fixed record. Every check comes before the first
 * write to the record, so a refused call leaves it as it was.
 */
#include "engine/editing/files/buffer_match_info.h"

#include <cstring>
#include <string_view>

#include "common/error_codes.h"
#include "engine/editing/files/buffer_names.h"

namespace engine {

namespace {

// The widths tie in with the offsets written below: 16 + 512 = 528, 528 + 512 = 1040, 1040 + 128 =
// 1168, the record's size.
constexpr int32_t kFileNameField = 512;
constexpr int32_t kDocumentNameField = 512;
constexpr int32_t kModeNameField = 128;

void PutI32(uint8_t* at, int32_t value) {
    std::memcpy(at, &value, sizeof value);
}

bool Fits(std::string_view text, int32_t field) {
    // Strictly less, since the closing zero takes a byte: 511 bytes fit a field of 512.
    return text.size() < size_t(field);
}

void PutName(uint8_t* at, std::string_view text) {
    // An empty view may hold a null pointer, which memcpy must not get even for 0 bytes.
    if (!text.empty()) std::memcpy(at, text.data(), text.size());
    at[text.size()] = 0;
}

}  // namespace

int NXBUFMATCH(const char* name, int* index, int flags, void* info, int reserved) {
    if (reserved != 0) return kErrInvalidArgument;
    if (name == nullptr || index == nullptr) return kErrInvalidArgument;
    int32_t at = *index;
    BufferRecord* b = MatchBufferName(name, &at, flags);
    if (b == nullptr) return kErrStringNotFound;
    *index = at;
    if (info == nullptr) return 0;
    const std::string_view file = b->file_name.view();
    const std::string_view doc =
        b->document_name != nullptr ? b->document_name->view() : std::string_view();
    const std::string_view mode = b->mode_name.view();
    if (!Fits(file, kFileNameField) || !Fits(doc, kDocumentNameField) ||
        !Fits(mode, kModeNameField)) {
        return kErrInvalidArgumentValue;
    }
    auto* record = static_cast<uint8_t*>(info);
    // Clears what the caller had in the record, so no old bytes remain behind the shorter names.
    std::memset(record, 0, kBufferMatchInfoSize);
    PutI32(record + 0, b->id);
    PutI32(record + 4, b->modified);
    PutI32(record + 8, (b->read_only_flags & kBufferReadOnly) != 0 ? 1 : 0);
    PutI32(record + 12, b->buffer_flags);
    PutName(record + 16, file);
    PutName(record + 528, doc);
    PutName(record + 1040, mode);
    return 0;
}

}  // namespace engine
