// The program started without a window system (NORVEX_HEADLESS=1) runs a start macro that
// prints to a file: the print is refused with a clear message on the standard error, the
// program ends normally, and nothing is left in the target's folder.
#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "common/tests/temp_dir.h"
#include "tests/program_launch.h"

using namespace ::common;
using namespace ::platform;

namespace {

// Edits the file named on the command line and prints it to TARGET.
constexpr char kPrintListing[] = R"(listing 1
entry defmain main
proc main params 1
body
    push_var 0
    edit
    push_str "TARGET"
    push_str "R"
    printer_setup 2
    drop
    push_str "report"
    push_str ""
    push_str ""
    push_str ""
    push_str ""
    push_str ""
    print 6
    push_short 0
    return
endproc
)";

std::vector<std::string> FilesIn(const std::string& directory) {
    std::vector<std::string> names;
    DIR* d = opendir(directory.c_str());
    if (d == nullptr) return names;
    while (const dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(d);
    return names;
}

std::string Quoted(const std::string& word) {
    return "'" + word + "'";
}

TEST(PrintingWithoutDisplay, IsRefusedClearlyWithoutACrashOrAStrayFile) {
    TempDir dir;
    const std::string out = dir.File("out");
    ASSERT_EQ(mkdir(out.c_str(), 0700), 0);
    const std::string pdf = out + "/report.pdf";
    std::string listing = kPrintListing;
    listing.replace(listing.find("TARGET"), 6, pdf + ",not used");
    const std::string start = WriteStartModule(dir, listing.c_str());
    ASSERT_FALSE(start.empty());
    const std::string text = dir.File("report.txt");
    std::ofstream(text) << "a line to print\n";

    const std::string command =
        "NORVEX_HEADLESS=1 NORVEX= NORVEXMISC= NORVEXCONFIG=" + Quoted(dir.path()) +
        " XDG_RUNTIME_DIR=" + Quoted(dir.path()) + " " + Quoted(std::string(NX_TOOLS_DIR) + "/nx") +
        " -q +new -x " + Quoted(start) + " " + Quoted(text) + " 2>&1";
    FILE* p = popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string output;
    char chunk[512];
    for (size_t n; (n = fread(chunk, 1, sizeof chunk, p)) > 0;) output.append(chunk, n);
    const int status = pclose(p);

    ASSERT_TRUE(WIFEXITED(status)) << "nx did not end by itself (signal "
                                   << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << ")\n"
                                   << output;
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    EXPECT_NE(output.find("Unable to start printer: printing needs the window system"),
              std::string::npos)
        << output;
    EXPECT_TRUE(FilesIn(out).empty()) << FilesIn(out).front();
}

}  // namespace
