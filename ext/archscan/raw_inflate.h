// Inflating the raw deflate data of an archive entry (no stream header, no check value) with
// zlib's inflate. Kept apart so that nothing else sees zlib's names.
#pragma once

#include <cstdint>
#include <string>

namespace archscan {

// Inflates `input` into exactly `output_size` bytes of `output`. 0 when the deflate data ends
// there; -4136 when it is damaged, ends early or would give more; -8 when zlib has no memory.
int InflateRaw(const uint8_t* input, uint32_t input_size, uint8_t* output, uint32_t output_size);

// The banner of the inflate code the library carries ("zlib version 1.2.13").
std::string InflateVersionBanner();

}  // namespace archscan
