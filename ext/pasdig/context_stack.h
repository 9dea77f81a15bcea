// ContextStack: the ids of the module, class and enumeration contexts that are open while a
// source is listed into the tag library's context list, innermost last.
//
// At most kMaxOpenContexts ids are kept. Every opening is counted, also one that is refused
// (too deep, or the tag library gave no id), so that each close matches its own opening: a
// refused context closes nothing, and never the context around it.
#pragma once

#include <cstdint>

namespace pasdig {

class ContextStack {
  public:
    static constexpr int32_t kMaxOpenContexts = 32;

    void Clear() { depth_ = 0; }
    // An opened context; `id` <= 0 when the tag library gave none. Answers whether the id is
    // kept (false from depth 33 on).
    bool Open(int32_t id);
    // Closes the innermost opening; answers its id, or 0 when it was refused or none is open.
    int32_t Close();
    // The innermost kept id, 0 when the innermost opening was refused or none is open.
    int32_t Top() const;
    int32_t depth() const { return depth_; }

  private:
    int32_t ids_[kMaxOpenContexts] = {};
    int32_t depth_ = 0;  // openings not closed yet, refused ones included
};

}  // namespace pasdig
