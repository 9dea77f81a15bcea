// nxdict: builds the spell checker's main dictionary and its common list from a plain word list.
//
//   nxdict -o OUTPUT LIST
//
// LIST holds one word a line ("-" reads standard input). The main dictionary goes to OUTPUT;
// the common list, which holds the words the main dictionary cannot (words of one or two
// letters, words with capitals, as they are spelt), goes beside it under the name the checker
// looks for, so that the search that finds the main dictionary finds the common list too.
// Words with characters other than letters and the apostrophe cannot be held and are counted on
// standard error. Files that cannot be made end the program with 1 and leave no output file.
#include <cstdio>
#include <iostream>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "common/file_replace.h"
#include "engine/editing/spelling/spell_checker.h"
#include "engine/editing/spelling/spell_dictionary_builder.h"

using namespace ::engine;
using namespace ::common;
using namespace ::platform;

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

// Both files are written whole and made ready beside their targets before either is renamed
// over its target, so a failure never leaves half a dictionary, nor leaves the old files
// changed; the list goes into place first, so the main dictionary never stands without it.
bool WriteBoth(const std::string& main_name, const std::string& main_bytes,
               const std::string& list_name, const std::string& list_bytes) {
    FileReplacement main_file, list_file;
    return main_file.Open(main_name) == 0 && main_file.Write(main_bytes) == 0 &&
           list_file.Open(list_name) == 0 && list_file.Write(list_bytes) == 0 &&
           main_file.Seal() == 0 && list_file.Seal() == 0 && list_file.Commit() == 0 &&
           main_file.Commit() == 0;
}

// The common list's name beside `output`.
std::string CommonListBeside(const std::string& output) {
    const size_t slash = output.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : output.substr(0, slash + 1);
    return folder + kDefaultCommonListName;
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
    if (build.words == 0 && build.common_words == 0) {
        std::fprintf(stderr, "nxdict: %s holds no word the dictionary can hold\n",
                     list_name.c_str());
        return 1;
    }
    const std::string common = CommonListBeside(output);
    if (common == output) {
        std::fprintf(stderr, "nxdict: %s is the common list's name; name the dictionary otherwise\n",
                     output.c_str());
        return 1;
    }
    if (!WriteBoth(output, build.bytes, common, build.common_list)) {
        std::fprintf(stderr, "nxdict: cannot write %s and %s\n", output.c_str(), common.c_str());
        return 1;
    }
    // The main dictionary's count takes in its words of two letters, which it holds for the
    // suggestion search although the check finds them in the common list, and so counts them
    // twice: say so, or the counts add up to more than the list holds.
    std::fprintf(stderr, "nxdict: %d words written to %s", build.words, output.c_str());
    if (build.two_letter_words > 0)
        std::fprintf(stderr, " (%d of three letters or more, and %d of two letters kept for "
                             "suggestions, which the common list holds as well)",
                     build.words - build.two_letter_words, build.two_letter_words);
    std::fprintf(stderr, "; %d words of one or two letters or with capitals to the common list %s",
                 build.common_words, common.c_str());
    if (build.left_out > 0)
        std::fprintf(stderr, "; %d left out (characters other than letters and ', or too long; "
                             "the first: \"%s\")",
                     build.left_out, build.first_left_out.c_str());
    std::fprintf(stderr, "\n");
    return 0;
}
