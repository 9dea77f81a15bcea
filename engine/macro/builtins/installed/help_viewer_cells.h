// The help viewer's built-ins. Their bodies live with the help viewer above the interpreter and are
// installed when the program starts; until then each cell answers -3014 "Illegal opcode", as an
// unwired cell would. Every cell reads its argument count and hands it on.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

class Interpreter;

// The cells, by the names of the opcode table: two runs of numbers.
inline constexpr int32_t kOpHelpOpen = 470;
inline constexpr int32_t kOpHelpClose = 471;
inline constexpr int32_t kOpHelpShowKeyword = 472;
inline constexpr int32_t kOpHelpProperty = 473;
inline constexpr int32_t kOpHelpMousePress = 474;
inline constexpr int32_t kOpHelpCommand = 475;
inline constexpr int32_t kOpHelpListKeywords = 476;
inline constexpr int32_t kOpHelpKeywordTopics = 477;
inline constexpr int32_t kOpHelpShowTopic = 478;
inline constexpr int32_t kOpHelpPrintTopic = 499;
inline constexpr int32_t kOpHelpOpenIndex = 500;
inline constexpr int32_t kOpHelpListTopics = 501;
inline constexpr int32_t kOpHelpListWords = 502;
inline constexpr int32_t kOpHelpTermAt = 503;
inline constexpr int32_t kOpHelpApplyWords = 504;
inline constexpr int32_t kOpHelpQuerySettings = 505;
inline constexpr int32_t kOpHelpQuery = 506;
inline constexpr int32_t kOpHelpHitRanges = 507;

inline constexpr int32_t kFirstHelpCell = kOpHelpOpen;
inline constexpr int32_t kLastHelpCell = kOpHelpHitRanges;

// True for the cells of the family: the two runs, not the cells between them.
constexpr bool IsHelpViewerCell(int32_t opcode) {
    return (opcode >= kOpHelpOpen && opcode <= kOpHelpShowTopic) ||
           (opcode >= kOpHelpPrintTopic && opcode <= kOpHelpHitRanges);
}

using HelpViewerBody = int (*)(Interpreter& in, int32_t argc);

// Installs the body of one opcode of the family (null: unwired again); returns the one it
// replaces. An opcode outside the family is ignored.
HelpViewerBody SetHelpViewerBuiltin(int32_t opcode, HelpViewerBody body);

void RunHelpViewerBuiltin(Interpreter& in, int32_t opcode);

template <int32_t kOpcode>
void OpHelpViewer(Interpreter& in) {
    static_assert(IsHelpViewerCell(kOpcode));
    RunHelpViewerBuiltin(in, kOpcode);
}

}  // namespace engine
