/*
 * Lists, reads and sets user attributes through an open descriptor, putting the "user." prefix on
 * names handed to the kernel and cutting it off those that come back.
 */
#include "platform/os/os_xattr.h"

#include <sys/xattr.h>

#include <cerrno>
#include <string_view>

#include "platform/os/os_read_growing.h"

namespace platform {

namespace {

constexpr std::string_view kUserPrefix = "user.";

}  // namespace

int OsListUserAttributes(int fd, std::vector<std::string>* names) {
    std::string list;
    int rc = OsReadGrowing([fd](char* b, size_t n) { return flistxattr(fd, b, n); }, &list);
    if (rc != 0) return rc;
    // The list is a run of zero-terminated names.
    size_t at = 0;
    while (at < list.size()) {
        size_t end = list.find('\0', at);
        if (end == std::string::npos) end = list.size();
        std::string_view name(list.data() + at, end - at);
        // Names outside the namespace, such as "security.selinux", are passed over; "user.note" is
        // added as "note" after whatever `names` already held.
        if (name.starts_with(kUserPrefix)) names->emplace_back(name.substr(kUserPrefix.size()));
        at = end + 1;
    }
    return 0;
}

int OsGetUserAttribute(int fd, const std::string& name, std::string* value) {
    std::string full = std::string(kUserPrefix) + name;
    return OsReadGrowing([&](char* b, size_t n) { return fgetxattr(fd, full.c_str(), b, n); },
                         value);
}

int OsSetUserAttribute(int fd, const std::string& name, const std::string& value) {
    std::string full = std::string(kUserPrefix) + name;
    // Flags 0 create the attribute or replace its value; the explicit size lets the value hold
    // zero bytes.
    return fsetxattr(fd, full.c_str(), value.data(), value.size(), 0) == 0 ? 0 : -errno;
}

}  // namespace platform
