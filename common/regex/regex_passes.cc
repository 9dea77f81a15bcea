// The first-character set is found by walking the program from its first token along every
// path that consumes nothing (splits both ways, jumps, group and cursor marks, counter resets,
// both exits of a repetition), with an explicit stack and a visited mark per token, so the work
// is linear in the program. It over-approximates: a byte in the set may still fail to match,
// but no match begins outside it.
#include "common/regex/regex_passes.h"

#include <cstring>
#include <vector>

namespace common {

bool ComputeRegexFirstSet(const RegexToken* tokens, int32_t count, uint8_t* first_set) {
    std::memset(first_set, 0, 256);
    std::vector<uint8_t> visited(size_t(count), 0);
    std::vector<int32_t> pending{0};
    while (!pending.empty()) {
        const int32_t i = pending.back();
        pending.pop_back();
        if (i < 0 || i >= count || visited[size_t(i)]) continue;
        visited[size_t(i)] = 1;
        const RegexToken& t = tokens[i];
        switch (t.op) {
            case kOpLiteral:
            case kOpRunLiteral:
                first_set[t.c1] = 1;
                first_set[t.c2] = 1;
                break;
            case kOpSet:
            case kOpRunSet: {
                const uint8_t* map = RegexSetMap(&t);
                for (int c = 0; c < 256; ++c) {
                    if (RegexMapHas(map, uint8_t(c))) first_set[c] = 1;
                }
                break;
            }
            case kOpSplitSkipFirst:
            case kOpSplitEnterFirst:
            case kOpRepeatMax:
            case kOpRepeatMin:
                pending.push_back(i + t.a);
                pending.push_back(i + t.b);
                break;
            case kOpJump:
                pending.push_back(i + t.b);
                break;
            case kOpCursorMark:
            case kOpGroupStart:
            case kOpGroupEnd:
            case kOpCounterReset:
                pending.push_back(i + 1);
                break;
            default:  // any character, line marks, line break, back reference, negation, end
                return false;
        }
    }
    return true;
}

namespace {

bool IsRunAtom(uint8_t op) {
    return op == kOpLiteral || op == kOpAny || op == kOpSet;
}

int32_t AtomSlots(uint8_t op) {
    return op == kOpSet ? kRegexSetSlots : 1;
}

// The stop kind for an atom whose repetition `rep` is followed by `next`, or -1 for none.
int StopKind(const RegexToken& atom, const RegexToken& rep, const RegexToken& next, bool last) {
    switch (next.op) {
        case kOpLiteral:
            return kStopBeforeLiteral;
        case kOpSet:
            return kStopBeforeSet;
        case kOpLineEnd:
            return kStopAtLineEnd;
        case kOpLineBreak:
            return kStopAtLineBreak;
        default:
            break;
    }
    if (next.op != kOpEnd || !last || rep.op != kOpSplitEnterFirst) return -1;
    if (atom.a == 1) return kStopAtTextEnd;
    if (atom.op == kOpLiteral) return kStopOtherLiteral;
    if (atom.op == kOpSet) return kStopOutsideSet;
    return kStopAnyAtLineEnd;
}

uint8_t RunOp(uint8_t op) {
    return op == kOpLiteral ? kOpRunLiteral : op == kOpSet ? kOpRunSet : kOpRunAny;
}

}  // namespace

void MakeRegexFastRuns(RegexToken* tokens, int32_t count) {
    int32_t i = 0;
    while (i < count) {
        RegexToken& atom = tokens[i];
        const int32_t here = i;
        i += AtomSlots(atom.op);  // a set's map is no token
        if (!IsRunAtom(atom.op) || i >= count) continue;
        const RegexToken& rep = tokens[i];
        const bool own_loop = (rep.op == kOpSplitSkipFirst || rep.op == kOpSplitEnterFirst) &&
                              rep.a == here - i && rep.b == 1;
        if (!own_loop) continue;
        int32_t k = i + 1;
        if (k < count && tokens[k].op == kOpGroupEnd) ++k;
        while (k < count && (tokens[k].op == kOpCursorMark || tokens[k].op == kOpGroupStart ||
                             tokens[k].op == kOpCounterReset)) {
            ++k;
        }
        if (k >= count) continue;
        const int kind = StopKind(atom, rep, tokens[k], k == count - 1);
        if (kind < 0) continue;
        const int32_t distance = kind <= kStopAtLineBreak ? k - here : 0;
        if (distance > 255) continue;
        atom.op = RunOp(atom.op);
        atom.b = kind;
        atom.run = uint8_t(distance);
        i = k + AtomSlots(tokens[k].op);  // the scan goes on after the continuation
    }
}

void MarkRegexSplitItems(RegexToken* tokens, int32_t count) {
    for (int32_t i = 0; i < count; i += AtomSlots(tokens[i].op)) {
        RegexToken& split = tokens[i];
        if (split.op != kOpSplitSkipFirst && split.op != kOpSplitEnterFirst) continue;
        const int32_t target = i + split.a;
        int32_t k = target;
        while (k < count && (tokens[k].op == kOpGroupStart || tokens[k].op == kOpGroupEnd ||
                             tokens[k].op == kOpCursorMark)) {
            ++k;
        }
        split.run = k - target <= 255 ? uint8_t(k - target) : 0;
    }
}

}  // namespace common
