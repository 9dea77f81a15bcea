// SelDispFile: the selective-display and line-modify flags of a buffer's lines kept beside its
// file, guarded by the file's date:
//
//   "V100", the caller's date text and a NUL, then one u16 per line from the top-of-file line
//   down (lines' flags shifted right by 5; imaginary padding lines get no word).
#pragma once

#include <cstddef>

#include "api/nxapi.h"

namespace nxhlp {

inline constexpr int kImaginaryLineFlag = 0x200000;
inline constexpr int kSelectiveDisplayMask = 0x1ff000;  // hidden line and its levels
inline constexpr int kLineModifyMask = 0xc00;
inline constexpr size_t kMaxFileDateLength = 100;

// Results of a restore besides 0 and the negative file errors.
inline constexpr int kNotSelDispFile = 1;
inline constexpr int kOtherFileDate = 2;
inline constexpr int kNothingToRestore = 3;

}  // namespace nxhlp

extern "C" {

// Writes the current buffer's line flags to `file_name`. 0, or the stream's error (the partial
// file is then deleted).
int _SAVESELDISP(NXPSZ file_name, NXPSZ file_date);

// Sets again, on the current buffer's lines, the saved selective-display flags
// (`restore_sel_disp`) and line-modify flags (`restore_line_modify`); never clears a flag.
// 0; 1 for a file of another kind; 2 when the stored date is not `file_date` (an empty
// `file_date` accepts any); 3 when neither switch is set; the open error, or -53 for a file of
// fewer than four bytes.
int _RESTORESELDISP(NXPSZ file_name, NXPSZ file_date, int restore_sel_disp,
                    int restore_line_modify);

}  // extern "C"
