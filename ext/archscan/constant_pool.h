// The constant pool of one class: its entries as read from the image (texts point into the
// image, never copied) and the lookups that turn entries into class, member and type names.
//
// Slot 0 holds nothing, as in the class file. A Long or Double takes its own slot and the next;
// one in the last slot has no slot after it and is refused (-4128). The kinds that came after
// the first class-file versions (method handles and types, dynamic constants, modules and
// packages, tags 15 to 20) are read and stepped over by their defined sizes: no lookup finds a
// name through them, but a pool holding them is read whole.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "ext/archscan/class_file_buffer.h"

namespace archscan {

enum PoolTag : uint8_t {
    kPoolUtf8 = 1,
    kPoolUnicode = 2,
    kPoolInteger = 3,
    kPoolFloat = 4,
    kPoolLong = 5,
    kPoolDouble = 6,
    kPoolClass = 7,
    kPoolString = 8,
    kPoolFieldref = 9,
    kPoolMethodref = 10,
    kPoolInterfaceMethodref = 11,
    kPoolNameAndType = 12,
    kPoolMethodHandle = 15,   // reference kind (u8), reference index
    kPoolMethodType = 16,     // descriptor index
    kPoolDynamic = 17,        // bootstrap method index, name-and-type index
    kPoolInvokeDynamic = 18,  // the same
    kPoolModule = 19,         // name index
    kPoolPackage = 20,        // name index
};

// One constant. By tag: Utf8 a = byte length, data = the bytes (a character beyond the basic
// plane as one UTF-8 sequence, not the class file's two surrogates); Unicode a = characters, data =
// the 2a bytes; Integer and Float the value's halves in a and b; Long and Double the high half
// here and the low half in the next slot; Class a = name; String a = Utf8; the three member
// references a = class, b = name-and-type; NameAndType a = name, b = descriptor. Unknown to the
// lookups: the kinds 15 to 20, whose operands land in a and b.
struct ConstantPoolEntry {
    int32_t id = 0;   // the instance id a references walk gave it (0: none)
    uint8_t tag = 0;  // 0 in slot 0 and in the second slot of a Long or Double
    uint16_t a = 0;
    uint16_t b = 0;
    const uint8_t* data = nullptr;
};

// A qualified name taken apart: the simple name after the last '/' or ':', and the qualifier
// before that separator when it is 1 to 1023 bytes long (else empty).
struct SplitName {
    std::string_view simple;
    std::string_view qualifier;
};
SplitName SplitQualifiedName(std::string_view text);

class ConstantPool {
  public:
    // Reads the count and the entries at the cursor. With `keep_ids` set and a pool of the same
    // count already read, the entries keep the ids given to them (the second walk of a class).
    // 0, -4128 for an unknown tag or a Long or Double in the last slot, or a read error.
    int Read(ClassFileBuffer& image, bool keep_ids);

    // Number of slots (the class file's constant_pool_count); entries 1 .. Count() - 1.
    uint16_t Count() const { return uint16_t(entries_.size()); }
    bool InRange(uint32_t index) const { return index >= 1 && index < entries_.size(); }
    ConstantPoolEntry& At(uint32_t index) { return entries_[index]; }
    const ConstantPoolEntry& At(uint32_t index) const { return entries_[index]; }

    // The bytes of a Utf8 entry, or of the Utf8 entry a String entry names; false for anything
    // else.
    bool Utf8At(uint32_t index, std::string_view* text) const;
    // Utf8At cut to `size` - 1 bytes; empty when nothing is found.
    std::string CopyUtf8(uint32_t index, size_t size) const;
    // The class name in tag form: at most 1023 bytes, every '/' but the last made '.', every '$'
    // made ':' (a/b/Outer$Inner is a.b/Outer:Inner). 0, -4131 when the entry is no Class, -4132
    // when its name is missing.
    int ClassNameAt(uint32_t index, std::string* name) const;
    // A Fieldref: the class name, the member name and the field's type text. 0, -4131, -4132.
    int FieldRefText(uint32_t index, std::string* class_name, std::string* member,
                     std::string* type) const;
    // A Methodref or InterfaceMethodref: the class name, the member name (a constructor or
    // class initialiser named after its class) and the argument text. 0, -4131, -4132.
    int MethodRefText(uint32_t index, std::string* class_name, std::string* member,
                      std::string* arguments) const;

  private:
    // The class name and the name-and-type entry of a member reference.
    int MemberRef(uint32_t index, std::string* class_name, std::string* member,
                  std::string_view* descriptor) const;

    // A Utf8 entry whose text holds surrogate pairs points at its text with each pair joined
    // into one UTF-8 character (modified_utf8.h), kept here; the others point into the image.
    void JoinSurrogatesOf(ConstantPoolEntry& entry);

    std::vector<ConstantPoolEntry> entries_;
    std::deque<std::string> joined_texts_;  // a deque: the texts never move once added
};

}  // namespace archscan
