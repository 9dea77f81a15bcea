// What only the tests read of the output writer: kept out of output_writer.h, so that it
// declares only what the beautifier uses.
#pragma once

#include "ext/beautify/output_writer.h"

namespace beautify {

// The columns of indentation at the start of the current line.
inline int WrittenIndentation(const OutputWriter& writer) {
    return writer.indent_;
}

}  // namespace beautify
