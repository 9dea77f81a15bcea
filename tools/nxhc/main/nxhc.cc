// nxhc: compiles a help source (help_source.h) into a help file the editor's help viewer reads.
//
//   nxhc -o OUTPUT SOURCE
//
// A fault in the source is named as "SOURCE:LINE: message" and ends the program with 1,
// leaving no output file.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/file_replace.h"
#include "tools/nxhc/help_book_image.h"
#include "tools/nxhc/help_source.h"

using namespace ::common;
using namespace ::platform;

namespace {

int Usage() {
    std::fprintf(stderr, "Usage: nxhc -o OUTPUT SOURCE\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 || std::string(argv[1]) != "-o") return Usage();
    const std::string output = argv[2], source_name = argv[3];
    std::ifstream in(source_name, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "nxhc: cannot read %s\n", source_name.c_str());
        return 1;
    }
    std::stringstream source;
    source << in.rdbuf();
    nxhc::HelpBook book;
    std::string fault = nxhc::ReadHelpSource(source.str(), &book);
    std::vector<uint8_t> file;
    if (fault.empty()) fault = nxhc::LayOutHelpBook(book, &file);
    if (!fault.empty()) {
        std::fprintf(stderr, "%s:%s\n", source_name.c_str(), fault.c_str());
        return 1;
    }
    // The help file replaces the old one only once written whole: a failure leaves it as it was.
    const std::string_view bytes(reinterpret_cast<const char*>(file.data()), file.size());
    if (ReplaceFileContents(output, bytes) != 0) {
        std::fprintf(stderr, "nxhc: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
