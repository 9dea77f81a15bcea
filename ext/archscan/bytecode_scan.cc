/*
 * Steps through a method's bytecode and records a reference for each class, field or method
 * instruction whose pool entry has an instance id. MakeOperandTable spreads kOpcodeRanges over
 * kOperandTable at compile time, and an opcode's layout then decides both how far the scan steps
 * and, through ReferenceKind, what kind of reference it makes. The ids are read from the loader's
 * pool, so they must be there before the scan: ProcessClass sets them with InsertPoolInstances
 * before its second walk.
 */
#include "ext/archscan/bytecode_scan.h"

#include <array>

#include "ext/archscan/symstore_calls.h"

namespace archscan {
namespace {

// A run of opcodes, both ends included, that share one operand layout.
struct OpcodeRange {
    uint8_t first;
    uint8_t last;
    OperandClass operands;
};

// The layouts of the Java Virtual Machine's instruction set. Opcodes not listed (0xcb to 0xff
// but 0xd1, and 0xca's reserved neighbours) are unknown.
constexpr OpcodeRange kOpcodeRanges[] = {
    {0x00, 0x0f, kOpNone},         {0x10, 0x10, kOpByte},         {0x11, 0x11, kOpShort},
    {0x12, 0x12, kOpConstByte},    {0x13, 0x13, kOpConstShort},   {0x14, 0x14, kOpConstWide},
    {0x15, 0x19, kOpLocal},        {0x1a, 0x35, kOpNone},         {0x36, 0x3a, kOpLocal},
    {0x3b, 0x83, kOpNone},         {0x84, 0x84, kOpIinc},         {0x85, 0x98, kOpNone},
    {0x99, 0xa8, kOpBranch},       {0xa9, 0xa9, kOpLocal},        {0xaa, 0xaa, kOpTableSwitch},
    {0xab, 0xab, kOpLookupSwitch}, {0xac, 0xb1, kOpNone},         {0xb2, 0xb5, kOpFieldRef},
    {0xb6, 0xb8, kOpMethodRef},    {0xb9, 0xb9, kOpInterfaceRef}, {0xba, 0xba, kOpDynamicCall},
    {0xbb, 0xbb, kOpClassRef},     {0xbc, 0xbc, kOpArrayType},    {0xbd, 0xbd, kOpClassRef},
    {0xbe, 0xbf, kOpNone},         {0xc0, 0xc1, kOpClassRef},     {0xc2, 0xc3, kOpNone},
    {0xc4, 0xc4, kOpWide},         {0xc5, 0xc5, kOpMultiArray},   {0xc6, 0xc7, kOpBranch},
    {0xc8, 0xc9, kOpBranchWide},   {0xca, 0xca, kOpNone},         {0xd1, 0xd1, kOpShort},
};

// The table starts out all zero, which is kOpUnknown, so an opcode in no range ends the scan.
// Should ranges overlap, the later one wins.
constexpr std::array<OperandClass, 256> MakeOperandTable() {
    std::array<OperandClass, 256> table{};
    for (const OpcodeRange& r : kOpcodeRanges)
        for (int op = r.first; op <= r.last; ++op) table[size_t(op)] = r.operands;
    return table;
}
constexpr std::array<OperandClass, 256> kOperandTable = MakeOperandTable();
// Spot checks at the edges of the ranges, so that a slip in the list fails the build.
static_assert(kOperandTable[0xb6] == kOpMethodRef && kOperandTable[0xcb] == kOpUnknown);
static_assert(kOperandTable[0xff] == kOpUnknown && kOperandTable[0x00] == kOpNone);

// Operand bytes of the fixed-size layouts (wide handled by the caller).
constexpr uint32_t FixedOperandBytes(OperandClass c) {
    switch (c) {
        case kOpNone:
            return 0;
        case kOpByte:
        case kOpLocal:
        case kOpConstByte:
        case kOpArrayType:
            return 1;
        case kOpShort:
        case kOpConstShort:
        case kOpConstWide:
        case kOpClassRef:
        case kOpFieldRef:
        case kOpMethodRef:
        case kOpIinc:
        case kOpBranch:
            return 2;
        case kOpMultiArray:
            return 3;
        case kOpInterfaceRef:
        case kOpBranchWide:
        case kOpDynamicCall:
            return 4;
        // Reached by the unknown, wide and switch layouts, which the scan handles itself and does
        // not size here.
        default:
            return 0;
    }
}

// The reference kind an instruction of this layout makes through its pool index (0: none).
constexpr int ReferenceKind(OperandClass c) {
    switch (c) {
        case kOpMethodRef:
        case kOpInterfaceRef:
            return kRefCall;
        case kOpFieldRef:
            return kRefFieldUse;
        case kOpClassRef:
        case kOpMultiArray:
            return kRefClassUse;
        // The constant loads and invokedynamic carry a pool index too, but make no reference.
        default:
            return 0;
    }
}

uint32_t ReadBig32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Bytes of a switch's operands after its opcode at `at` (padding included), or 0 when they
// pass the end of the code.
uint64_t SwitchOperandBytes(const uint8_t* code, uint32_t code_length, uint32_t at,
                            OperandClass c) {
    const uint64_t start = at + 1;
    // The operand words begin at a multiple of 4 from the start of the code. With at = 5, start is
    // 6, padding is 2 and the words begin at 8; a tableswitch from 0 to 2 then has 2 + 12 + 12 =
    // 26 operand bytes.
    const uint64_t padding = (4 - start % 4) % 4;
    const uint64_t head = padding + (c == kOpTableSwitch ? 12 : 8);
    // Covers the words read below. The entries are only counted here, and the caller checks the
    // full size. As head is at least 8, an answer of 0 can only mean failure.
    if (start + head > code_length) return 0;
    const uint8_t* words = code + start + padding;
    uint64_t entries = 0;
    if (c == kOpTableSwitch) {
        const int64_t low = int32_t(ReadBig32(words + 4));
        const int64_t high = int32_t(ReadBig32(words + 8));
        // The 64-bit difference holds even the widest range: 2^32 entries give 2^34 bytes.
        entries = high < low ? 0 : uint64_t(high - low + 1) * 4;
    } else {
        entries = uint64_t(ReadBig32(words + 4)) * 8;
    }
    return head + entries;
}

}  // namespace

int ScanBytecodeReferences(ClassFileLoader& loader, const uint8_t* code, const uint16_t* lines,
                           uint32_t code_length, int32_t owner_id) {
    if (!loader.WantsReferences() || !loader.HasSource()) return 0;
    int result = 0;
    bool wide = false;
    for (uint32_t at = 0; at < code_length;) {
        const OperandClass c = kOperandTable[code[at]];
        uint64_t operands = 0;
        switch (c) {
            case kOpUnknown:
                return result;
            case kOpWide:
                // The prefix counts for the next opcode only: 0xc4 0x84 is followed by four
                // operand bytes, where a plain 0x84 has two.
                wide = true;
                ++at;
                continue;
            case kOpLocal:
                operands = wide ? 2 : 1;
                break;
            case kOpIinc:
                operands = wide ? 4 : 2;
                break;
            case kOpTableSwitch:
            case kOpLookupSwitch:
                operands = SwitchOperandBytes(code, code_length, at, c);
                if (operands == 0) return result;
                break;
            default:
                operands = FixedOperandBytes(c);
                break;
        }
        wide = false;
        // Once this passes, operands fits in 32 bits, and each layout with a reference kind has at
        // least two operand bytes, so the index read below lies inside the code.
        if (at + 1 + operands > code_length) return result;
        if (const int kind = ReferenceKind(c)) {
            const uint32_t index = uint32_t(code[at + 1]) << 8 | code[at + 2];
            // An entry whose instance could not be made keeps id 0 and gets no reference.
            if (loader.pool.InRange(index) && loader.pool.At(index).id > 0) {
                const int rc =
                    InsertReference(loader.pool.At(index).id, owner_id, loader.Name(), kind,
                                    loader.SourceName().c_str(), lines ? lines[at] : 0);
                if (rc < 0) result = rc;
            }
        }
        at += uint32_t(1 + operands);
    }
    return result;
}

}  // namespace archscan
