// The beautifier against GNU indent on the same file in the same run: 200,000 lines of C (the
// test fixture's generated project: functions with nested blocks, switch statements, comments
// of every kind, macros and conditional blocks, strings holding braces), badly laid out. Both
// sides get the same layout rules as near as the two allow: K&R braces on the line of their
// statement, else cuddled to the "}", case labels in the switch's column, 3 columns per level,
// continuation lines 4 further, no tabs, and long lines left whole (ours never breaks a line).
//
// format_200k/ours: NXC_FORMAT with "+ce +ci 4" from the file into a new file beside it
//   (through a new file and a rename).
// format_200k/indent: "indent -kr -i3 -nut -ci4 -l1000 <file> -o <out>", run as a child
//   process; the time is its wall time from start to exit. Counter child_cpu_ms: the child's
//   user and system time per run, to hold against ours' processor time when other work shares
//   the core.
// The counter "lines" gives the lines of the input. After the runs each side's output is read
// back, untimed: its tokens outside comments (whitespace aside, each directive line still a line
// of its own) must be the input's, in order, else the case fails instead of giving a time;
// indent must also exit with 0.
// Goal: ours at most 0.5x indent.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "api/nxapi.h"
#include "api/testing/stand_in_api_table.h"
#include "common/tests/temp_dir.h"
#include "ext/beautify/beautify_exports.h"
#include "ext/beautify/tests/c_project.h"
#include "ext/beautify/tests/source_tokens.h"

using namespace ::common;
using namespace ::platform;

extern char** environ;

namespace {

constexpr int kLines = 200000;

// The input file and both sides' outputs, in a private folder under $TMPDIR (else /tmp) that
// goes, with everything in it, when the program ends.
struct Input {
    TempDir folder{"nx_bench_beautify."};
    std::string dir = folder.path();
    std::string file = dir + "/big.c";
    int lines = 0;

    Input() {
        std::ofstream out(file, std::ios::binary);
        beautify_test::CProjectWriter writer(42);
        while (lines < kLines) {
            const std::string text = writer.File(40);
            lines += int(std::count(text.begin(), text.end(), '\n'));
            out << text;
        }
        static ApiFunction table[kApiTableSlots] = {};
        stand_in::PutMemoryCalls(table);
        NXAPI_INIT(table);
    }
};

const Input& TheInput() {
    static const Input input;
    return input;
}

// Whether `path` holds the input formatted: the same tokens outside comments in the same
// order, directive lines kept whole. The check that a side did the work it was timed on, and
// changed nothing but layout.
bool KeepsTheTokens(const Input& input, const std::string& path) {
    static const std::vector<std::string> kInputTokens =
        beautify_test::SourceTokens(TempDir::Read(input.file));
    return !kInputTokens.empty() && beautify_test::SourceTokens(TempDir::Read(path)) == kInputTokens;
}

// The layout rules both sides get.
constexpr char kOurOptions[] = "+ce +ci 4";
const char* const kIndentWords[] = {"indent", "-kr", "-i3", "-nut", "-ci4", "-l1000"};

// Runs indent once; its exit code (-1 when it could not run) and its processor time added to
// `*child_seconds`.
int RunIndent(const Input& input, const std::string& out, double* child_seconds) {
    std::vector<std::string> words(std::begin(kIndentWords), std::end(kIndentWords));
    for (const char* word : {input.file.c_str(), "-o", out.c_str()}) words.emplace_back(word);
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    *child_seconds += double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_FormatOurs(benchmark::State& state) {
    const Input& input = TheInput();
    std::string in = input.file, out = input.dir + "/ours.c";
    std::string options = kOurOptions;
    for (auto _ : state) {
        if (NXC_FORMAT(in.data(), 0, out.data(), 0, 0, options.data(), 0) != 0 ||
            std::string(NXCF_ISERROR()) != "") {
            state.SkipWithError("the format run failed");
            break;
        }
    }
    if (!KeepsTheTokens(input, out)) state.SkipWithError("the output's tokens are not the input's");
    state.counters["lines"] = input.lines;
}

void BM_FormatIndent(benchmark::State& state) {
    const Input& input = TheInput();
    const std::string out = input.dir + "/indent.c";
    double child_seconds = 0;
    for (auto _ : state) {
        if (RunIndent(input, out, &child_seconds) != 0) {
            state.SkipWithError("indent could not be run or failed");
            break;
        }
    }
    if (!KeepsTheTokens(input, out)) state.SkipWithError("the output's tokens are not the input's");
    state.counters["lines"] = input.lines;
    state.counters["child_cpu_ms"] =
        child_seconds / double(std::max<int64_t>(int64_t(state.iterations()), 1)) * 1e3;
}

}  // namespace

BENCHMARK(BM_FormatOurs)->Name("format_200k/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatIndent)->Name("format_200k/indent")->Unit(benchmark::kMillisecond);
