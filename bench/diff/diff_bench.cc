// The line difference of two 200,000-line files, against GNU diff on the same files in the
// same run:
//
//   changed_1pct/ours      the difference engine pairs the lines of a file with those of a copy
//                          in which 1% of the lines (2,000, spread at random) were rewritten:
//                          fingerprints of both buffers, common ends trimmed, Myers' search,
//                          every pairing checked against the text, the match table handed out.
//                          The files are open in two buffers already (not timed): an editor
//                          compares what it holds.
//   changed_1pct/diff      "diff --minimal" on the two files, run as a child process writing
//                          to /dev/null; its wall time from start to exit (reading the files
//                          and writing the script included). Counter child_cpu_ms: its user
//                          and system time.
//   shuffled/ours, shuffled/diff   the same for the file's first 20,000 lines against a copy
//                          holding them in a random order.
//
// Goal: ours at most 1.0x diff on both cases. A shuffled copy makes the edit distance D
// nearly N + M (only about 2 sqrt(N) lines of a random permutation can stay in order), where
// Myers' O((N + M) D) search does quadratic work; but few of its lines share a fingerprint, and
// ours then finds a longest common subsequence of the fingerprints from their matching pairs
// (myers_search.h), in time near linear. The case takes the file's first 20,000 lines: the
// peer, made to give a minimal script, still does quadratic work, for seconds a run.
//
// On changed_1pct both sides must pair the same number of lines: a minimal difference keeps a
// longest common subsequence, whose length is the same whichever one is found. The shuffled
// case is not checked so: ours searches on 16-bit fingerprints of the lines, minimal over them,
// and then removes each pairing whose texts differ, as the difference engine is specified, and
// among 20,000 lines with no order left some fingerprints agree by chance, so its search can
// follow such a pairing where a minimal one over the texts would not (668 lines paired where
// diff pairs 688). Ours gives its match table's pairs; the peer's are the original's lines less
// those its script deletes ("< " lines), read from one more run of it, untimed, with its script
// kept. A side that pairs
// another number fails instead of giving a time (bench_check.h).
//
// The buffers sit behind the API library in an editor of the benchmark's own that reads any
// line in constant time (line_index_buffers.h), so the time is the engine's. The files are
// generated in $TMPDIR (else /tmp) and deleted when the program ends. Compare wall times (the
// peer's work is not this process's processor time).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_check.h"
#include "bench/diff/line_index_buffers.h"
#include "bench/storage/bench_text.h"
#include "ext/nxvcs/difference/difference_engine.h"

namespace {

constexpr int32_t kLines = 200000;
constexpr int32_t kChangedLines = kLines / 100;
constexpr int32_t kShuffledLines = 20000;

// A line like source text: indented words and numbers from a small vocabulary, now and then
// a line that recurs all over a file (an empty line, a closing brace).
std::string SourceLine(std::mt19937& rng) {
    static const char* const kCommon[] = {"", "}", "    }", "        break;", "    return 0;"};
    static const char* const kWords[] = {
        "int",    "const",  "return", "if",    "else", "for",   "buffer", "line",
        "view",   "window", "cursor", "block", "file", "count", "size",   "text",
        "offset", "index",  "next",   "first", "last", "=",     "+",      "(",
        ")",      "{",      "->",     "::",    "<",    "value", "result", "options"};
    if (rng() % 20 == 0) return kCommon[rng() % std::size(kCommon)];
    std::string line(4 * (1 + rng() % 3), ' ');
    const int words = 3 + int(rng() % 8);
    for (int w = 0; w < words; ++w) {
        if (w) line += ' ';
        if (rng() % 5 == 0) {
            line += std::to_string(rng() % 100000);
        } else {
            line += kWords[rng() % std::size(kWords)];
        }
    }
    return line;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + '\n';
    return text;
}

// The original and its copy with 1% of the lines rewritten; the original's first lines and a
// shuffled copy of them; as texts and as files, which are deleted at exit.
struct DiffFiles {
    DiffFiles() {
        std::mt19937 rng(4242);
        std::vector<std::string> lines;
        for (int32_t i = 0; i < kLines; ++i) lines.push_back(SourceLine(rng));
        std::vector<std::string> changed = lines;
        for (int32_t i = 0; i < kChangedLines; ++i) {
            changed[rng() % changed.size()] = "    changed " + SourceLine(rng);
        }
        const std::vector<std::string> head(lines.begin(), lines.begin() + kShuffledLines);
        std::vector<std::string> shuffled = head;
        std::shuffle(shuffled.begin(), shuffled.end(), rng);
        original_text = Joined(lines);
        changed_text = Joined(changed);
        head_text = Joined(head);
        shuffled_text = Joined(shuffled);
        original = bench_text::WriteTempFile("diff_original", original_text);
        changed_copy = bench_text::WriteTempFile("diff_changed", changed_text);
        head_original = bench_text::WriteTempFile("diff_head", head_text);
        shuffled_copy = bench_text::WriteTempFile("diff_shuffled", shuffled_text);
    }
    ~DiffFiles() {
        for (const std::string* path : {&original, &changed_copy, &head_original, &shuffled_copy}) {
            unlink(path->c_str());
        }
    }
    std::string original_text, changed_text, head_text, shuffled_text;
    std::string original, changed_copy, head_original, shuffled_copy;
};

DiffFiles& Files() {
    static DiffFiles files;
    return files;
}

// Ours: the buffers made once, then one difference per iteration. Counter paired: the lines
// the match table pairs.
void DiffOurs(benchmark::State& state, bool shuffled) {
    DiffFiles& files = Files();
    bench_diff::LineIndexBuffers editor;
    const int32_t view_a = editor.AddView(shuffled ? files.head_text : files.original_text);
    const int32_t view_b = editor.AddView(shuffled ? files.shuffled_text : files.changed_text);
    nxvcs::DifferenceEngine engine;
    std::vector<int32_t> match;
    nxvcs::DifferenceRequest request;
    request.match_out = &match;
    for (auto _ : state) {
        if (engine.Run(view_a, view_b, 0, request) != 0) {
            state.SkipWithError("the difference failed");
            break;
        }
    }
    engine.FreeState();
    const int64_t paired = std::count_if(match.begin() + 1, match.end() - 1,
                                         [](int32_t partner) { return partner != 0; });
    if (!shuffled) bench_check::ExpectSameResult(state, "changed_1pct", std::to_string(paired));
    state.counters["paired"] = double(paired);
}

// Runs "diff --minimal" on the files as the timed runs do, its script into a file; the lines of
// `original` the script keeps (those it does not delete), or -1 when diff fails.
int64_t PeerPairedLines(const std::string& original, int32_t original_lines,
                        const std::string& copy, char* const* envp) {
    const std::string script = bench_text::TempPath("diff_script");
    const char* argv[] = {"diff", "--minimal", original.c_str(), copy.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, script.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    int status = 0;
    const bool ran =
        posix_spawnp(&pid, "diff", &actions, nullptr, const_cast<char**>(argv), envp) == 0 &&
        waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 1;
    posix_spawn_file_actions_destroy(&actions);
    int64_t deleted = 0;
    std::ifstream in(script);
    for (std::string line; std::getline(in, line);) deleted += line.starts_with("< ");
    unlink(script.c_str());
    return ran ? original_lines - deleted : -1;
}

// The peer: "diff --minimal" in a child process; wall time per run is the benchmark's time,
// the child's processor time a counter.
void DiffPeer(benchmark::State& state, bool shuffled) {
    DiffFiles& files = Files();
    const std::string& original = shuffled ? files.head_original : files.original;
    const std::string& copy = shuffled ? files.shuffled_copy : files.changed_copy;
    const char* argv[] = {"diff", "--minimal", original.c_str(), copy.c_str(), nullptr};
    std::string locale = "LC_ALL=C";
    char* envp[] = {locale.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    double child_seconds = 0;
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawnp(&pid, "diff", &actions, nullptr, const_cast<char**>(argv), envp) != 0) {
            state.SkipWithError("diff could not be started");
            break;
        }
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        // Exit status 1: the files differ, as they do.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 1) {
            state.SkipWithError("diff failed");
            break;
        }
        child_seconds += double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    posix_spawn_file_actions_destroy(&actions);
    const double iterations = double(std::max<int64_t>(int64_t(state.iterations()), 1));
    state.counters["child_cpu_ms"] = child_seconds / iterations * 1e3;
    // Read once per program: on the shuffled copy a run of diff takes seconds.
    static int64_t paired[2] = {0, 0};
    int64_t& mine = paired[shuffled ? 1 : 0];
    if (mine == 0) {
        mine = PeerPairedLines(original, shuffled ? kShuffledLines : kLines, copy, envp);
    }
    if (!shuffled) bench_check::ExpectSameResult(state, "changed_1pct", std::to_string(mine));
    state.counters["paired"] = double(mine);
}

// No fixed iteration count or time type is given, since each would add to the name: the peer,
// whose processor time this process does not see, stops once its wall time is well past the
// minimum.
BENCHMARK_CAPTURE(DiffOurs, changed_1pct, false)
    ->Name("changed_1pct/ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DiffPeer, changed_1pct, false)
    ->Name("changed_1pct/diff")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DiffOurs, shuffled, true)->Name("shuffled/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DiffPeer, shuffled, true)->Name("shuffled/diff")->Unit(benchmark::kMillisecond);

}  // namespace
