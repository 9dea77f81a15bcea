/*
 * Reads and checks module files, which are a row of records with a header and a body, and the
 * images inside them, before their offsets are followed. ParseModuleFile walks the records and
 * passes the image to CheckModuleImage, which tests its header, symbol table and procedure heads
 * through ReadProcedureHead. Views point into the caller's bytes and copy nothing, so those bytes
 * must outlive them. AppendModuleRecord writes the same record layout that the parser reads.
 */
#include "engine/macro/modules/module_format.h"

#include "common/error_codes.h"
#include "common/varint.h"

namespace engine {

namespace {

constexpr int32_t kBad = kErrIncorrectVersion;

// Code offsets that symbols of these kinds carry in word 6.
bool KindHasCode(uint8_t kind) {
    return kind == kSymbolProcedure || kind == kSymbolCommand ||
           kind == (kSymbolCommand | kSymbolKindExtra) || kind == kSymbolStaticProcedure;
}

bool CheckEntry(const uint8_t* image, int32_t size, int32_t offset) {
    // Offset 0 stands for no code and passes.
    if (offset == 0) return true;
    ProcedureHead head;
    return ReadProcedureHead(image, size, offset, &head) == 0;
}

}  // namespace

int32_t ReadProcedureHead(const uint8_t* image, int32_t size, int32_t offset, ProcedureHead* out) {
    if (offset < kImageHeaderSize || offset > size - 4) return kBad;
    const uint8_t* p = image + offset;
    // Byte 0 counts locals; byte 1 holds the defaults flag and, in its low 7 bits, the required
    // arguments; bytes 2 and 3 are the mask. Without defaults the head ends after these four
    // bytes.
    out->local_count = p[0];
    out->has_defaults = (p[1] & kHeadHasDefaults) != 0;
    out->required = p[1] & 0x7F;
    out->copy_in_mask = GetU16(p + 2);
    out->maximum = out->required;
    out->table_offset = 0;
    if (!out->has_defaults) return out->required <= kArgumentSlots ? 0 : kBad;
    if (offset > size - 5) return kBad;
    out->maximum = p[4];
    if (out->maximum < out->required || out->maximum > kArgumentSlots) return kBad;
    out->table_offset = offset + 5;
    // One entry for each argument count from required to maximum: with 1 and 3 there are 3
    // entries, at offset + 5, + 7 and + 9.
    const int32_t entries = out->maximum - out->required + 1;
    if (out->table_offset + 2 * entries > size) return kBad;
    for (int32_t k = 0; k < entries; ++k) {
        const int32_t at = out->table_offset + 2 * k;
        // The signed word is relative to its own place, so an entry at 100 holding -20 leads to
        // 80.
        const int32_t target = at + GetI16(image + at);
        if (target < kImageHeaderSize || target >= size) return kBad;
    }
    return 0;
}

int32_t CheckModuleImage(const uint8_t* image, int32_t size) {
    if (size < kImageHeaderSize || size > kMaxImageSize) return kBad;
    if (GetU16(image + kImageSize) != size) return kBad;
    const int32_t pool = GetU16(image + kImageConstantPool);
    if (pool > size) return kBad;
    const int32_t last = GetU16(image + kImageLastSymbol);
    const int32_t table = GetU16(image + kImageSymbolTable);
    if (last >= kFirstSymbol) {
        // Symbols are numbered from the table's start, so the slots below kFirstSymbol take up
        // room too, hence last + 1.
        if (table < kImageHeaderSize || table + kSymbolSize * (last + 1) > size) return kBad;
        for (int32_t n = kFirstSymbol; n <= last; ++n) {
            const uint8_t* s = image + table + kSymbolSize * n;
            const uint8_t kind = uint8_t(GetU16(s + 2) & kSymbolKindMask);
            if (KindHasCode(kind) && !CheckEntry(image, size, GetU16(s + 6))) return kBad;
        }
    }
    for (int32_t word : {kImageDefmain, kImageDefinit, kImageDefload}) {
        if (!CheckEntry(image, size, GetU16(image + word))) return kBad;
    }
    return 0;
}

int32_t ParseModuleFile(const uint8_t* data, size_t size, ModuleFileView* out) {
    *out = ModuleFileView{};
    size_t at = 0;
    while (at < size) {
        if (size - at < size_t(kRecordHeaderSize)) return kBad;
        const uint8_t* h = data + at;
        if (GetU16(h) != kRecordVersion || h[2] != kRecordFormat) return kBad;
        const uint8_t type = h[3];
        const uint32_t length = GetU32(h + 4);
        at += kRecordHeaderSize;
        // Compared with what is left rather than added to the position, so a huge length cannot
        // wrap round.
        if (length > size - at) return kBad;
        const uint8_t* body = data + at;
        switch (type) {
            case kRecordNamePool:
                // One name pool at most, and it must come before the image.
                if (out->image || out->name_pool || length > uint32_t(kMaxImageSize)) return kBad;
                out->name_pool = body;
                out->name_pool_size = int32_t(length);
                break;
            case kRecordModuleImage:
            case kRecordResidentModuleImage:
                if (out->image || length > uint32_t(kMaxImageSize)) return kBad;
                if (CheckModuleImage(body, int32_t(length)) != 0) return kBad;
                out->image = body;
                out->image_size = int32_t(length);
                out->resident = type == kRecordResidentModuleImage;
                break;
            case kRecordEventTableName:
                if (length != 4) return kBad;
                break;
            case kRecordEventTable:
                ++out->event_tables;
                break;
            case kRecordModuleForm:
                break;  // registered after the link (form_template.h)
            case kRecordModulePicture:
                break;  // pictures are found by name when a form names them
            default:
                return kBad;  // a state-file record has no place in a module file
        }
        at += length;
    }
    // An empty file, or one without an image, ends here as an error.
    return out->image ? 0 : kBad;
}

bool ReadPoolString(const uint8_t* pool, int32_t size, int32_t offset, std::string_view* out) {
    if (!pool || offset < 0 || offset >= size) return false;
    const uint8_t* end = pool + size;
    const VarintValue v = ReadVarint(pool + offset, end);
    // A string may reach exactly to the end of the pool, not beyond.
    if (!v.next || v.value > uint32_t(end - v.next)) return false;
    *out = std::string_view(reinterpret_cast<const char*>(v.next), v.value);
    return true;
}

int32_t AppendModuleRecord(std::vector<uint8_t>* out, uint8_t type, const uint8_t* data,
                           size_t length) {
    // Tested before anything is appended, so the output is unchanged on failure.
    if (length > 0xFFFFFFFFu) return kBad;
    uint8_t h[kRecordHeaderSize];
    PutU16(h, kRecordVersion);
    h[2] = kRecordFormat;
    h[3] = type;
    PutU32(h + 4, uint32_t(length));
    // The data must not point into the output vector, as this insert may move its storage.
    out->insert(out->end(), h, h + kRecordHeaderSize);
    if (length) out->insert(out->end(), data, data + length);
    return 0;
}

}  // namespace engine
