// Version archives against RCS on the same versions in the same run: 1,000 versions of a
// 10,000-line file, each changing 1% of its lines (100 lines rewritten), checked in one after
// the other; then the oldest, the middle and the newest version checked out.
//
// checkin_1000/ours: the library's check-in of each version (delta against the server copy,
//   archive, server copy, lock file and work file each replaced through a new file and a
//   rename), the lock kept from one version to the next.
// checkin_1000/rcs: "rcs ci -q -f -l" of each version, run as a child process (the rcs program
//   itself, not the "ci" wrapper script that starts a shell and further programs around it).
// checkout_<which>/ours: the library's check-out of that version, without a lock, into a file.
// checkout_<which>/rcs: "rcs co -q -f -r1.<n>" of that version into the work file.
// The RCS cases add the counter "child_cpu_ms": the children's user and system time per
// iteration, to hold beside the wall time.
// Both write each version's work file first, which is part of the timed loop on both sides.
// The counter "archive_bytes" gives the size of the archive (ours: nxdelta file; RCS: ,v file).
// After the runs of a check-out, untimed, the file it wrote is read back: it must hold that
// version's text byte for byte, else the case fails instead of giving a time. After each
// check-in run, untimed, the first and the last version are checked out of the archive it made
// and compared the same way.
//
// Syncs. RCS syncs nothing: it writes its new ,v file and renames it over the old one, so a
// crash soon after a check-in can leave the new name on a file whose data never reached the
// disk. The library syncs every file it replaces before the rename (the archive, the server
// copy, the lock file, a work file it rewrites) and then the folder of the rename, which keeps a
// crash from losing or emptying a version that was reported checked in; a check-in writes each
// of the archive and the lock file once. The cases "<case>_unsynced/ours" (no peer beside them)
// run the same library with the syncs left out (a file layer that drops them), to show what the
// syncs cost on the machine at hand; "<case>/ours" is the figure that counts. The counters
// "file_syncs" and "folder_syncs" give the syncs of one check-in or check-out.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "api/nxapi.h"
#include "api/testing/stand_in_api_table.h"
#include "common/tests/temp_dir.h"
#include "engine/macro/core/environment.h"
#include "ext/nxvcs/versions/check_in_out.h"
#include "platform/os/os_save_files.h"
#include "platform/os/testing/os_save_files_testing.h"

using namespace ::engine;
using namespace ::common;
using namespace ::platform;

extern char** environ;

namespace {

constexpr int kLines = 10000;
constexpr int kVersions = 1000;
constexpr int kChangedLines = 100;

std::string g_root, g_work;  // the tree of the run in progress

const char* GetEnv(const char* name) {
    static std::string user = "bench";
    const std::string variable(name);
    if (variable == "KESTOUSERID") return user.c_str();
    if (variable == "KESTOSERVERDIR") return g_root.c_str();
    if (variable == "KESTOUSERDIR") return g_work.c_str();
    return nullptr;
}

int Execute(int, const char*, const char*) {
    return 6;  // every question is answered Yes
}

int BufMatch(const char*, int*, int, void*, int) {
    return -3022;  // no buffer shows a work file
}

// The environment the library reads: through the API library's table, or, where the program
// links the engine's own environment function, from the engine's environment.
void SetTreeEnvironment() {
    SetEnvValue(EngineEnvironment(), "KESTOUSERID", "bench");
    SetEnvValue(EngineEnvironment(), "KESTOSERVERDIR", g_root.c_str());
    SetEnvValue(EngineEnvironment(), "KESTOUSERDIR", g_work.c_str());
}

void InstallEditor() {
    static ApiFunction table[kApiTableSlots] = {};
    stand_in::PutApi(table, "NXGETENV", &GetEnv);
    stand_in::PutApi(table, "NXEXECUTE", &Execute);
    stand_in::PutApi(table, "NXBUFMATCH", &BufMatch);
    stand_in::PutMemoryCalls(table);
    NXAPI_INIT(table);
}

// The real file layer, counting syncs; with `drop_syncs` the syncs are left out.
class SyncCountingLayer final : public SaveFileLayer {
  public:
    explicit SyncCountingLayer(bool drop_syncs) : real_(SaveFiles()), drop_(drop_syncs) {
        before_ = InstallSaveFileLayer(this);
    }
    ~SyncCountingLayer() override { InstallSaveFileLayer(before_); }
    int64_t file_syncs = 0;
    int64_t folder_syncs = 0;

    int CreateNew(const char* path) override { return real_.CreateNew(path); }
    int OpenRead(const char* path) override { return real_.OpenRead(path); }
    int OpenOverwrite(const char* path) override { return real_.OpenOverwrite(path); }
    int64_t Read(int fd, void* buffer, int64_t count) override {
        return real_.Read(fd, buffer, count);
    }
    int64_t Write(int fd, const void* bytes, int64_t count) override {
        return real_.Write(fd, bytes, count);
    }
    int64_t CopyFrom(int out_fd, int in_fd, int64_t in_offset, int64_t count) override {
        return real_.CopyFrom(out_fd, in_fd, in_offset, count);
    }
    int Truncate(int fd, int64_t size) override { return real_.Truncate(fd, size); }
    int Sync(int fd) override {
        ++file_syncs;
        return drop_ ? 0 : real_.Sync(fd);
    }
    int Close(int fd) override { return real_.Close(fd); }
    int Rename(const char* from, const char* to) override { return real_.Rename(from, to); }
    int RenameNoReplace(const char* from, const char* to) override {
        return real_.RenameNoReplace(from, to);
    }
    int Link(const char* existing, const char* name) override { return real_.Link(existing, name); }
    int Unlink(const char* path) override { return real_.Unlink(path); }
    int MakeDirectory(const char* path) override { return real_.MakeDirectory(path); }
    int SyncDirectory(const char* path) override {
        ++folder_syncs;
        return drop_ ? 0 : real_.SyncDirectory(path);
    }
    int SetMode(int fd, uint32_t mode) override { return real_.SetMode(fd, mode); }
    int SetOwner(int fd, uint32_t uid, uint32_t gid) override {
        return real_.SetOwner(fd, uid, gid);
    }
    int SetModificationTime(int fd, int64_t mtime_ns) override {
        return real_.SetModificationTime(fd, mtime_ns);
    }
    int64_t FreeBytes(const char* path) override { return real_.FreeBytes(path); }

  private:
    SaveFileLayer& real_;
    SaveFileLayer* before_ = nullptr;
    bool drop_;
};

enum class Side { kOurs, kOursUnsynced, kRcs };

void ReportSyncs(benchmark::State& state, const SyncCountingLayer& layer, int64_t operations) {
    if (operations <= 0) return;
    state.counters["file_syncs"] = double(layer.file_syncs) / double(operations);
    state.counters["folder_syncs"] = double(layer.folder_syncs) / double(operations);
}

// The versions, made one after the other from the same seed on both sides.
class Versions {
  public:
    Versions() : rng_(1234) {
        lines_.reserve(kLines);
        for (int i = 0; i < kLines; ++i) lines_.push_back(Line(i));
    }
    std::string Text() const {
        std::string text;
        for (const std::string& line : lines_) text += line + "\n";
        return text;
    }
    void Next() {
        for (int k = 0; k < kChangedLines; ++k)
            lines_[rng_() % kLines] = Line(int(rng_() % 1000000));
    }

  private:
    std::string Line(int n) {
        return "    value_" + std::to_string(n) + " = compute(" + std::to_string(rng_() % 997) +
               ", x);";
    }
    std::mt19937 rng_;
    std::vector<std::string> lines_;
};

void WriteFile(const std::string& path, const std::string& text) {
    chmod(path.c_str(), 0644);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The user and system time of the children that Run waited for, in seconds.
double g_child_seconds = 0;

int Run(std::vector<std::string> words, const std::string& dir) {
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return -1;
    g_child_seconds += double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ReportChildTime(benchmark::State& state) {
    state.counters["child_cpu_ms"] =
        g_child_seconds / double(std::max<int64_t>(int64_t(state.iterations()), 1)) * 1e3;
}

struct Tree {
    std::string base;
    Tree() {
        char pattern[] = "/tmp/nxvcs-bench.XXXXXX";
        base = mkdtemp(pattern);
        g_root = base + "/server/";
        g_work = base + "/work/";
        std::filesystem::create_directories(g_root);
        std::filesystem::create_directories(g_work + "p");
        SetTreeEnvironment();
    }
    ~Tree() { std::filesystem::remove_all(base); }
};

// Checks every version in; the archive's size.
int64_t CheckInOurs(const std::string& work) {
    Versions versions;
    for (int v = 1; v <= kVersions; ++v) {
        WriteFile(work, versions.Text());
        const int flags = nxvcs::kCheckInNoQuestions | nxvcs::kCheckInKeepLocked;
        const int status = nxvcs::CheckIn(work, "", flags, "");
        if (status != 0) {
            fprintf(stderr, "check-in of version %d: %d\n", v, status);
            std::abort();
        }
        versions.Next();
    }
    return int64_t(std::filesystem::file_size(g_root + "p/nxdelta/a.c"));
}

int64_t CheckInRcs(const std::string& dir) {
    Versions versions;
    const std::string work = dir + "/a.c";
    for (int v = 1; v <= kVersions; ++v) {
        WriteFile(work, versions.Text());
        if (Run({"rcs", "ci", "-q", "-f", "-l", "-t-bench", "-mv", "a.c"}, dir) != 0) std::abort();
        versions.Next();
    }
    return int64_t(std::filesystem::file_size(dir + "/a.c,v"));
}

std::string VersionText(int version);

// The text of `version` as the archive just made gives it back.
std::string CheckedOutText(Side side, int version) {
    if (side == Side::kRcs) {
        if (Run({"rcs", "co", "-q", "-f", "-r1." + std::to_string(version), "a.c"},
                g_work + "p") != 0)
            return {};
        return TempDir::Read(g_work + "p/a.c");
    }
    const std::string out = g_work + "out";
    std::filesystem::create_directories(out);
    if (nxvcs::CheckOut(g_work + "p/a.c", "", nxvcs::kCheckOutNoLock, version, "", out, "") != 0)
        return {};
    return TempDir::Read(out + "/a.c");
}

void CheckInPair(benchmark::State& state, Side side) {
    InstallEditor();
    SyncCountingLayer layer(side == Side::kOursUnsynced);
    int64_t size = 0;
    int64_t check_ins = 0;
    bool archive_right = true;
    g_child_seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            Tree tree;
            state.ResumeTiming();
            size = side == Side::kRcs ? CheckInRcs(g_work + "p") : CheckInOurs(g_work + "p/a.c");
            check_ins += kVersions;
            state.PauseTiming();
            // The check-outs that verify are neither timed nor counted.
            const double timed_child_seconds = g_child_seconds;
            const int64_t file_syncs = layer.file_syncs, folder_syncs = layer.folder_syncs;
            for (int version : {1, kVersions})
                archive_right = archive_right && CheckedOutText(side, version) == VersionText(version);
            g_child_seconds = timed_child_seconds;
            layer.file_syncs = file_syncs;
            layer.folder_syncs = folder_syncs;
        }  // the tree goes while the clock stands
        state.ResumeTiming();
    }
    if (!archive_right) state.SkipWithError("a version checked out of the archive is not its text");
    state.counters["archive_bytes"] = double(size);
    if (side == Side::kRcs) ReportChildTime(state);
    if (side != Side::kRcs) ReportSyncs(state, layer, check_ins);
}

// A checked-in history kept for the check-outs of one side.
struct History {
    Tree tree;
    explicit History(bool ours) {
        InstallEditor();
        if (ours)
            CheckInOurs(g_work + "p/a.c");
        else
            CheckInRcs(g_work + "p");
    }
};

int VersionOf(int which) {
    return which == 0 ? 1 : which == 1 ? kVersions / 2 : kVersions;
}

// The text of version `version` (1 is the first checked in).
std::string VersionText(int version) {
    Versions versions;
    for (int v = 1; v < version; ++v) versions.Next();
    return versions.Text();
}

void CheckOutPair(benchmark::State& state, Side side, int which) {
    // Made once per side; their trees go when the program ends.
    static std::unique_ptr<History> ours_history, rcs_history;
    const bool ours = side != Side::kRcs;
    std::unique_ptr<History>& history = ours ? ours_history : rcs_history;
    if (history == nullptr) history = std::make_unique<History>(ours);
    SyncCountingLayer layer(side == Side::kOursUnsynced);
    int64_t check_outs = 0;
    g_root = history->tree.base + "/server/";
    g_work = history->tree.base + "/work/";
    SetTreeEnvironment();
    const int version = VersionOf(which);
    const std::string out = history->tree.base + "/out";
    g_child_seconds = 0;
    for (auto _ : state) {
        if (ours) {
            if (nxvcs::CheckOut(g_work + "p/a.c", "", nxvcs::kCheckOutNoLock, version, "", out,
                                "") != 0)
                std::abort();
        } else if (Run({"rcs", "co", "-q", "-f", "-r1." + std::to_string(version), "a.c"},
                       g_work + "p") != 0) {
            std::abort();
        }
        ++check_outs;
    }
    // Ours writes the file of that name into the output folder; co into its work folder.
    if (TempDir::Read(ours ? out + "/a.c" : g_work + "p/a.c") != VersionText(version)) {
        state.SkipWithError("the file checked out is not the version's text");
    }
    if (ours) ReportSyncs(state, layer, check_outs);
    if (!ours) ReportChildTime(state);
}

void BM_CheckInOurs(benchmark::State& state) {
    CheckInPair(state, Side::kOurs);
}
void BM_CheckInOursUnsynced(benchmark::State& state) {
    CheckInPair(state, Side::kOursUnsynced);
}
void BM_CheckInRcs(benchmark::State& state) {
    CheckInPair(state, Side::kRcs);
}
// `which`: 0 the oldest version, 1 the middle one, 2 the newest.
void BM_CheckOutOurs(benchmark::State& state, int which) {
    CheckOutPair(state, Side::kOurs, which);
}
void BM_CheckOutOursUnsynced(benchmark::State& state, int which) {
    CheckOutPair(state, Side::kOursUnsynced, which);
}
void BM_CheckOutRcs(benchmark::State& state, int which) {
    CheckOutPair(state, Side::kRcs, which);
}

}  // namespace

// No fixed iteration count or argument is given, since each would add to the name: a check-in
// of 1,000 versions takes seconds, so the benchmark stops after one iteration, and the version
// checked out is bound to each case by its capture.
BENCHMARK(BM_CheckInOurs)->Name("checkin_1000/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckInOursUnsynced)
    ->Name("checkin_1000_unsynced/ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckInRcs)->Name("checkin_1000/rcs")->Unit(benchmark::kMillisecond);
#define NX_CHECKOUT_CASE(which, number)                       \
    BENCHMARK_CAPTURE(BM_CheckOutOurs, which, number)         \
        ->Name("checkout_" #which "/ours")                    \
        ->Unit(benchmark::kMillisecond);                      \
    BENCHMARK_CAPTURE(BM_CheckOutOursUnsynced, which, number) \
        ->Name("checkout_" #which "_unsynced/ours")           \
        ->Unit(benchmark::kMillisecond);                      \
    BENCHMARK_CAPTURE(BM_CheckOutRcs, which, number)          \
        ->Name("checkout_" #which "/rcs")                     \
        ->Unit(benchmark::kMillisecond);
NX_CHECKOUT_CASE(oldest, 0)
NX_CHECKOUT_CASE(middle, 1)
NX_CHECKOUT_CASE(newest, 2)
