// Inflating the raw deflate data of an archive entry (no stream header, no check value) with
// zlib's inflate. Kept apart so that nothing else sees zlib's names.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace archscan {

// One inflate stream for the entries of an archive: set up at the first entry, reset for each
// next one (its window and tables are kept, not made again), ended with the inflater.
class RawInflater {
  public:
    RawInflater();
    ~RawInflater();
    RawInflater(const RawInflater&) = delete;
    RawInflater& operator=(const RawInflater&) = delete;

    // Inflates `input` into exactly `output_size` bytes of `output`. 0 when the deflate data
    // ends there; -4136 when it is damaged, ends early or would give more; -8 when zlib has no
    // memory.
    int Inflate(const uint8_t* input, uint32_t input_size, uint8_t* output, uint32_t output_size);

  private:
    struct Stream;
    std::unique_ptr<Stream> stream_;
};

// The banner of the inflate code the library carries ("zlib version 1.2.13").
std::string InflateVersionBanner();

}  // namespace archscan
