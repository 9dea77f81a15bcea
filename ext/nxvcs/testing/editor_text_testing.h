// The functions of editor_text.h that only tests call: kept out of that header, so that
// it declares only what the library uses. They are defined beside the others.
#pragma once

#include "ext/nxvcs/editor_text.h"

namespace nxvcs {

// The ReadLineCopy helper: line `line` of `view` in a block of the editor's allocator large
// enough for the line with its line end, the largest tab column and a terminator; with
// `add_terminator` the terminator byte follows the text, otherwise a NUL. The view and its
// position are kept. Returns the text length (plus 1 with the terminator) or -1 when no block
// could be had; the caller frees *copy with NXFREE.
int32_t ReadLineCopy(char** copy, int32_t view, int32_t line, int add_terminator, char terminator);

}  // namespace nxvcs
