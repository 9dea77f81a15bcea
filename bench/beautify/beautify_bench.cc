// The beautifier against GNU indent on the same file in the same run: 200,000 lines of C (the
// test fixture's generated project: functions with nested blocks, switch statements, comments
// of every kind, macros and conditional blocks, strings holding braces), badly laid out.
//
// format_200k/ours: NXC_FORMAT from the file into a new file beside it (through a new file and
//   a rename), with its default options.
// format_200k/indent: "indent -kr -i3 -nut <file> -o <out>", run as a child process.
// The counter "lines" gives the lines of the input. After the runs each side's output is read
// back, untimed: it must hold the input's lines of code (within a tenth), else the case fails
// instead of giving a time; indent must also exit with 0.
// Goal: ours at most 1.0x indent.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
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
#include "common/tests/temp_dir.h"
#include "ext/beautify/beautify_exports.h"
#include "ext/beautify/tests/c_project.h"
#include "ext/dllglue/tests/stand_in_api_table.h"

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

// Whether `path` holds a formatted copy of the input: its lines of code (lines holding more
// than blanks and braces) as many as the input's, within a tenth, since a formatter joins and
// splits some lines. The check that a side did the work it was timed on rather than stopping
// early.
bool LooksFormatted(const Input& input, const std::string& path) {
    auto code_lines = [](const std::string& text) {
        int64_t count = 0;
        bool code = false;
        for (char c : text) {
            if (c == '\n') {
                count += code;
                code = false;
            } else if (c != ' ' && c != '\t' && c != '{' && c != '}') {
                code = true;
            }
        }
        return count;
    };
    const int64_t in = code_lines(TempDir::Read(input.file));
    const int64_t out = code_lines(TempDir::Read(path));
    return in > 0 && out > in * 9 / 10 && out < in * 11 / 10;
}

int RunIndent(const Input& input, const std::string& out) {
    std::vector<std::string> words = {"indent", "-kr", "-i3", "-nut", input.file, "-o", out};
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
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_FormatOurs(benchmark::State& state) {
    const Input& input = TheInput();
    std::string in = input.file, out = input.dir + "/ours.c";
    char options[] = "";
    for (auto _ : state) {
        if (NXC_FORMAT(in.data(), 0, out.data(), 0, 0, options, 0) != 0 ||
            std::string(NXCF_ISERROR()) != "") {
            state.SkipWithError("the format run failed");
            break;
        }
    }
    if (!LooksFormatted(input, out)) state.SkipWithError("the output is not the input formatted");
    state.counters["lines"] = input.lines;
}

void BM_FormatIndent(benchmark::State& state) {
    const Input& input = TheInput();
    const std::string out = input.dir + "/indent.c";
    for (auto _ : state) {
        if (RunIndent(input, out) != 0) {
            state.SkipWithError("indent could not be run or failed");
            break;
        }
    }
    if (!LooksFormatted(input, out)) state.SkipWithError("the output is not the input formatted");
    state.counters["lines"] = input.lines;
}

}  // namespace

BENCHMARK(BM_FormatOurs)->Name("format_200k/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatIndent)->Name("format_200k/indent")->Unit(benchmark::kMillisecond);
