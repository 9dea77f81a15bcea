// The macro-callable functions of the difference engine and the library-wide state behind
// them: one difference engine and one fast comparer, made when the library starts and freed
// when it ends.
#pragma once

#include <cstdint>

#include "api/nxapi.h"
#include "ext/nxvcs/difference/difference_coloring.h"
#include "ext/nxvcs/difference/difference_engine.h"

namespace nxvcs {

// Makes the library's engine (library start) and frees it with its arrays (library end).
void StartDifferenceLibrary();
void StopDifferenceLibrary();

// The library's engine and coloring; null outside StartDifferenceLibrary ..
// StopDifferenceLibrary.
DifferenceEngine* TheDifferenceEngine();
DifferenceColoring* TheDifferenceColoring();

}  // namespace nxvcs

extern "C" {

// Compares view A with view B. Without kWriteListing and kOnlySameOrNot, kColorBuffers is
// added. a5 and a6 are not used. Returns the engine's result (0, 1 or kFilesMatch).
int DIFF(int view_a, int view_b, int options, int a4, int a5, int a6, NXPSZ listing_name,
         int gauge, NXHREFVAR listing_variable, int size_limit_kb, int start_a, int start_b);

// 1 when the last difference found the compared ranges equal, else 0.
int DIFFFILESMATCHED();

// 0 when the two buffers hold the same bytes from the given offsets on, else 1.
int FASTCOMPARE(int view_a, int offset_a, int view_b, int offset_b);

// The color information of compared buffers: the line-color callback set (on non-zero) or
// removed; the text-change callback added once or removed; every line's colors emptied; the
// buffer's colors, partner and callbacks dropped.
void DIFFINTRALINECOLORING(int on, int buffer_id);
void DIFFTEXTCHANGECALLBACK(int on, int buffer_id);
void DIFFCLEARALLCOLORINFO(int buffer_id);
void DIFFFREEALLCOLORINFO(int buffer_id);

// Compares line_a of window A with line_b of window B character by character and stores both
// lines' colors: 0, 1 for a padding line, 2 (with judge) when too different, -1 when a line
// cannot be read (changed_pair_colors.h).
int DIFFUPDATECOLORINFO(int window_a, int line_a, int window_b, int line_b, int judge);

// Compares view A with view B word by word (word_difference.h). a4, a5 and a7 are not used.
int SMARTDIFF(int view_a, int view_b, int options, int a4, NXPSZ a5, int gauge, NXHREFVAR a7,
              int start_a, int start_b);

// Merges revisions 1 and 2 of the base into the output view (three_way_merge.h); `aligned` is
// the second output view. Always 0.
int MERGEFILES(int base, int first, int second, int output, int aligned, int options);

// The number of conflicts the last merge found.
int MERGENUMCONFLICTS();

// A diagnostic: shows line `line` of the current view on the message line as "szTemp=<line>".
int DLLTEST(int line, int unused1, int unused2);

}  // extern "C"
