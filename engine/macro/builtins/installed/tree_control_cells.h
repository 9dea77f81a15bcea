// The built-ins of tree controls. Trees belong to the controls layer, which sits above the
// interpreter and installs the bodies when the program starts; until then each cell answers
// -3014 "Illegal opcode", as an unwired cell would. Every cell reads its argument count and
// hands it on.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

class Interpreter;

// The cells, by the names of the opcode table (the range holds other cells too).
inline constexpr int32_t kOpTreeAdd = 517;
inline constexpr int32_t kOpTreeDelete = 518;
inline constexpr int32_t kOpTreeNextLine = 519;
inline constexpr int32_t kOpTreePrevLine = 520;
inline constexpr int32_t kOpTreeCurrent = 521;
inline constexpr int32_t kOpTreeSetInfo = 522;
inline constexpr int32_t kOpTreeInfo = 523;
inline constexpr int32_t kOpTreeChild = 524;
inline constexpr int32_t kOpTreePrevSibling = 525;
inline constexpr int32_t kOpTreeNextSibling = 526;
inline constexpr int32_t kOpTreeParent = 527;
inline constexpr int32_t kOpTreeSetNode = 528;
inline constexpr int32_t kOpTreeQueryNode = 529;
inline constexpr int32_t kOpTreeSetCaption = 530;
inline constexpr int32_t kOpTreeCaption = 531;
inline constexpr int32_t kOpTreeFirstLine = 532;
inline constexpr int32_t kOpTreeLastLine = 533;
inline constexpr int32_t kOpTreePageUp = 545;
inline constexpr int32_t kOpTreePageDown = 546;
inline constexpr int32_t kOpTreeSelect = 547;
inline constexpr int32_t kOpTreeDepth = 558;
inline constexpr int32_t kOpTreeSort = 562;
inline constexpr int32_t kOpTreeSortByInfo = 563;
inline constexpr int32_t kOpTreeFind = 564;
inline constexpr int32_t kOpTreeScroll = 566;
inline constexpr int32_t kOpTreeLine = 567;
inline constexpr int32_t kOpTreeCompareChildren = 568;
inline constexpr int32_t kOpTreeRepaintNode = 569;
inline constexpr int32_t kOpTreeCountChildren = 570;
inline constexpr int32_t kOpTreeRefreshBegin = 571;
inline constexpr int32_t kOpTreeRefreshEnd = 572;
inline constexpr int32_t kOpTreePrevNode = 573;
inline constexpr int32_t kOpTreeNextNode = 574;
inline constexpr int32_t kOpTreeNodeAt = 587;
inline constexpr int32_t kOpTreeSelection = 588;
inline constexpr int32_t kOpTreeSetFlags = 589;
inline constexpr int32_t kOpTreeLineNode = 591;

inline constexpr int32_t kFirstTreeCell = kOpTreeAdd;
inline constexpr int32_t kLastTreeCell = kOpTreeLineNode;

using TreeControlBody = int (*)(Interpreter& in, int32_t argc);

// Installs the body of one opcode (null: unwired again); returns the one it replaces. An
// opcode outside kFirstTreeCell..kLastTreeCell is ignored.
TreeControlBody SetTreeControlBuiltin(int32_t opcode, TreeControlBody body);

void RunTreeControlBuiltin(Interpreter& in, int32_t opcode);

template <int32_t kOpcode>
void OpTreeControl(Interpreter& in) {
    static_assert(kOpcode >= kFirstTreeCell && kOpcode <= kLastTreeCell);
    RunTreeControlBuiltin(in, kOpcode);
}

}  // namespace engine
