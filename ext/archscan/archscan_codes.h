// The result codes of the class-file and archive reader, and the two modes of a walk. The
// editor's message table holds no texts for the codes from -4103 to -4150: they go back to the
// macro that called, which decides what to show.
#pragma once

#include <cstdint>

namespace archscan {

inline constexpr int32_t kErrBrowseFilesNotRead = -4103;  // browser-information files
inline constexpr int32_t kErrNotClassFile = -4126;        // no 0xCAFEBABE at the start
inline constexpr int32_t kErrClassVersionTooOld = -4127;  // major version below 45
inline constexpr int32_t kErrBadPoolEntry = -4128;        // unknown tag, or a long in the last slot
inline constexpr int32_t kErrAttributeLength = -4129;     // length does not match the content
inline constexpr int32_t kErrSourceResolution = -4130;    // finding the source file failed
inline constexpr int32_t kErrWrongPoolKind = -4131;       // not the constant kind expected
inline constexpr int32_t kErrPoolNameMissing = -4132;     // a name a constant points to is absent
inline constexpr int32_t kErrZipHeaderShort = -4133;      // header or name shorter than declared
inline constexpr int32_t kErrZipSignature = -4134;        // no end record, or a wrong signature
inline constexpr int32_t kErrZipVersion = -4135;          // version needed outside 10 .. 20
inline constexpr int32_t kErrZipEntryUnreadable = -4136;  // method, sizes or inflation
inline constexpr int32_t kErrClassFileTooShort = -4150;   // fewer than 16 bytes

// What one walk of a class produces (bit values, as the loader keeps them).
inline constexpr uint8_t kModeReferences = 1;
inline constexpr uint8_t kModeTags = 2;

}  // namespace archscan
