/*
 * Reads attribute lists and hands the attributes it knows to their readers. ReadAttributes starts
 * on the list of a class, field or method; a Code attribute there goes to ReadCode, which calls
 * ReadAttributeList again for the inner list. The inner list fills an array of line numbers, one
 * per code offset, and so has to be read before ScanBytecodeReferences uses that array. Readers
 * may leave the cursor anywhere in the image, because ReadAttributeList moves it to the
 * attribute's end afterwards.
 */
#include "ext/archscan/class_attributes.h"

#include <string_view>
#include <vector>

#include "common/error_codes.h"
#include "ext/archscan/archscan_codes.h"
#include "ext/archscan/bytecode_scan.h"
#include "ext/archscan/class_walker.h"

using namespace ::common;
using namespace ::platform;

namespace archscan {
namespace {

// Passed to CopyUtf8 as the limit for the name of a source file.
constexpr size_t kSourceFileNameBytes = 256;

enum class Attribute {
    kOther,
    kCode,
    kSourceFile,
    kExceptions,
    kConstantValue,
    kLineNumberTable,
    kLocalVariableTable
};

// A name index that gives no text counts as kOther, so the attribute is stepped over and the list
// goes on.
Attribute AttributeOf(const ClassFileLoader& loader, uint16_t name_index) {
    std::string_view name;
    if (!loader.pool.Utf8At(name_index, &name)) return Attribute::kOther;
    if (name == "Code") return Attribute::kCode;
    if (name == "SourceFile") return Attribute::kSourceFile;
    if (name == "Exceptions") return Attribute::kExceptions;
    if (name == "ConstantValue") return Attribute::kConstantValue;
    if (name == "LineNumberTable") return Attribute::kLineNumberTable;
    if (name == "LocalVariableTable") return Attribute::kLocalVariableTable;
    return Attribute::kOther;
}

// A table of `count` records of `record_bytes` after its u16 count must fill the attribute.
int ReadTableCount(ClassFileLoader& loader, uint32_t length, uint32_t record_bytes,
                   uint16_t* count) {
    // The cursor is left on the first record. Three records of 4 bytes need a length of 3 * 4 + 2
    // = 14; any other length is an error before a record is read.
    const int rc = loader.ReadU16(count);
    if (rc != 0) return rc;
    return uint64_t(*count) * record_bytes + 2 == length ? 0 : kErrAttributeLength;
}

int ReadSourceFile(ClassFileLoader& loader, uint32_t length) {
    if (length != 2) return kErrAttributeLength;
    uint16_t index = 0;
    const int rc = loader.ReadU16(&index);
    if (rc != 0) return rc;
    // The first name found stays, so the second walk does not undo what SetSourceFile chose
    // between the walks.
    if (!loader.HasSource())
        loader.TakeSourceFileAttribute(loader.pool.CopyUtf8(index, kSourceFileNameBytes));
    return 0;
}

// Declared ahead because ReadCode and ReadAttributeList call each other.
int ReadAttributeList(ClassFileLoader& loader, uint16_t* lines, uint32_t code_length,
                      int32_t owner_id, bool in_code);

// Reads the fixed fields, steps over the code and the exception table, then reads the inner list
// and scans the code last. The scan works on the pointer taken here and does not move the cursor.
int ReadCode(ClassFileLoader& loader, int32_t owner_id) {
    uint16_t max_stack = 0, max_locals = 0, exceptions = 0;
    uint32_t code_length = 0;
    int rc = 0;
    if ((rc = loader.ReadU16(&max_stack)) != 0 || (rc = loader.ReadU16(&max_locals)) != 0 ||
        (rc = loader.ReadU32(&code_length)) != 0)
        return rc;
    const uint8_t* code = loader.Data() + loader.Offset();
    if ((rc = loader.Skip(code_length)) != 0) return rc;  // the code lies inside the image
    if ((rc = loader.ReadU16(&exceptions)) != 0 || (rc = loader.Skip(8u * exceptions)) != 0)
        return rc;
    // The lines serve the references of the code and its local variables only.
    const bool referring = loader.HasSource() && loader.WantsReferences();
    // Allocated only after Skip has shown that code_length fits the image, so a false length
    // cannot ask for more than two bytes per image byte. Zero means that no line is known.
    std::vector<uint16_t> lines(referring ? code_length : 0);
    uint16_t* line_array = referring ? lines.data() : nullptr;
    rc = ReadAttributeList(loader, line_array, code_length, owner_id, true);
    if (rc == 0 && referring)
        ScanBytecodeReferences(loader, code, line_array, code_length, owner_id);
    return rc;
}

// Without an array, as when no references are wanted, the records are still read and the length
// checked, but nothing is stored.
int ReadLineNumbers(ClassFileLoader& loader, uint32_t length, uint16_t* lines,
                    uint32_t code_length) {
    uint16_t count = 0;
    int rc = ReadTableCount(loader, length, 4, &count);
    if (rc != 0) return rc;
    for (uint16_t i = 0; i < count; ++i) {
        uint16_t start_pc = 0, line = 0;
        if ((rc = loader.ReadU16(&start_pc)) != 0 || (rc = loader.ReadU16(&line)) != 0) return rc;
        // The bound keeps a start_pc beyond the code out of the array; of two records for one
        // offset the later stays.
        if (lines && start_pc < code_length) lines[start_pc] = line;
    }
    // Every code offset takes the line of the nearest mapped offset before it.
    for (uint32_t pc = 1; lines && pc < code_length; ++pc)
        if (lines[pc] == 0) lines[pc] = lines[pc - 1];
    return 0;
}

// Makes a reference from the method to the declared type of each named local variable. A failed
// insert does not stop the loop; the last negative answer is returned.
int ReadLocalVariables(ClassFileLoader& loader, uint32_t length, const uint16_t* lines,
                       uint32_t code_length, int32_t owner_id) {
    uint16_t count = 0;
    int rc = ReadTableCount(loader, length, 10, &count);
    if (rc != 0) return rc;
    int result = 0;
    for (uint16_t i = 0; i < count; ++i) {
        uint16_t start_pc = 0, span = 0, name_index = 0, descriptor_index = 0, slot = 0;
        // All five fields are read before any record is passed over, so the cursor stays on a
        // record boundary.
        if ((rc = loader.ReadU16(&start_pc)) != 0 || (rc = loader.ReadU16(&span)) != 0 ||
            (rc = loader.ReadU16(&name_index)) != 0 ||
            (rc = loader.ReadU16(&descriptor_index)) != 0 || (rc = loader.ReadU16(&slot)) != 0)
            return rc;
        std::string_view name, descriptor;
        // Also keeps the lines index below in range. Outside a Code attribute code_length is 0, so
        // each record ends here.
        if (!loader.HasSource() || start_pc >= code_length) continue;
        if (!loader.pool.Utf8At(name_index, &name) || name == "this") continue;
        if (!loader.pool.Utf8At(descriptor_index, &descriptor)) continue;
        rc = InsertTypeReference(loader, descriptor, owner_id, lines ? lines[start_pc] : 0);
        if (rc < 0) result = rc;
    }
    return result;
}

// `in_code`: the list of a Code attribute, where a Code attribute has no place and is stepped
// over (so that nesting, which would recurse as deep as a crafted file goes, never happens).
int ReadAttributeList(ClassFileLoader& loader, uint16_t* lines, uint32_t code_length,
                      int32_t owner_id, bool in_code) {
    uint16_t count = 0;
    int rc = loader.ReadU16(&count);
    if (rc != 0) return rc;
    for (uint16_t i = 0; i < count; ++i) {
        uint16_t name_index = 0;
        uint32_t length = 0;
        if ((rc = loader.ReadU16(&name_index)) != 0 || (rc = loader.ReadU32(&length)) != 0)
            return rc;
        const uint32_t start = loader.Offset();
        // The cursor never passes the size, so the subtraction cannot wrap, and start + length
        // below cannot overflow.
        if (length > uint32_t(loader.Size()) - start) return kErrEndOfFile;
        switch (AttributeOf(loader, name_index)) {
            case Attribute::kSourceFile:
                if ((rc = ReadSourceFile(loader, length)) != 0) return rc;
                break;
            case Attribute::kCode:
                if (!in_code) ReadCode(loader, owner_id);
                break;
            case Attribute::kConstantValue:
                break;  // a u16 index, not used
            case Attribute::kExceptions: {
                uint16_t n = 0;
                ReadTableCount(loader, length, 2, &n);
                break;
            }
            case Attribute::kLineNumberTable:
                ReadLineNumbers(loader, length, lines, code_length);
                break;
            case Attribute::kLocalVariableTable:
                ReadLocalVariables(loader, length, lines, code_length, owner_id);
                break;
            case Attribute::kOther:
                break;
        }
        loader.Seek(start + length);  // inside the image, checked above
    }
    return 0;
}

}  // namespace

// With no line array and a code length of 0, line and local variable tables found directly in this
// list are read without effect.
int ReadAttributes(ClassFileLoader& loader, int32_t owner_id) {
    return ReadAttributeList(loader, nullptr, 0, owner_id, false);
}

}  // namespace archscan
