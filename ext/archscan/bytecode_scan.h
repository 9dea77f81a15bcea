// The references a method's bytecode makes: calls, field uses and class uses, each from the
// method (its owner id) to the instance of the pool entry the instruction names, on the source
// line of the instruction.
//
// The scan steps from instruction to instruction by a 256-entry table of operand classes
// (how the operand bytes of each opcode are laid out); an opcode whose layout is unknown ends
// the scan of that method. Every operand read is checked against the code's length.
#pragma once

#include <cstdint>

#include "ext/archscan/class_file_loader.h"

namespace archscan {

// Operand layouts, indexed by opcode (kOperandClass[opcode]).
enum OperandClass : uint8_t {
    kOpUnknown = 0,  // the scan of this method ends
    kOpNone = 1,
    kOpByte = 2,
    kOpShort = 3,
    kOpLocal = 5,          // one-byte local index, two after wide
    kOpConstByte = 6,      // one-byte pool index (ldc)
    kOpConstShort = 7,     // two-byte pool index (ldc_w)
    kOpConstWide = 8,      // two-byte pool index (ldc2_w)
    kOpClassRef = 9,       // two-byte pool index naming a class
    kOpFieldRef = 10,      // two-byte pool index naming a field
    kOpMethodRef = 11,     // two-byte pool index naming a method
    kOpIinc = 12,          // local index and constant, one byte each (two each after wide)
    kOpMultiArray = 13,    // two-byte pool index and dimensions
    kOpInterfaceRef = 14,  // two-byte pool index and two more bytes
    kOpArrayType = 15,     // one byte
    kOpWide = 16,          // prefix
    kOpBranch = 17,        // two-byte offset
    kOpBranchWide = 18,    // four-byte offset
    kOpTableSwitch = 19,
    kOpLookupSwitch = 20,
    kOpDynamicCall = 21,  // two-byte pool index and two zero bytes (invokedynamic)
};

// Scans `code` (code_length bytes) of the method `owner_id`; `lines` (or null) gives the source
// line of each code offset. The last negative answer of the tag library, else 0.
int ScanBytecodeReferences(ClassFileLoader& loader, const uint8_t* code, const uint16_t* lines,
                           uint32_t code_length, int32_t owner_id);

}  // namespace archscan
