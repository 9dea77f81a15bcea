// nxdict: builds the spell checker's main dictionary from a plain word list.
//
//   nxdict -o OUTPUT LIST
//
// LIST holds one word a line ("-" reads standard input). Words are kept in lower case; words
// with characters other than a..z and the apostrophe, and one-letter words, cannot be held and
// are counted on standard error. A dictionary that cannot be made ends the program with 1 and
// leaves no output file.
#include <cstdio>
#include <iostream>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "engine/editing/spell_dictionary_builder.h"

namespace {

int Usage() {
    std::fprintf(stderr, "Usage: nxdict -o OUTPUT LIST   (LIST: one word a line; - reads stdin)\n");
    return 2;
}

bool ReadList(const std::string& name, std::string* list) {
    if (name == "-") {
        *list = std::string(std::istreambuf_iterator<char>(std::cin), {});
        return !std::cin.bad();
    }
    std::ifstream in(name, std::ios::binary);
    if (!in) return false;
    std::stringstream text;
    text << in.rdbuf();
    *list = text.str();
    return !in.bad();
}

// Written beside the target and renamed over it, so a failure never leaves half a dictionary.
bool WriteWhole(const std::string& output, const std::string& bytes) {
    const std::string partial = output + ".part";
    std::FILE* out = std::fopen(partial.c_str(), "wb");
    const bool written = out != nullptr &&
                         std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (out == nullptr || std::fclose(out) != 0 || !written ||
        std::rename(partial.c_str(), output.c_str()) != 0) {
        std::remove(partial.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 || std::string(argv[1]) != "-o") return Usage();
    const std::string output = argv[2], list_name = argv[3];
    std::string list;
    if (!ReadList(list_name, &list)) {
        std::fprintf(stderr, "nxdict: cannot read %s\n", list_name.c_str());
        return 1;
    }
    const SpellDictionaryBuild build = BuildSpellDictionary(list);
    if (!build.error.empty()) {
        std::fprintf(stderr, "nxdict: %s: %s\n", list_name.c_str(), build.error.c_str());
        return 1;
    }
    if (build.words == 0) {
        std::fprintf(stderr, "nxdict: %s holds no word the dictionary can hold\n",
                     list_name.c_str());
        return 1;
    }
    if (!WriteWhole(output, build.bytes)) {
        std::fprintf(stderr, "nxdict: cannot write %s\n", output.c_str());
        return 1;
    }
    std::fprintf(stderr, "nxdict: %d words written to %s", build.words, output.c_str());
    if (build.left_out > 0)
        std::fprintf(stderr, "; %d left out (letters other than a-z and ', or one letter; the "
                             "first: \"%s\")",
                     build.left_out, build.first_left_out.c_str());
    std::fprintf(stderr, "\n");
    return 0;
}
