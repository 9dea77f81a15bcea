// The save option string: blank-separated words. A word starting with "+" turns on the options
// of its letters, "-" turns them off (a sign alone changes nothing); any other word is the
// output file name (the last one wins). A name in double quotes may hold blanks, signs and
// (written \" and \\) quotes and backslashes (common/command_words.h). Letters are
// case-insensitive:
//
//   A 0x40    absolute target name; extended attributes written (on by default)
//   B 0x1     binary: written as stored (taken only by a buffer of text lines)
//   D 0x8     last letter of its word: mirrored-tree backup of the name only; "DB" bak file,
//             "DK" backup subfolder; D before any other letter does nothing itself
//   E 0x20    expand tabs          F  line-end format (below); drops the letters before it
//   G 0x1000  old line numbers := current ones (own file)
//   L 0x400   clear the modified and inserted line marks (own file)
//   N, U      accepted, no effect  O 0x2 no backup      S 0x80 strip trailing blanks
//   T 0x4     compress blanks to tabs
//   Z 0x10    last letter of its word: add a final Ctrl-Z to CR LF text
//   ZR 0x200  write no final Ctrl-Z
// Every other letter, and Z before anything but R, is -3030 "Invalid option".
//
// Line-end format F: "D" CR LF, "M" CR, "U" LF, "R" no line end at all, or a decimal number:
// that character code as the line end. D, M, U and numbers switch translation on; R only for
// a buffer of text lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/editing/saving/backup_name.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

inline constexpr uint32_t kSaveBinary = 0x1;
inline constexpr uint32_t kSaveNoBackup = 0x2;
inline constexpr uint32_t kSaveCompressTabs = 0x4;
inline constexpr uint32_t kSaveNameOnlyBackup = kBackupNameOnly;  // 0x8
inline constexpr uint32_t kSaveAddCtrlZ = 0x10;
inline constexpr uint32_t kSaveExpandTabs = 0x20;
inline constexpr uint32_t kSaveAbsolute = 0x40;
inline constexpr uint32_t kSaveStripBlanks = 0x80;
inline constexpr uint32_t kSaveNoCtrlZ = 0x200;
inline constexpr uint32_t kSaveClearMarks = 0x400;
inline constexpr uint32_t kSaveResetOldNumbers = 0x1000;

struct SaveOptions {
    uint32_t bits = kSaveAbsolute;
    BackupMode backup_mode = BackupMode::kMirroredTree;
    std::string name;        // the output file name given; empty: the buffer's own
    bool translate = false;  // line ends are rewritten to the output ones
    uint8_t out_first = 13;  // output line end: out_first out_last when pair, else out_last
    uint8_t out_last = 10;
    bool pair = true;   // two characters end a line
    bool given = true;  // a line end is written at all
};

// The defaults for a buffer (record length 0 for text lines; its line-end characters; whether
// it was loaded in binary mode).
SaveOptions DefaultSaveOptions(int32_t record_length, uint8_t first_line_end,
                               uint8_t last_line_end, bool binary_load);

// Applies the option string to `*options`, word by word. 0 or -3030.
int32_t ParseSaveOptions(std::string_view text, int32_t record_length, SaveOptions* options);

}  // namespace engine
