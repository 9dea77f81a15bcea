// The beautifier against GNU indent on the same file in the same run: 200,000 lines of C (the
// test fixture's generated project: functions with nested blocks, switch statements, comments
// of every kind, macros and conditional blocks, strings holding braces), badly laid out.
//
// format_200k/ours: NXC_FORMAT from the file into a new file beside it (through a new file and
//   a rename), with its default options.
// format_200k/indent: "indent -kr -i3 -nut <file> -o <out>", run as a child process.
// The counter "lines" gives the lines of the input.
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
#include "ext/beautify/beautify_exports.h"
#include "ext/beautify/tests/c_project.h"
#include "ext/dllglue/tests/stand_in_api_table.h"

extern char** environ;

namespace {

constexpr int kLines = 200000;

struct Input {
    std::string dir;
    std::string file;
    int lines = 0;
};

const Input& TheInput() {
    static const Input input = [] {
        Input made;
        char pattern[] = "/tmp/beautify_bench_XXXXXX";
        made.dir = mkdtemp(pattern);
        made.file = made.dir + "/big.c";
        std::ofstream out(made.file, std::ios::binary);
        beautify_test::CProjectWriter writer(42);
        while (made.lines < kLines) {
            const std::string text = writer.File(40);
            made.lines += int(std::count(text.begin(), text.end(), '\n'));
            out << text;
        }
        static ApiFunction table[kApiTableSlots] = {};
        stand_in::PutMemoryCalls(table);
        NXAPI_INIT(table);
        return made;
    }();
    return input;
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
    state.counters["lines"] = input.lines;
}

void BM_FormatIndent(benchmark::State& state) {
    const Input& input = TheInput();
    const std::string out = input.dir + "/indent.c";
    for (auto _ : state) {
        if (RunIndent(input, out) < 0) {
            state.SkipWithError("indent could not be run");
            break;
        }
    }
    state.counters["lines"] = input.lines;
}

}  // namespace

BENCHMARK(BM_FormatOurs)->Name("format_200k/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatIndent)->Name("format_200k/indent")->Unit(benchmark::kMillisecond);
