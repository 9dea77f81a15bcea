#include "ext/archscan/class_walker.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/dir_paths.h"
#include "common/error_codes.h"
#include "common/file_names.h"
#include "ext/archscan/access_flags.h"
#include "ext/archscan/archscan_codes.h"
#include "ext/archscan/class_attributes.h"
#include "ext/archscan/descriptor_text.h"
#include "ext/archscan/symstore_calls.h"

using namespace ::common;
using namespace ::platform;

namespace archscan {
namespace {

constexpr size_t kMaxClassPath = 255;
constexpr size_t kMaxSignature = 1023;
constexpr size_t kMaxPackageIds = 1024;
constexpr uint16_t kPrototypeAccess = kAccNative | kAccAbstract;

// Keeps the last negative answer.
void Remember(int& result, int rc) {
    if (rc < 0) result = rc;
}

bool IsIdentifierChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The package part of a qualified class name (before its '/'); empty in the default package.
std::string PackageOf(std::string_view qualified) {
    const size_t slash = qualified.find('/');
    return slash == std::string_view::npos ? std::string()
                                           : std::string(qualified.substr(0, slash));
}

// The class's tag or instance; the id, or a negative answer.
int EmitClass(ClassFileLoader& loader, uint16_t access) {
    const SplitName split = SplitQualifiedName(loader.class_name);
    const std::string simple(split.simple), qualifier(split.qualifier);
    int id = 0;
    if (loader.WantsReferences())
        id = InsertInstance(simple.c_str(), "class", qualifier.c_str(), nullptr,
                            loader.SourceName().c_str(), 0);
    if (loader.WantsTags()) {
        id = InsertSimpleTag(simple.c_str(), loader.is_interface ? kTagInterface : kTagClass,
                             loader.Name(), 0, qualifier.c_str(),
                             AccessToTagFlags(access & kClassAccessBits), nullptr);
        const std::string package = PackageOf(loader.class_name);
        if (!package.empty())  // its answer is not looked at
            InsertSimpleTag(package.c_str(), kTagPackage, loader.Name(), 0, nullptr, 0, nullptr);
    }
    return id;
}

// A reference of kind 5 from the class to a parent's instance, when both have ids.
int ReferToParent(ClassFileLoader& loader, uint16_t index) {
    if (!loader.WantsReferences() || loader.class_id <= 0 || !loader.pool.InRange(index)) return 0;
    const int32_t id = loader.pool.At(index).id;
    return id > 0 ? InsertReference(id, loader.class_id, loader.Name(), kRefParent,
                                    loader.SourceName().c_str(), 0)
                  : 0;
}

// Access, this class, super class and interfaces.
int ReadClassInfo(ClassFileLoader& loader) {
    uint16_t access = 0, this_class = 0, super_class = 0, interfaces = 0;
    int rc = 0, result = 0;
    if ((rc = loader.ReadU16(&access)) != 0 || (rc = loader.ReadU16(&this_class)) != 0) return rc;
    const bool named = loader.pool.ClassNameAt(this_class, &loader.class_name) == 0;
    loader.is_interface = false;
    if (named && loader.HasSource()) {
        loader.is_interface = (access & kAccInterface) != 0;
        const int id = EmitClass(loader, access);
        Remember(result, id);
        if (id > 0) loader.pool.At(this_class).id = id;
    }
    loader.class_id = loader.pool.InRange(this_class) ? loader.pool.At(this_class).id : 0;

    if ((rc = loader.ReadU16(&super_class)) != 0) return rc;
    std::string parents;
    if (super_class != 0 && loader.HasSource()) {
        Remember(result, ReferToParent(loader, super_class));
        if (loader.WantsTags() && !loader.is_interface)
            loader.pool.ClassNameAt(super_class, &parents);
    }
    if ((rc = loader.ReadU16(&interfaces)) != 0) return rc;
    for (uint16_t i = 0; i < interfaces; ++i) {
        uint16_t index = 0;
        if ((rc = loader.ReadU16(&index)) != 0) return rc;
        if (!loader.HasSource()) continue;
        Remember(result, ReferToParent(loader, index));
        std::string name;
        if (loader.WantsTags() && loader.pool.ClassNameAt(index, &name) == 0) {
            if (!parents.empty()) parents += ';';
            parents += name;
        }
    }
    if (loader.WantsTags() && named)  // every walk, with an empty list before the source is known
        SetInheritance(loader.class_name.c_str(), parents.c_str());
    return result;
}

// The fields: a tag (tags mode, names without '$') or an instance each, and the reference to
// its type.
int ReadFields(ClassFileLoader& loader) {
    uint16_t count = 0;
    int rc = loader.ReadU16(&count);
    if (rc != 0) return rc;
    int result = 0;
    for (uint16_t i = 0; i < count; ++i) {
        uint16_t access = 0, name_index = 0, descriptor_index = 0;
        if ((rc = loader.ReadU16(&access)) != 0 || (rc = loader.ReadU16(&name_index)) != 0 ||
            (rc = loader.ReadU16(&descriptor_index)) != 0)
            return rc;
        if ((rc = ReadAttributes(loader, 0)) < 0) return rc;
        if (!loader.HasSource()) continue;
        const std::string name = loader.pool.CopyUtf8(name_index, kMaxNameText + 1);
        std::string_view descriptor;
        if (name.empty() || !loader.pool.Utf8At(descriptor_index, &descriptor)) continue;
        int id = 0;
        if (loader.WantsReferences())
            id = InsertInstance(name.c_str(), "var", loader.class_name.c_str(), nullptr,
                                loader.SourceName().c_str(), 0);
        if (loader.WantsTags() && name.find('$') == std::string::npos)
            id = InsertSimpleTag(name.c_str(), kTagVar, loader.Name(), 1, loader.class_name.c_str(),
                                 AccessToTagFlags(access & kFieldAccessBits),
                                 TypeToText(descriptor).c_str());
        Remember(result, id);
        Remember(result, InsertTypeReference(loader, descriptor, std::max(id, 0), 0));
    }
    return result;
}

// The methods: a tag (tags mode, names without '$'; prototypes for native and abstract ones)
// or an instance each, the reference to the return type, then the method's attributes, whose
// code refers from the method.
int ReadMethods(ClassFileLoader& loader) {
    uint16_t count = 0;
    int rc = loader.ReadU16(&count);
    if (rc != 0) return rc;
    int result = 0;
    const std::string simple_class(SplitQualifiedName(loader.class_name).simple);
    for (uint16_t i = 0; i < count; ++i) {
        uint16_t access = 0, name_index = 0, descriptor_index = 0;
        if ((rc = loader.ReadU16(&access)) != 0 || (rc = loader.ReadU16(&name_index)) != 0 ||
            (rc = loader.ReadU16(&descriptor_index)) != 0)
            return rc;
        std::string name = loader.pool.CopyUtf8(name_index, kMaxNameText + 1);
        std::string_view descriptor;
        loader.pool.Utf8At(descriptor_index, &descriptor);
        std::string return_part;
        const std::string arguments = DescriptorToText(descriptor, &return_part);
        if (name == "<init>" || name == "<clinit>") name = simple_class;
        int id = 0;
        if (!name.empty() && loader.HasSource()) {
            if (loader.WantsReferences())
                id = InsertInstance(name.c_str(), "func", loader.class_name.c_str(),
                                    arguments.c_str(), loader.SourceName().c_str(), 0);
            if (loader.WantsTags() && name.find('$') == std::string::npos) {
                // The return type, 0x01 and the arguments within 1023 bytes: a list too long
                // for the room the return type leaves is cut between whole arguments.
                std::string signature = TypeToText(return_part);
                const std::string fitted =
                    signature.size() + 1 + arguments.size() <= kMaxSignature
                        ? arguments
                        : DescriptorToText(descriptor, nullptr, kMaxSignature - signature.size());
                if (!fitted.empty()) (signature += '\x01') += fitted;
                if (signature.size() > kMaxSignature) signature.resize(kMaxSignature);
                id = InsertSimpleTag(
                    name.c_str(), (access & kPrototypeAccess) ? kTagProto : kTagFunc, loader.Name(),
                    int(i) + 2, loader.class_name.c_str(),
                    AccessToTagFlags(access & kMethodAccessBits), signature.c_str());
            }
            Remember(result, id);
            id = std::max(id, 0);
        }
        Remember(result, InsertTypeReference(loader, return_part, id, 0));
        if ((rc = ReadAttributes(loader, id)) < 0) return rc;
    }
    return result;
}

// An instance for every class, field and method the pool names (no file, no line: they stand
// for what the class uses); each entry keeps its instance's id.
int InsertPoolInstances(ClassFileLoader& loader) {
    int result = 0;
    ConstantPool& pool = loader.pool;
    for (uint32_t index = 1; index < pool.Count(); ++index) {
        std::string class_name, member, text;
        int id = 0;
        switch (pool.At(index).tag) {
            case kPoolClass:
                if (pool.ClassNameAt(index, &class_name) != 0) continue;
                {
                    const SplitName split = SplitQualifiedName(class_name);
                    id = InsertInstance(std::string(split.simple).c_str(), "class",
                                        std::string(split.qualifier).c_str(), nullptr, nullptr, 0);
                }
                break;
            case kPoolFieldref:
                if (pool.FieldRefText(index, &class_name, &member, &text) != 0) continue;
                id = InsertInstance(member.c_str(), "var", class_name.c_str(), nullptr, nullptr, 0);
                break;
            case kPoolMethodref:
            case kPoolInterfaceMethodref:
                if (pool.MethodRefText(index, &class_name, &member, &text) != 0) continue;
                id = InsertInstance(member.c_str(), "func", class_name.c_str(), text.c_str(),
                                    nullptr, 0);
                break;
            default:
                continue;
        }
        Remember(result, id);
        pool.At(index).id = std::max(id, 0);
    }
    return result;
}

// One reference of kind 4 from the class to each distinct package its pool names.
int InsertPackageReferences(ClassFileLoader& loader) {
    int result = 0;
    std::vector<int32_t> referenced;
    const ConstantPool& pool = loader.pool;
    for (uint32_t index = 1; index < pool.Count(); ++index) {
        std::string_view name;
        if (pool.At(index).tag != kPoolClass || !pool.Utf8At(pool.At(index).a, &name)) continue;
        name = name.substr(0, kMaxNameText);
        const size_t slash = name.rfind('/');
        if (slash == std::string_view::npos || slash == 0) continue;  // the default package
        std::string package(name.substr(0, slash));
        std::replace(package.begin(), package.end(), '/', '.');
        int id = MatchInstance(package.c_str(), "package", nullptr, true);
        if (id <= 0) id = InsertInstance(package.c_str(), "package", nullptr, nullptr, nullptr, 0);
        Remember(result, id);
        if (id <= 0 || std::find(referenced.begin(), referenced.end(), id) != referenced.end())
            continue;
        const int rc = InsertReference(id, loader.class_id, loader.Name(), kRefPackage,
                                       loader.SourceName().c_str(), 0);
        Remember(result, rc);
        if (rc >= 0 && referenced.size() < kMaxPackageIds) referenced.push_back(id);
    }
    return result;
}

// The path the source file is looked for beside: the entry's path in the archive's folder, or
// the class file itself.
std::string ClassPath(const ClassFileLoader& loader, const char* entry_name) {
    const std::string_view owner = loader.Name();
    if (entry_name == nullptr) return std::string(owner.substr(0, kMaxClassPath));
    std::vector<char> absolute(4096 + std::strlen(entry_name));
    const std::string path = MakeAbsolutePathIn(absolute.data(), int(absolute.size()), entry_name,
                                                owner.substr(0, size_t(PathPartLength(owner)))) == 0
                                 ? std::string(absolute.data())
                                 : std::string(entry_name);
    return path.substr(0, kMaxClassPath);
}

}  // namespace

int InsertTypeReference(ClassFileLoader& loader, std::string_view descriptor, int32_t owner_id,
                        int line) {
    if (!loader.WantsReferences() || !loader.HasSource() || owner_id <= 0) return 0;
    const size_t start = descriptor.find_first_not_of('[');
    if (start == std::string_view::npos || descriptor[start] != 'L') return 0;
    std::string type = TypeToText(descriptor.substr(start));
    const size_t brackets = type.find('[');
    if (brackets != std::string::npos) type.resize(brackets);
    // The qualifier ends at the last '.' that a name character follows.
    size_t dot = std::string::npos;
    for (size_t i = type.size(); i-- > 0;)
        if (type[i] == '.' && i + 1 < type.size() && IsIdentifierChar(type[i + 1])) {
            dot = i;
            break;
        }
    const std::string qualifier = dot == std::string::npos ? std::string() : type.substr(0, dot);
    const std::string simple = dot == std::string::npos ? type : type.substr(dot + 1);
    int id = MatchInstance(simple.c_str(), "class", qualifier.c_str(), false);
    if (id <= 0) id = MatchInstance(simple.c_str(), "interface", qualifier.c_str(), false);
    if (id == kErrDbRecordNotFound) return 0;  // no such class or interface known
    if (id <= 0) return id;
    return InsertReference(id, owner_id, loader.Name(), kRefDeclaredType,
                           loader.SourceName().c_str(), line);
}

int Walk(ClassFileLoader& loader) {
    loader.Rewind();
    int rc = loader.ReadClassHeader();
    if (rc != 0) return rc;
    if ((rc = loader.pool.Read(loader, loader.HasSource())) != 0) return rc;
    if ((rc = ReadClassInfo(loader)) < 0) return rc;
    if ((rc = ReadFields(loader)) < 0) return rc;
    if ((rc = ReadMethods(loader)) < 0) return rc;
    rc = ReadAttributes(loader, 0);
    return rc < 0 ? rc : 0;
}

int ProcessClass(ClassFileLoader& loader, const char* entry_name) {
    int rc = Walk(loader);
    if (rc < 0) return rc;
    const std::string class_path = ClassPath(loader, entry_name);
    if (loader.SetSourceFile(class_path) != 0) return kErrSourceResolution;
    // A class compiled without its source file's name (and none found beside it) is still
    // tagged: its tags are filed under the class file (or archive) as every tag is, and the
    // class path stands as its source. References need a real source and are left out.
    if (!loader.HasSource() && loader.WantsTags()) loader.TakeClassPathAsSource(class_path);
    int result = 0;
    if (loader.WantsReferences() && loader.HasSource())
        Remember(result, InsertPoolInstances(loader));
    Remember(result, Walk(loader));
    if (loader.WantsReferences() && loader.HasSource())
        Remember(result, InsertPackageReferences(loader));
    return result;
}

int LoadClassFile(const char* name, uint8_t mode) {
    if (name == nullptr || *name == '\0') return kErrInvalidPointerArgument;
    ClassFileLoader loader(mode);
    const int rc = loader.LoadFile(name);
    return rc != 0 ? rc : ProcessClass(loader, nullptr);
}

}  // namespace archscan
