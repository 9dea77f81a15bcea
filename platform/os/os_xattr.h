// Extended attributes of an open file. The editor's extended attributes are the file's Linux
// attributes in the "user." namespace; names here are given and returned without that prefix.
// Results are sizes (>= 0) or -errno; -ENOTSUP where the file system keeps no such attributes.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The names of the file's user attributes, in the order the file system lists them.
int OsListUserAttributes(int fd, std::vector<std::string>* names);

// The value of one attribute into `value` (replacing its contents).
int OsGetUserAttribute(int fd, const std::string& name, std::string* value);

int OsSetUserAttribute(int fd, const std::string& name, const std::string& value);

}  // namespace platform
