// Lines (and their bytes, joined by line ends) given as strings, for the page engine.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/display/printing/print_pages.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// The lines are handed out as copies through one running index. Rewind resets only that index, so
// the count of coloring starts and the planned failure carry over from one pass to the next.
class StringPrintSource : public PrintLineSource {
  public:
    explicit StringPrintSource(std::vector<std::string> lines) {
        for (std::string& s : lines) {
            PrintLine line;
            line.text.assign(s.begin(), s.end());
            // There is one color per text byte; a test that changes the text through lines() has
            // to keep both lengths equal.
            line.colors.assign(s.size(), 2);
            lines_.push_back(std::move(line));
        }
    }
    std::vector<PrintLine>& lines() { return lines_; }
    std::string bytes;  // what a hex dump reads

    void Rewind() override { next_ = 0; }
    // The failure is tested before the end, so fail_at equal to the number of lines fails after
    // the last one. A failing call doesn't advance, and the next call fails again.
    int NextLine(PrintLine* out) override {
        if (fail_at >= 0 && next_ == size_t(fail_at)) return fail_code;
        if (next_ >= lines_.size()) return 0;
        *out = lines_[next_++];
        return 1;
    }
    // Reads are cut at the end: with 10 bytes, offset 8 and count 4 give 2. The offset must not be
    // negative.
    int32_t ReadBytes(int64_t offset, uint8_t* out, int32_t count) override {
        if (offset >= int64_t(bytes.size())) return 0;
        const int32_t n = std::min<int32_t>(count, int32_t(bytes.size() - size_t(offset)));
        std::memcpy(out, bytes.data() + offset, size_t(n));
        return n;
    }
    void BeginColoring() override { ++coloring_starts; }

    int fail_at = -1;
    int fail_code = 0;
    int coloring_starts = 0;

  private:
    std::vector<PrintLine> lines_;
    size_t next_ = 0;
};

}  // namespace engine
