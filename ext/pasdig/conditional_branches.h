// ConditionalBranches: which branches of a source's conditional compilation ({$ifdef} ..
// {$else} .. {$endif} and its kin) the parser reads.
//
// No symbols are evaluated: the first branch of every group is read. A later branch ({$else},
// {$elseif}) is read as well only when the first one left the block structure as it found it
// (the parser's count of open begin .. end blocks and class or record bodies is what it was at
// the group's {$if}). Branches that each open or close a block ({$ifdef A} if X then begin
// {$else} if Y then begin {$endif}) are alternatives for one structure: reading them all would
// leave one block open too many and swallow every declaration after it. A balanced later
// branch is read, so declarations written once per branch are all found.
//
// Groups nest to any depth; beyond kMaxRecorded open groups the deeper ones are only counted
// and all their branches are read, so no source can make the stack grow without bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pasdig {

class ConditionalBranches {
  public:
    static constexpr std::size_t kMaxRecorded = 256;

    void Reset();
    // A group opens ({$if}, {$ifdef}, {$ifndef}, {$ifopt}) at the parser's block depth.
    void Open(int32_t block_depth);
    // At the start of a later branch ({$else}, {$elseif}): whether it is to be skipped, at the
    // parser's block depth now. A stray branch start with no group open is read.
    bool SkipsBranch(int32_t block_depth) const;
    // The innermost group ends ({$endif}, {$ifend}); a stray end closes nothing.
    void Close();

  private:
    std::vector<int32_t> opened_at_;  // the block depth at each recorded group's start
    int64_t unrecorded_ = 0;          // groups open beyond kMaxRecorded
};

}  // namespace pasdig
