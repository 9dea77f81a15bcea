// Whether two lines of two buffers are equal under the comparison options: the test that
// confirms each pairing the fingerprints proposed. The work buffers are kept between calls and
// given back by Release (the freeing form of the routines).
#pragma once

#include <cstdint>

#include "ext/nxvcs/line_normalizer.h"

namespace nxvcs {

class LineComparer {
  public:
    // With normalising options the two normal forms are compared, else the two texts (lengths
    // and bytes). The current view is restored.
    bool EqualUnderOptions(int32_t view_a, int32_t line_a, int32_t view_b, int32_t line_b,
                           uint32_t options);
    // The same test, always through normalisation.
    bool EqualNormalized(int32_t view_a, int32_t line_a, int32_t view_b, int32_t line_b,
                         uint32_t options);
    // The bytes of the two lines as they lie in the buffers, line-end bytes included (what the
    // fast path fingerprints). The current view is restored.
    bool EqualRaw(int32_t view_a, int32_t line_a, int32_t view_b, int32_t line_b);
    void Release();

  private:
    bool Compare(int32_t view_a, int32_t line_a, int32_t view_b, int32_t line_b,
                 uint32_t options, bool normalize);

    LineNormalizer normalizer_;
    Bytes text_a_, text_b_, normal_a_, normal_b_;
};

}  // namespace nxvcs
