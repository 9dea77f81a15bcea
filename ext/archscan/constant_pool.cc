/*
 * Turns a class file's constant pool into an indexed table and answers name lookups on it. Read
 * fills the slots first; the lookups then follow indexes from slot to slot, testing range and tag
 * on the way, so a bad index ends in a code or an empty result. A member reference leads through
 * its class and its name-and-type to a raw descriptor, which the descriptor functions make into
 * text. Entries hold pointers into the image or into joined_texts_, so the image has to outlive
 * the lookups.
 */
#include "ext/archscan/constant_pool.h"

#include "ext/archscan/archscan_codes.h"
#include "ext/archscan/descriptor_text.h"
#include "ext/archscan/modified_utf8.h"

namespace archscan {
namespace {

// Reads the operands of one entry of the given tag; `entry.data` points at a text's bytes.
int ReadOperands(ClassFileBuffer& image, ConstantPoolEntry& entry) {
    uint8_t kind = 0;
    int rc = 0;
    switch (entry.tag) {
        case kPoolUtf8:
        case kPoolUnicode: {
            if ((rc = image.ReadU16(&entry.a)) != 0) return rc;
            entry.data = image.Data() + image.Offset();
            return image.Skip(entry.tag == kPoolUtf8 ? entry.a : 2u * entry.a);
        }
        case kPoolClass:
        case kPoolString:
        case kPoolMethodType:
        case kPoolModule:
        case kPoolPackage:
            return image.ReadU16(&entry.a);
        case kPoolMethodHandle:
            if ((rc = image.ReadU8(&kind)) != 0) return rc;
            // The kind goes to b so that a holds the index, as in the other single-index entries.
            entry.b = kind;
            return image.ReadU16(&entry.a);
        case kPoolInteger:
        case kPoolFloat:
        case kPoolFieldref:
        case kPoolMethodref:
        case kPoolInterfaceMethodref:
        case kPoolNameAndType:
        case kPoolDynamic:
        case kPoolInvokeDynamic:
            if ((rc = image.ReadU16(&entry.a)) != 0) return rc;
            return image.ReadU16(&entry.b);
        // An unknown tag has no known size, so the start of the next entry cannot be found and the
        // read has to stop.
        default:
            return kErrBadPoolEntry;
    }
}

}  // namespace

// Both parts are views into `text`, which must outlive them. "a.b/Outer:Inner" gives "Inner" and
// "a.b/Outer"; "/Foo" gives "Foo" and no qualifier.
SplitName SplitQualifiedName(std::string_view text) {
    const size_t separator = text.find_last_of("/:");
    if (separator == std::string_view::npos) return {text, {}};
    SplitName split{text.substr(separator + 1), {}};
    if (separator >= 1 && separator <= kMaxNameText) split.qualifier = text.substr(0, separator);
    return split;
}

int ConstantPool::Read(ClassFileBuffer& image, bool keep_ids) {
    uint16_t count = 0;
    int rc = image.ReadU16(&count);
    if (rc != 0) return rc;
    if (!(keep_ids && count == entries_.size() && count > 0)) entries_.assign(count, {});
    // Views handed out after an earlier Read may point into these strings and end here.
    joined_texts_.clear();
    for (uint32_t i = 1; i < count; ++i) {
        ConstantPoolEntry& entry = entries_[i];
        // The reset below would wipe the id, so it is carried across; after a fresh assign it is
        // simply 0.
        const int32_t id = entry.id;
        entry = {};
        entry.id = id;
        if ((rc = image.ReadU8(&entry.tag)) != 0) return rc;
        if (entry.tag == kPoolLong || entry.tag == kPoolDouble) {
            if (i + 1 >= count) return kErrBadPoolEntry;  // no slot for the low half
            // Advancing i here keeps the loop from reading a tag for the low half. With a count of
            // 5, a Long in slot 3 fills 3 and 4, and one in slot 4 is refused.
            ConstantPoolEntry& low = entries_[++i];
            low = {};
            if ((rc = image.ReadU16(&entry.a)) != 0 || (rc = image.ReadU16(&entry.b)) != 0 ||
                (rc = image.ReadU16(&low.a)) != 0 || (rc = image.ReadU16(&low.b)) != 0)
                return rc;
            continue;
        }
        if ((rc = ReadOperands(image, entry)) != 0) return rc;
        if (entry.tag == kPoolUtf8) JoinSurrogatesOf(entry);
    }
    return 0;
}

void ConstantPool::JoinSurrogatesOf(ConstantPoolEntry& entry) {
    const std::string_view text(reinterpret_cast<const char*>(entry.data), entry.a);
    if (!MayHoldSurrogates(text)) return;
    std::string joined = JoinSurrogatePairs(text);
    // A joined pair shrinks from six bytes to four, so an equal size means nothing was joined.
    if (joined.size() == text.size()) return;  // no pair: the image's bytes serve
    const std::string& kept = joined_texts_.emplace_back(std::move(joined));
    entry.data = reinterpret_cast<const uint8_t*>(kept.data());
    // The joined text is shorter than the 16-bit length it replaces, so the cast loses nothing.
    entry.a = uint16_t(kept.size());
}

bool ConstantPool::Utf8At(uint32_t index, std::string_view* text) const {
    if (!InRange(index)) return false;
    const ConstantPoolEntry* entry = &entries_[index];
    // One hop only: a String that names another String fails the Utf8 test below.
    if (entry->tag == kPoolString) {
        if (!InRange(entry->a)) return false;
        entry = &entries_[entry->a];
    }
    if (entry->tag != kPoolUtf8) return false;
    *text = std::string_view(reinterpret_cast<const char*>(entry->data), entry->a);
    return true;
}

std::string ConstantPool::CopyUtf8(uint32_t index, size_t size) const {
    std::string_view text;
    // Size 0 is caught first because size - 1 would wrap to a huge count.
    if (size == 0 || !Utf8At(index, &text)) return {};
    return std::string(text.substr(0, size - 1));
}

int ConstantPool::ClassNameAt(uint32_t index, std::string* name) const {
    name->clear();
    if (!InRange(index) || entries_[index].tag != kPoolClass) return kErrWrongPoolKind;
    std::string_view text;
    if (!Utf8At(entries_[index].a, &text)) return kErrPoolNameMissing;
    *name = text.substr(0, kMaxNameText);
    // The last slash is kept to mark where the package ends: "java/util/Map$Entry" becomes
    // "java.util/Map:Entry". It is searched for after the cut to the length limit, so it is the
    // last one in the kept text.
    const size_t last_slash = name->rfind('/');
    for (size_t i = 0; i < name->size(); ++i) {
        char& c = (*name)[i];
        if (c == '/' && i != last_slash)
            c = '.';
        else if (c == '$')
            c = ':';
    }
    return 0;
}

// The index is used unchecked, so callers first prove it in range and of a member reference kind.
int ConstantPool::MemberRef(uint32_t index, std::string* class_name, std::string* member,
                            std::string_view* descriptor) const {
    const ConstantPoolEntry& ref = entries_[index];
    int rc = ClassNameAt(ref.a, class_name);
    if (rc != 0) return rc;
    if (!InRange(ref.b) || entries_[ref.b].tag != kPoolNameAndType) return kErrWrongPoolKind;
    const ConstantPoolEntry& name_and_type = entries_[ref.b];
    *member = CopyUtf8(name_and_type.a, kMaxNameText + 1);
    if (member->empty()) return kErrPoolNameMissing;
    // A missing descriptor is no error: the names are still good, and the type or argument text
    // comes out empty.
    if (!Utf8At(name_and_type.b, descriptor)) *descriptor = {};
    return 0;
}

int ConstantPool::FieldRefText(uint32_t index, std::string* class_name, std::string* member,
                               std::string* type) const {
    if (!InRange(index) || entries_[index].tag != kPoolFieldref) return kErrWrongPoolKind;
    std::string_view descriptor;
    const int rc = MemberRef(index, class_name, member, &descriptor);
    if (rc != 0) return rc;
    *type = TypeToText(descriptor);
    return 0;
}

int ConstantPool::MethodRefText(uint32_t index, std::string* class_name, std::string* member,
                                std::string* arguments) const {
    if (!InRange(index) ||
        (entries_[index].tag != kPoolMethodref && entries_[index].tag != kPoolInterfaceMethodref))
        return kErrWrongPoolKind;
    std::string_view descriptor;
    const int rc = MemberRef(index, class_name, member, &descriptor);
    if (rc != 0) return rc;
    // Passed though its value is dropped: without it, a descriptor not starting with '(' would
    // come back as a field type in the argument text.
    std::string return_part;
    *arguments = DescriptorToText(descriptor, &return_part);
    // For class "a.b/Outer:Inner", "<init>" becomes "Inner".
    if (*member == "<init>" || *member == "<clinit>")
        *member = SplitQualifiedName(*class_name).simple;
    return 0;
}

}  // namespace archscan
