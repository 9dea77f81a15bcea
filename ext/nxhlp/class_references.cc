#include "ext/nxhlp/class_references.h"

#include <cstdint>
#include <cstdio>

#include "ext/nxhlp/help_index_file.h"

namespace nxhlp {
namespace {

constexpr uint32_t kClassMagic = 0xCAFEBABE;
constexpr size_t kShortestClassFile = 24;  // a file of 23 bytes or fewer is refused

enum ConstantTag : uint8_t {
    kUtf8 = 1,
    kUnicode = 2,
    kInteger = 3,
    kFloat = 4,
    kLong = 5,
    kDouble = 6,
    kClass = 7,
    kString = 8,
    kFieldRef = 9,
    kMethodRef = 10,
    kInterfaceMethodRef = 11,
    kNameAndType = 12,
};

// One pool slot: its tag (0 for slot 0 and the second slot of a long or double), the first
// 16-bit value (a UTF-8 text's length, a class's name index) and where a text's bytes start.
struct Slot {
    uint8_t tag = 0;
    uint16_t value = 0;
    size_t text = 0;
};

class ClassBytes {
  public:
    explicit ClassBytes(std::string_view bytes) : bytes_(bytes) {}
    bool Has(size_t n) const { return at_ <= bytes_.size() && bytes_.size() - at_ >= n; }
    uint8_t U8() { return uint8_t(bytes_[at_++]); }
    uint16_t U16() {
        const uint16_t v = uint16_t(uint8_t(bytes_[at_]) << 8 | uint8_t(bytes_[at_ + 1]));
        at_ += 2;
        return v;
    }
    uint32_t U32() { return uint32_t(U16()) << 16 | U16(); }
    void Skip(size_t n) { at_ += n; }
    size_t at() const { return at_; }
    std::string_view Text(size_t from, size_t length) const { return bytes_.substr(from, length); }

  private:
    std::string_view bytes_;
    size_t at_ = 0;
};

// The bytes a slot of the tag takes after its tag byte besides a text's own bytes; -1 for a
// tag this reader does not know.
int FixedBytes(uint8_t tag) {
    switch (tag) {
    case kUtf8:
    case kUnicode:
    case kClass:
    case kString: return 2;
    case kInteger:
    case kFloat:
    case kFieldRef:
    case kMethodRef:
    case kInterfaceMethodRef:
    case kNameAndType: return 4;
    case kLong:
    case kDouble: return 8;
    default: return -1;
    }
}

// Walks slots 1 .. count-1: false for an unknown tag or a slot past the end.
bool ReadPool(ClassBytes& in, std::vector<Slot>* pool) {
    for (size_t i = 1; i < pool->size(); ++i) {
        if (!in.Has(1)) return false;
        Slot& slot = (*pool)[i];
        slot.tag = in.U8();
        const int fixed = FixedBytes(slot.tag);
        if (fixed < 0) {
            std::printf("Unknown constant pool type %d\n", slot.tag);
            return false;
        }
        if (!in.Has(size_t(fixed))) return false;
        if (fixed == 2) {
            slot.value = in.U16();
        } else {
            in.Skip(size_t(fixed));
        }
        if (slot.tag == kUtf8 || slot.tag == kUnicode) {
            const size_t length = size_t(slot.value) * (slot.tag == kUnicode ? 2 : 1);
            if (!in.Has(length)) return false;
            slot.text = in.at();
            in.Skip(length);
        }
        if (slot.tag == kLong || slot.tag == kDouble) ++i;  // the second slot holds nothing
    }
    return true;
}

// The UTF-8 name of the class entry at `index`; false when the index names no class entry or
// its name index no UTF-8 entry.
bool ClassName(const ClassBytes& in, const std::vector<Slot>& pool, uint16_t index,
               std::string* name) {
    if (index == 0 || index >= pool.size() || pool[index].tag != kClass) return false;
    const uint16_t name_index = pool[index].value;
    if (name_index == 0 || name_index >= pool.size() || pool[name_index].tag != kUtf8)
        return false;
    name->assign(in.Text(pool[name_index].text, pool[name_index].value));
    return true;
}

}  // namespace

int ReadClassReferences(std::string_view bytes, std::vector<std::string>* names) {
    names->clear();
    ClassBytes in(bytes);
    if (bytes.size() < kShortestClassFile || in.U32() != kClassMagic) return 1;
    in.Skip(4);  // minor and major version
    std::vector<Slot> pool(in.U16());
    if (pool.empty() || !ReadPool(in, &pool) || !in.Has(6)) return 1;
    in.Skip(2);  // access flags
    const uint16_t this_class = in.U16();
    std::vector<std::string> found(1);
    if (!ClassName(in, pool, this_class, &found[0])) return 1;
    for (size_t i = 1; i < pool.size(); ++i) {
        if (pool[i].tag != kClass) continue;
        found.emplace_back();
        if (!ClassName(in, pool, uint16_t(i), &found.back())) return 1;
    }
    *names = std::move(found);
    return 0;
}

}  // namespace nxhlp

using namespace nxhlp;

extern "C" {

int _JAVAGETCLASSREFLIST(NXPSZ class_file, NXHREFVAR array) {
    std::string bytes;
    if (const int error = ReadIndexBytes(class_file, &bytes); error != 0) return error;
    std::vector<std::string> names;
    if (ReadClassReferences(bytes, &names) != 0) return 1;
    NXHVARMAKEEMPTY(array);
    for (size_t i = 0; i < names.size(); ++i) {
        NXHVARSETB(NXHVARARRAYEL(array, int(i)), names[i].data(), int(names[i].size()));
    }
    return 0;
}

}  // extern "C"
