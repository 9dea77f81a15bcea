// The file names of a "text/uri-list", as other X programs offer dropped files.
//
// The list is lines of URIs ended by CR LF (a lone LF is accepted); lines starting with "#"
// are comments. Only "file:" URIs of this machine count: "file:///path", "file:/path",
// "file://localhost/path" or "file://<this host>/path". The path is percent-decoded into the
// bytes of the file name, which is what the file system takes (no character set is assumed).
// A URI that names something else, another machine, or that does not decode cleanly (a broken
// escape, an encoded NUL, a relative path) is left out; so is a name longer than `max_length`
// bytes: a name is never cut.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace winsys {

// The local file names in the list's order.
std::vector<std::string> FilePathsFromUriList(std::string_view list, std::string_view host,
                                              size_t max_length);

}  // namespace winsys
