// The compiled-module file: how a module reaches the disk and how its bytes are read back.
//
// A module file is a run of records with no other framing, ending at end of file. Every
// record is an 8-byte header followed by its data (all numbers little-endian):
//
//   offset  size  field
//   0       2     version, 40002
//   2       1     format byte, 1
//   3       1     record type
//   4       4     length of the data that follows, in bytes
//
// Record types a module file carries:
//   23  the name pool: names of symbols and initial values (varint length + bytes each)
//   21  the module image; 25 the same for a module kept resident
//   24  4-byte name-pool offset of the name of the event table in the next type-22 record
//   22  an event table, run-length encoded
//   27  a form template, run-length encoded (form_template.h)
//   26  a picture's bytes (accepted; a form finds its pictures by name)
// The name pool comes before the image, which needs it when it is linked. Exactly one image.
// Any other record type (those of the state file) makes the file foreign.
//
// The module image, as read from its record, starts with a header of 16-bit words:
//
//   offset  size  field
//   0       2     size of the image in bytes (equals the record length)
//   2       2     offset of the symbol table
//   4       2     number of the last symbol (symbols 0 to 2 are never used)
//   6       2     work word (1 while unlinking; the module's names index while a reload waits)
//   8       4     work word: next module of the reload queue (0 in a file)
//   12      4     work word: copy of the path to reload (0 in a file)
//   16      2     code offset of defmain (0 = none)
//   18      2     code offset of definit (0 = none)
//   20      2     reserved, 0
//   22      2     code offset of defload (0 = none)
//   24      2     offset of the constant pool
//   26      2     the module's own names index (set when linked)
//   28            code, symbols and constants, anywhere after the header
//
// Symbol n (8 bytes) lies at symbol-table offset + 8 × n; entries 0 to 2 are present but unused:
//
//   offset  size  field
//   0       2     before linking: name-pool or constant-pool offset of the name; after: names index
//   2       2     kind in the low byte (0x80 added: info text / initial value); bit 8 while linking
//   4       2     by kind: argument count of a call, info-text offset, initial value, event slot
//   6       2     by kind: code offset, uninitialised-argument bits, cell slot, cached index
//
// A procedure's code begins with its head:
//
//   offset  size  field
//   0       1     number of locals
//   1       1     bit 0x80: has default arguments; low 7 bits: required parameters
//   2       2     copy-in mask (bit i: a reference arriving as argument i is copied by value)
//   4       1     only with 0x80: maximum number of parameters
//   5       2×(maximum − required + 1)
//                 only with 0x80: jump table of i16 offsets, each relative to its own word;
//                 entry 0 skips the default code, entry k starts the code that pushes the last
//                 k arguments; that code ends with the byte 44
//
// The constant pool and the name pool hold strings as a varint length and the bytes.
//
// The reader trusts nothing: a damaged file is expected input and gives -3000 "Incorrect
// version", never a read outside the bytes it was given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "common/error_codes.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

inline constexpr uint16_t kRecordVersion = 40002;
inline constexpr uint8_t kRecordFormat = 1;
inline constexpr int32_t kRecordHeaderSize = 8;

enum ModuleRecordType : uint8_t {
    kRecordModuleImage = 21,
    kRecordEventTable = 22,
    kRecordNamePool = 23,
    kRecordEventTableName = 24,
    kRecordResidentModuleImage = 25,
    kRecordModulePicture = 26,
    kRecordModuleForm = 27,
};

// Byte offsets of the image header words.
enum ImageHeader : int32_t {
    kImageSize = 0,
    kImageSymbolTable = 2,
    kImageLastSymbol = 4,
    kImageWorkWord = 6,
    kImageReloadNext = 8,
    kImageReloadPath = 12,
    kImageDefmain = 16,
    kImageDefinit = 18,
    kImageDefload = 22,
    kImageConstantPool = 24,
    kImageNamesIndex = 26,
    kImageHeaderSize = 28,
};

inline constexpr int32_t kSymbolSize = 8;
inline constexpr int32_t kFirstSymbol = 3;
inline constexpr int32_t kMaxImageSize = 0xFFFF;
// The head's parameter byte: bit set when the procedure has default arguments.
inline constexpr uint8_t kHeadHasDefaults = 0x80;
// Argument slots a frame reserves; no procedure declares more parameters.
inline constexpr int32_t kArgumentSlots = 16;

// Symbol kinds the core and the loader act on.
enum SymbolKind : uint8_t {
    kSymbolProcedure = 34,
    kSymbolCall = 35,
    kSymbolGlobal = 36,
    kSymbolEventTableRef = 37,
    kSymbolCommand = 38,
    kSymbolStatic = 39,
    kSymbolStaticProcedure = 40,
    kSymbolEventBinding = 44,
    kSymbolFormControls = 45,
};
inline constexpr uint16_t kSymbolKindMask = 0xFF;
inline constexpr uint16_t kSymbolLinking = 0x100;
inline constexpr uint8_t kSymbolKindExtra = 0x80;  // with info text or initial value

inline uint16_t GetU16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}
inline int16_t GetI16(const uint8_t* p) {
    return int16_t(GetU16(p));
}
inline uint32_t GetU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline void PutU16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void PutU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// What a procedure head says, read and checked against the image it lies in.
struct ProcedureHead {
    int32_t local_count;
    int32_t required;  // parameters that must be passed
    int32_t maximum;   // parameters including the optional ones
    bool has_defaults;
    uint16_t copy_in_mask;
    int32_t table_offset;  // offset of jump-table entry 0 (with defaults)
};

// Reads the head at `offset` of an image of `size` bytes. Returns 0, or -3000 when the head or
// a jump-table target lies outside the image or the counts cannot be right.
int32_t ReadProcedureHead(const uint8_t* image, int32_t size, int32_t offset, ProcedureHead* out);

// A module file split into its parts; the spans point into the bytes that were parsed.
struct ModuleFileView {
    const uint8_t* name_pool = nullptr;
    int32_t name_pool_size = 0;
    const uint8_t* image = nullptr;
    int32_t image_size = 0;
    bool resident = false;     // the image came in a type-25 record
    int32_t event_tables = 0;  // type-22 records seen (linked by a later part of the loader)
};

// Splits and checks a module file. Returns 0, or -3000 "Incorrect version" for a wrong version
// or format byte, a record running past the end, a missing or second image, a name pool after
// the image, or an image that CheckModuleImage refuses.
int32_t ParseModuleFile(const uint8_t* data, size_t size, ModuleFileView* out);

// Checks an image's header, symbol table, entry points and the heads of the procedures its
// symbols define against its size. 0 or -3000.
int32_t CheckModuleImage(const uint8_t* image, int32_t size);

// A pool string (varint length and bytes) at `offset` of a pool of `size` bytes; false when it
// does not lie wholly inside.
bool ReadPoolString(const uint8_t* pool, int32_t size, int32_t offset, std::string_view* out);

// Calls visit(type, data, length) for each record of a module file in order and stops at the
// first non-zero result, which it returns; -3000 when a record runs past the end. (The version
// of each header is ParseModuleFile's to check.)
template <typename Visit>
int32_t ForEachModuleRecord(const uint8_t* file, size_t size, Visit visit) {
    size_t at = 0;
    while (at + kRecordHeaderSize <= size) {
        const uint8_t type = file[at + 3];
        const uint32_t length = GetU32(file + at + 4);
        at += kRecordHeaderSize;
        if (length > size - at) return kErrIncorrectVersion;
        if (const int32_t status = visit(type, file + at, length)) return status;
        at += length;
    }
    return 0;
}

// Appends one record (header and data) to `out`. -3000 when the data is too long for the
// length field.
int32_t AppendModuleRecord(std::vector<uint8_t>* out, uint8_t type, const uint8_t* data,
                           size_t length);

}  // namespace engine
