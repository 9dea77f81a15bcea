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

#include "tools/nxhc/help_book_image.h"
#include "tools/nxhc/help_source.h"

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
    const std::string partial = output + ".part";
    std::FILE* out = std::fopen(partial.c_str(), "wb");
    const bool written = out != nullptr &&
                         std::fwrite(file.data(), 1, file.size(), out) == file.size();
    if ((out == nullptr || std::fclose(out) != 0 || !written) ||
        std::rename(partial.c_str(), output.c_str()) != 0) {
        std::remove(partial.c_str());
        std::fprintf(stderr, "nxhc: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
