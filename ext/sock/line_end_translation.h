// Line-end translation of data sent from a file or received into a file or view. A line end
// found in the data is CR LF or a lone LF; each is written as the chosen line end. A lone CR
// passes unchanged. The translation is a stream: a CR at the end of one piece waits for the
// first byte of the next to tell whether it starts a CR LF.
#pragma once

#include <string>

namespace nxsock {

class LineEndTranslation {
  public:
    // flags 0: no translation; bit 1 (value 1): CR LF; only bit 2 (value 2): LF; any other
    // non-zero value: CR LF.
    explicit LineEndTranslation(int flags);

    // Appends the translation of `size` bytes to `out`.
    void Feed(const char* bytes, size_t size, std::string* out);
    // Ends the stream: a CR still waiting is written as it is.
    void Finish(std::string* out);

  private:
    bool translate_;
    const char* line_end_;
    bool pending_cr_ = false;
};

}  // namespace nxsock
