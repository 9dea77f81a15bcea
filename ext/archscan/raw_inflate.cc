#include "ext/archscan/raw_inflate.h"

#include <zlib.h>

#include "common/error_codes.h"
#include "ext/archscan/archscan_codes.h"

using namespace ::common;
using namespace ::platform;

namespace archscan {

struct RawInflater::Stream {
    z_stream z{};
    bool ready = false;  // inflateInit2 succeeded: the next entry resets it
};

RawInflater::RawInflater() : stream_(std::make_unique<Stream>()) {}

RawInflater::~RawInflater() {
    if (stream_->ready) inflateEnd(&stream_->z);
}

int RawInflater::Inflate(const uint8_t* input, uint32_t input_size, uint8_t* output,
                         uint32_t output_size) {
    z_stream& stream = stream_->z;
    // A negative window size: raw deflate data, without a header or a check value.
    if (!stream_->ready) {
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return kErrInsufficientMemory;
        stream_->ready = true;
    } else if (inflateReset2(&stream, -MAX_WBITS) != Z_OK) {
        return kErrZipEntryUnreadable;
    }
    uint8_t spare = 0;  // zlib wants somewhere to write even when nothing is expected
    stream.next_in = const_cast<Bytef*>(input);
    stream.avail_in = input_size;
    stream.next_out = output_size > 0 ? output : &spare;
    stream.avail_out = output_size;
    const int rc = inflate(&stream, Z_FINISH);
    const bool whole = rc == Z_STREAM_END && stream.total_out == output_size;
    if (rc == Z_MEM_ERROR) return kErrInsufficientMemory;
    return whole ? 0 : kErrZipEntryUnreadable;
}

std::string InflateVersionBanner() {
    return std::string("zlib version ") + zlibVersion();
}

}  // namespace archscan
