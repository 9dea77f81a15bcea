#include "ext/archscan/class_file_loader.h"

#include <vector>

#include "common/chars.h"
#include "common/dir_paths.h"
#include "common/file_info.h"
#include "common/file_names.h"
#include "ext/archscan/archscan_codes.h"

using namespace ::common;
using namespace ::platform;

namespace archscan {
namespace {

constexpr uint32_t kClassMagic = 0xCAFEBABE;
constexpr uint16_t kOldestMajorVersion = 45;
constexpr size_t kPathBytes = 4096;
// The extension's dot is looked for among the last seven characters of a class path.
constexpr size_t kExtensionReach = 7;

bool HasJavaExtension(std::string_view name) {
    const std::string_view extension = GetExtension(name);
    return extension.size() >= 4 && CompareBytesNoCase(extension.data(), ".jav", 4) == 0;
}

bool Exists(const std::string& name) {
    return FileExists(name.c_str()) == 1;
}

// Position of the dot that starts the class path's extension, or npos: the last '.' among the
// positions length - 2 down to length - 7, above 0.
size_t ExtensionDot(const std::string& path) {
    if (path.size() < 3) return std::string::npos;
    const size_t lowest = path.size() > kExtensionReach ? path.size() - kExtensionReach : 1;
    for (size_t at = path.size() - 2; at >= lowest && at > 0; --at)
        if (path[at] == '.') return at;
    return std::string::npos;
}

}  // namespace

int ClassFileLoader::ReadClassHeader() {
    uint32_t magic = 0;
    uint16_t minor = 0, major = 0;
    int rc = ReadU32(&magic);
    if (rc != 0) return rc;
    if (magic != kClassMagic) return kErrNotClassFile;
    if ((rc = ReadU16(&minor)) != 0 || (rc = ReadU16(&major)) != 0) return rc;
    return major < kOldestMajorVersion ? kErrClassVersionTooOld : 0;
}

void ClassFileLoader::TakeSourceFileAttribute(const std::string& file_name) {
    if (HasSource() || file_name.empty()) return;
    const std::string_view owner = Name() ? std::string_view(Name()) : std::string_view();
    std::vector<char> absolute(kPathBytes + file_name.size());
    if (MakeAbsolutePathIn(absolute.data(), int(absolute.size()), file_name,
                           owner.substr(0, size_t(PathPartLength(owner)))) == 0)
        source_name_ = absolute.data();
    else
        source_name_ = file_name;
}

int ClassFileLoader::SetSourceFile(const std::string& class_path) {
    if (HasSource() && HasJavaExtension(source_name_) && Exists(source_name_)) return 0;
    if (HasSource() && HasJavaExtension(source_name_)) {
        const std::string beside = class_path.substr(0, size_t(PathPartLength(class_path))) +
                                   std::string(NamePart(source_name_));
        if (Exists(beside)) source_name_ = beside;
        return 0;
    }
    // A class path without an extension gets no candidate: it would name the class itself.
    const size_t dot = ExtensionDot(class_path);
    if (dot == std::string::npos) return 0;
    std::string candidate = class_path.substr(0, dot + 1) + "java";
    if (HasSource() && ComparePaths(candidate, source_name_) == 0) return 0;
    if (Exists(candidate)) {
        source_name_ = candidate;
        return 0;
    }
    candidate.pop_back();  // the short form: .jav
    if (Exists(candidate)) source_name_ = candidate;
    return 0;
}

}  // namespace archscan
