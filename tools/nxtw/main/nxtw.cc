// nxtw: assembles a p-code listing into a compiled module.
//
//   nxtw [-q] [-w] [-o OUTPUT] FILE
//
// The engine starts "nxtw -q -w <source>" when a macro source is newer than its module. FILE is
// assembled when it is a listing (its first statement is "listing 1", see the assembler's
// header); the module is written next to it, named as the engine looks for it: FILE with "x"
// appended to its extension ("m.e" gives "m.ex"), or FILE plus ".ex" when it has none. -o
// names another output. -q suppresses the summary line; -w (write the module) is what nxtw
// always does and is accepted for the engine's command line. A file that is not a listing
// (such as Reze-R source, which only the outside compiler understands) is refused.
//
// Exit status: 0 written, 1 an error in the listing (reported as FILE:LINE: message), 2 a
// usage, read or write error, 3 not a listing.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/file_replace.h"
#include "tools/nxtw/assembler.h"

using namespace ::common;
using namespace ::platform;

namespace {

bool ReadFile(const char* path, std::string* out) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out->append(buffer, n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

// Writes through a temporary file in the same directory, then renames it over the target, so
// a failure never leaves a half-written module where the engine would load it.
bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return ReplaceFileContents(path, text) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    bool quiet = false;
    std::string output;
    const char* file = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-q")
            quiet = true;
        else if (a == "-w")
            continue;
        else if (a == "-o" && i + 1 < argc)
            output = argv[++i];
        else if (!a.empty() && a[0] == '-') {
            std::fprintf(stderr, "nxtw: unknown option %s\n", a.c_str());
            return 2;
        } else if (!file)
            file = argv[i];
        else {
            std::fprintf(stderr, "nxtw: one file at a time\n");
            return 2;
        }
    }
    if (!file) {
        std::fprintf(stderr, "usage: nxtw [-q] [-w] [-o OUTPUT] FILE\n");
        return 2;
    }
    std::string text;
    if (!ReadFile(file, &text)) {
        std::fprintf(stderr, "nxtw: cannot read %s: %s\n", file, std::strerror(errno));
        return 2;
    }
    if (!LooksLikeListing(text)) {
        std::fprintf(stderr, "nxtw: %s is not a p-code listing (it must begin with 'listing 1')\n",
                     file);
        return 3;
    }
    Assembly assembly;
    AssemblyError error;
    if (!AssembleListing(text, &assembly, &error)) {
        std::fprintf(stderr, "%s:%d: %s\n", file, error.line, error.message.c_str());
        return 1;
    }
    if (output.empty()) output = CompiledModulePath(file);
    if (!WriteFileAtomically(output, assembly.file)) {
        std::fprintf(stderr, "nxtw: cannot write %s: %s\n", output.c_str(), std::strerror(errno));
        return 2;
    }
    if (!quiet)
        std::printf("nxtw: %s -> %s (%zu bytes)\n", file, output.c_str(), assembly.file.size());
    return 0;
}
