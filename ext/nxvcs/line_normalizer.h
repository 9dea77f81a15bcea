// The normal form of a line under the comparison options: the bytes that take part when two
// lines are compared. The steps, in order: tabs expanded with the line's buffer's stops
// (kExpandTabs); every blank and NUL dropped (kDropAllBlanks), or else leading and trailing
// blanks stripped (blanks only, not tabs); a-z upper-cased (kFoldCase); then one NUL appended,
// which takes part in the fingerprint and in comparisons.
#pragma once

#include <cstdint>
#include <vector>

namespace nxvcs {

using Bytes = std::vector<uint8_t>;

// Every step after the tab expansion, applied to `text` in place; the NUL is appended.
void NormalizeExpandedText(Bytes& text, uint32_t options);

// The whole normalisation of a line of the current view's buffer, keeping its scratch between
// calls so that a comparison of many lines allocates only when a longer line comes.
class LineNormalizer {
  public:
    // Writes the normal form of `source` into `destination`. Tabs are expanded with the stops
    // of the current view's buffer through the editor.
    void Normalize(Bytes& destination, const uint8_t* source, int32_t length, uint32_t options);
    // Gives the scratch back (the freeing form of the routine).
    void Release();

  private:
    Bytes expanded_;
};

}  // namespace nxvcs
