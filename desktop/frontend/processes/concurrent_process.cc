/*
 * Runs one shell at a time under a host program and ties it to a text buffer: output is inserted
 * at the output position, and lines typed there go to its input. Output arrives through a watch on
 * the pipe or through the timer's poll, while the poll also sends input and looks for the end on
 * the control socket. Both routes share a guard flag, so neither starts within the other. The end
 * is noted first and carried out by EndConcurrentProcess, which drains the pipe before it closes
 * anything.
 */
#include "desktop/frontend/processes/concurrent_process.h"

#include <poll.h>

#include <cerrno>
#include <string>
#include <vector>

#include "common/error_codes.h"
#include "common/file_errors.h"
#include "desktop/frontend/files/path_pieces.h"
#include "desktop/frontend/processes/child_environment.h"
#include "desktop/frontend/processes/process_output.h"
#include "desktop/frontend/processes/program_search.h"
#include "desktop/frontend/windows/message_box_api.h"
#include "desktop/frontend/windows/window_timer.h"
#include "engine/editing/macro_services.h"
#include "engine/editing/position_updates.h"
#include "engine/editing/record_rings.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/user_interface.h"
#include "engine/editing/window_call.h"
#include "platform/os/os_child.h"
#include "platform/os/os_file.h"
#include "platform/os/os_process.h"
#include "platform/os/process_host_protocol.h"
#include "winsys/base/constants.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

constexpr const char* kTimerClass = "nx_process_timer";
constexpr const char* kHostProgram = "prochost";
constexpr int kHostReadyTimeoutMs = 15000;  // the host's report after its start
constexpr int kEndDrainLimitMs = 2000;      // output still to read once the end is known
constexpr int kInputWriteLimitMs = 1000;    // a typed line the shell does not take in time
constexpr int kHostExitWaitMs = 1000;
constexpr int kExplicitPollDelayMs = 200;
constexpr int32_t kCommandCapacity = 1024;

ConcurrentProcess g_process;

winsys::MResult ProcessTimerWindowProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                       winsys::MParam mp2) {
    if (msg == winsys::WM_CREATE) return 0;
    if (msg == winsys::WM_TIMER) {
        // While a box or a macro of a timer runs its own loop, the poll waits: it would insert
        // output under the running macro.
        if (uint32_t(mp1) == kProcessTimerId && ModalNestingCount() == 0) {
            PollConcurrentProcessOnTimer();
        }
        return 0;
    }
    return winsys::DefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

winsys::Hwnd ProcessTimerWindow() {
    ConcurrentProcess& st = g_process;
    // The stored handle may name a window that no longer exists; it is then forgotten and a new
    // window is made.
    if (st.timerWindow != 0 && winsys::IsWindow(st.timerWindow)) return st.timerWindow;
    st.timerWindow = 0;
    if (!winsys::IsInitialized()) return 0;
    winsys::RegisterClass(kTimerClass, ProcessTimerWindowProc, 0, 0);
    // Has no size and is never made visible; it is there to receive the timer's messages.
    st.timerWindow = winsys::CreateWindow(winsys::kDesktop, kTimerClass, "", 0, 0, 0, 0, 0, 0,
                                          winsys::HWND_TOP, 0, nullptr);
    return st.timerWindow;
}

namespace {

// Output is read as soon as the pipe holds some: the message loop's waits watch the pipe and
// run this from inside the wait. The watch ends when only the pipe's end is left (the end step
// drains what remains). Nothing is read before the output position exists or while a poll runs;
// the pipe stays ready, so the bytes come at the next wait.
void OnOutputReady(int fd, short revents) {
    ConcurrentProcess& st = g_process;
    // A report for a descriptor other than the current pipe belongs to an earlier run and is
    // ignored.
    if (fd != st.outputRead) return;
    // A hangup is reported again at each wait, so keeping the watch would have the message loop
    // wake without pause.
    if (!(revents & POLLIN)) {
        winsys::UnwatchFd(fd);
        return;
    }
    if (!st.running || st.outputPosition == nullptr || st.pollGuard) return;
    st.pollGuard = true;
    ReadProcessOutput();
    st.pollGuard = false;
}

void WatchOutput(ConcurrentProcess& st) {
    if (winsys::IsInitialized()) winsys::WatchFd(st.outputRead, POLLIN, OnOutputReady);
}

void UnwatchOutput(ConcurrentProcess& st) {
    if (st.outputRead >= 0 && winsys::IsInitialized()) winsys::UnwatchFd(st.outputRead);
}

void CloseAll(ConcurrentProcess& st) {
    // The watch has to go before the close: the system may give the same descriptor number to
    // another file, which would then be watched in its place.
    UnwatchOutput(st);
    OsCloseFd(st.inputWrite);
    OsCloseFd(st.outputRead);
    OsCloseFd(st.control);
    st.inputWrite = st.outputRead = st.control = -1;
    g_process.controlBytes.clear();
}

// The host ends by itself once its descriptors close; it is reaped now or later.
void ReleaseHost(ConcurrentProcess& st, bool kill_it) {
    // The number is -1 once the host has been released, so a second call does nothing.
    if (st.host <= 0) return;
    if (kill_it) OsTerminateProcess(st.host);
    int code = 0;
    if (OsWaitChild(st.host, kHostExitWaitMs, &code) != 1) OsAbandonChild(st.host);
    st.host = -1;
}

void FailStart(ConcurrentProcess& st, int fds_to_close[], int count) {
    // Takes the descriptors not yet stored in the state; those already there are closed by
    // CloseAll. A caller with none of its own passes null and 0.
    for (int i = 0; i < count; ++i) OsCloseFd(fds_to_close[i]);
    CloseAll(st);
    SetProcessTimer(false);
}

// Waits for the host's first report: 0 when the shell runs, else an error code.
int AwaitHostReady(ConcurrentProcess& st) {
    const int ready = OsWaitReadable(st.control, kHostReadyTimeoutMs);
    if (ready == 0) return kErrProcessInitTimeOut;
    char byte = 0;
    // Reads a single byte, so anything the host reports after it stays in the socket for
    // HasProcessExited.
    if (ready < 0 || OsRead(st.control, &byte, 1) != 1) return kErrSystemCallFailed;
    return byte == kReadyByte ? 0 : kErrSystemCallFailed;
}

// Writes the whole line, waiting (bounded) while the pipe is full.
void WriteInput(int fd, const std::string& text) {
    size_t done = 0;
    int waited = 0;
    // Only waits count against the limit, 50 for each full pipe: at most 21 of them, about a
    // second in all. What is left of the line after that is not sent.
    while (done < text.size() && waited <= kInputWriteLimitMs) {
        const int64_t n = OsWriteNoSigPipe(fd, text.data() + done, int64_t(text.size() - done));
        if (n > 0) {
            done += size_t(n);
        } else if (n == -EAGAIN) {
            OsWaitWritable(fd, 50);
            waited += 50;
        } else {
            return;  // the host is gone: the next poll notices the end
        }
    }
}

// Output that arrives after a typed line starts on the next line.
void InsertOutputChunk(ConcurrentProcess& st, const char* bytes, int32_t count) {
    // The flag is cleared with the first chunk, so one typed line causes one line break however
    // many chunks follow.
    if (st.inputSent) {
        StartNextOutputLine();
        st.inputSent = false;
    }
    InsertProcessOutput(bytes, count);
}

// Reads the output pipe to its end (the host closed it before reporting the end).
void DrainOutput(ConcurrentProcess& st) {
    int spent = 0;
    // The limit is needed because a program the shell left behind can hold the pipe open, and its
    // end would then never come. Reading data costs nothing; each empty wait adds 50, up to about
    // two seconds.
    while (st.outputRead >= 0 && spent <= kEndDrainLimitMs) {
        const int64_t n = OsRead(st.outputRead, st.readBuffer, sizeof st.readBuffer);
        if (n > 0) {
            InsertOutputChunk(st, st.readBuffer, int32_t(n));
        } else if (n == -EAGAIN) {
            OsWaitReadable(st.outputRead, 50);
            spent += 50;
        } else {
            return;  // the end, or a failure (OsRead makes an interrupted read again)
        }
    }
}

}  // namespace

ConcurrentProcess& ProcessState() {
    return g_process;
}

int SetProcessTimer(bool on) {
    ConcurrentProcess& st = g_process;
    if (!on) {
        // Stopping is harmless when no timer runs: only the flag is cleared, and the result is 0.
        if (st.timerOn && winsys::IsWindow(st.timerWindow))
            StopWindowTimer(st.timerWindow, kProcessTimerId);
        st.timerOn = false;
        return 0;
    }
    const winsys::Hwnd window = ProcessTimerWindow();
    if (window == 0) return 1;
    st.timerOn = StartWindowTimer(window, kProcessTimerId, kProcessTimerPeriodMs) != 0;
    return st.timerOn ? 0 : 1;
}

bool ProcessTimerRunning() {
    return g_process.timerOn && winsys::IsWindow(g_process.timerWindow);
}

int StartConcurrentProcess(const lstr* command) {
    ConcurrentProcess& st = g_process;
    if (st.running) return kErrProcessAlreadyRunning;
    st.inputSent = false;
    LstrBuf<kCommandCapacity> rest;
    // Works on a copy, because taking words off the front uses up the text.
    CopyLstr(rest.get(), command, rest.capacity());
    LstrBuf<kCommandCapacity> shell_name;
    StripLstr(rest.get(), 'B', ' ', false);
    if (rest.len == 0) {
        GetComspec(shell_name.get());
    } else {
        TakeFirstWord(rest.get(), shell_name.get(), shell_name.capacity());
    }
    // Started before there is a process to clean up; each failure from here on has to switch it
    // off again.
    if (SetProcessTimer(true) != 0) return kErrUnableToCreateProcessTimer;

    LstrBuf<kCommandCapacity> host;
    LstrBuf<8> host_name;
    host_name.assign(kHostProgram);
    int macro_flag = 0;
    int shell_flag = 0;
    if (SearchProgramEnvPath("NORVEXBIN", host.get(), host_name.get(), false, host.capacity(),
                             &macro_flag, &shell_flag, false) != 0) {
        SetProcessTimer(false);
        return kErrProcessHostNotFound;
    }
    LstrBuf<kCommandCapacity> shell;
    const int found = SearchProgramPath(shell.get(), shell_name.get(), false, shell.capacity(),
                                        &macro_flag, &shell_flag, false);
    if (found != 0) {
        SetProcessTimer(false);
        return found;
    }

    int input[2] = {-1, -1};
    int output[2] = {-1, -1};
    int control[2] = {-1, -1};
    // The chain stops at the first failure, and pairs not reached keep their -1, so all six can be
    // handed over for closing.
    if (OsCreatePipe(input) != 0 || OsCreatePipe(output) != 0 || OsCreateSocketPair(control) != 0) {
        int fds[] = {input[0], input[1], output[0], output[1], control[0], control[1]};
        FailStart(st, fds, 6);
        return kErrSystemCallFailed;
    }
    st.inputWrite = input[1];
    st.outputRead = output[0];
    st.control = control[0];

    // The host gets the shell's full path as its first argument and the shell's own arguments
    // after it: "sh -x job" becomes host, path of sh, "-x", "job".
    std::vector<std::string> words = {std::string(host.view()), std::string(shell.view())};
    LstrWork word;
    while (rest.len > 0) {
        TakeFirstWord(rest.get(), word.get(), word.capacity());
        words.emplace_back(word.view());
    }
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_storage;
    std::vector<char*> env = ChildEnvironment(&env_storage);
    OsChildStart start;
    start.program = argv[0];
    start.argv = argv.data();
    start.envp = env.empty() ? nullptr : env.data();
    start.fds[kHostInputFd] = input[0];
    start.fds[kHostOutputFd] = output[1];
    // Error output shares the output pipe, so both reach the buffer as one stream.
    start.fds[2] = output[1];
    start.fds[kHostControlFd] = control[1];
    start.mapped = 4;
    start.new_session = true;
    const pid_t pid = OsStartChild(start);
    int child_ends[] = {input[0], output[1], control[1]};
    // The child has its own copies. If these stayed open here, the output pipe and the control
    // socket would never report their end.
    for (int fd : child_ends) OsCloseFd(fd);
    if (pid < 0) {
        FailStart(st, nullptr, 0);
        return MapErrno(-pid, kErrSystemCallFailed);
    }
    st.host = pid;
    const int ready = AwaitHostReady(st);
    if (ready != 0) {
        // The descriptors are closed before the host is terminated and reaped, since this also
        // takes back the timer.
        FailStart(st, nullptr, 0);
        ReleaseHost(st, true);
        return ready;
    }
    // From here on reads happen inside the message loop and must return at once. HasProcessExited
    // also relies on it: its loop ends when the socket has no more to give.
    OsSetNonBlocking(st.outputRead, true);
    OsSetNonBlocking(st.control, true);
    OsSetNonBlocking(st.inputWrite, true);
    st.exited = false;
    st.exitCode = 0;
    // Set before the watch begins, as OnOutputReady ignores output while nothing is marked as
    // running.
    st.running = true;
    WatchOutput(st);
    return 0;
}

void ReadProcessOutput() {
    ConcurrentProcess& st = g_process;
    if (!st.running || st.outputRead < 0) return;
    const int64_t n = OsRead(st.outputRead, st.readBuffer, sizeof st.readBuffer);
    if (n <= 0) return;  // nothing waiting, or the end: the end step drains what is left
    InsertOutputChunk(st, st.readBuffer, int32_t(n));
}

void SendProcessInput() {
    ConcurrentProcess& st = g_process;
    // The end is looked for first, so a line typed after the shell has gone is not written to a
    // closed pipe.
    HasProcessExited();
    EndConcurrentProcess();
    if (!st.running) return;
    // The line sent at the last poll may have brought no output yet; the output position still
    // moves to a new line before more input is taken.
    if (st.inputSent) {
        StartNextOutputLine();
        st.inputSent = false;
        RefreshProcessBuffer(0x1031);
    }
    std::optional<std::string> line = TakeTypedInputLine();
    if (!line) return;
    *line += '\n';
    WriteInput(st.inputWrite, *line);
    st.inputSent = true;
}

void HasProcessExited() {
    ConcurrentProcess& st = g_process;
    if (!st.running || st.exited || st.control < 0) return;
    char bytes[16];
    for (;;) {
        const int64_t n = OsRead(st.control, bytes, sizeof bytes);
        if (n > 0) {
            g_process.controlBytes.append(bytes, size_t(n));
            continue;
        }
        // The -1 is provisional: if a complete report was read before the socket closed, its exit
        // code replaces it below.
        if (n == 0) {
            // The host went away without its report: the process has ended all the same.
            st.exited = true;
            st.exitCode = -1;
        }
        break;
    }
    std::string& got = g_process.controlBytes;
    const size_t end = got.find(kEndByte);
    // A report may arrive in pieces. With the end byte at index 2, two bytes more than the message
    // size must be there; until then the bytes are kept for the next call.
    if (end != std::string::npos && got.size() >= end + kEndMessageSize) {
        st.exitCode = DecodeExitCode(got.data() + end);
        st.exited = true;
    }
}

void EndConcurrentProcess() {
    ConcurrentProcess& st = g_process;
    if (!st.exited) return;
    SetProcessTimer(false);
    // The order matters: draining needs the open pipe, and the last text needs the output
    // position, which is freed after it.
    DrainOutput(st);
    CloseAll(st);
    ReleaseHost(st, false);
    static const char kExited[] = "Exited\r\n";
    // The count 8 is six letters and the two line-end characters, without the closing NUL.
    InsertOutputChunk(st, kExited, 8);
    FreeOutputPosition();
    st.running = false;
    st.exited = false;
    st.inputSent = false;
}

void PollConcurrentProcessOnTimer() {
    ConcurrentProcess& st = g_process;
    if (st.pollGuard) return;
    st.pollGuard = true;
    // Output is read before input is sent, so what the shell has already printed goes in ahead of
    // the next typed line. An end first seen by the last step is carried out by the next poll.
    ReadProcessOutput();
    SendProcessInput();
    HasProcessExited();
    st.pollGuard = false;
}

void PollConcurrentProcess() {
    if (g_process.pollGuard) return;
    // Gives the process time to print and keeps a macro that asks in a loop from spinning. The
    // guard is tested first, so a nested call returns without the delay.
    OsSleepMilliseconds(kExplicitPollDelayMs);
    PollConcurrentProcessOnTimer();
}

void SendProcessBreak() {
    ConcurrentProcess& st = g_process;
    if (!st.running || st.control < 0) return;
    const char byte = kBreakByte;
    OsWriteNoSigPipe(st.control, &byte, 1);  // a host that is gone is noticed by the next poll
}

bool IsProcessBuffer(const BufferRecord* buffer) {
    const PositionRecord* out = g_process.outputPosition;
    return out != nullptr && buffer != nullptr && out->buffer == buffer;
}

void FreeOutputPosition() {
    PositionRecord* out = g_process.outputPosition;
    if (out == nullptr) return;
    // Unlinked before it is freed, so the buffer keeps no pointer to a freed record. Afterwards
    // IsProcessBuffer is false for any buffer.
    UnlinkViewFromBuffer(out);
    FreePositionRecord(out);
    g_process.outputPosition = nullptr;
}

namespace {

PositionRecord* ViewOfWindow(int window_id) {
    WindowRecord* window = window_id == 0 ? CurrentWindow() : GetWindowRecord(window_id);
    return window ? TextView(window) : nullptr;
}

bool SameLine(const PositionRecord* a, const PositionRecord* b) {
    return a->block == b->block && a->line_offset == b->line_offset &&
           a->line_index == b->line_index;
}

}  // namespace

int NXCONCURPROCESSQRUNNING() {
    return g_process.running ? 1 : 0;
}

int NXCONCURPROCESSQREADRUNNING() {
    Ui().SetBreakPollCountdown(1);
    // With a break pending it answers at once, without the poll and its delay.
    if (Macros().CheckBreakKey() != 0) return NXCONCURPROCESSQRUNNING();
    PollConcurrentProcess();
    return NXCONCURPROCESSQRUNNING();
}

int NXCONCURPROCESSQCOL(int window_id) {
    const PositionRecord* view = ViewOfWindow(window_id);
    const PositionRecord* out = g_process.outputPosition;
    if (view == nullptr || !g_process.running || out == nullptr || !SameLine(view, out)) return 0;
    // Counts from 1, since 0 means that the view is not on the output line: column 0 gives 1.
    return out->column + 1;
}

int NXCONCURPROCESSISTHISBUFFER(int window_id) {
    const PositionRecord* view = ViewOfWindow(window_id);
    const PositionRecord* out = g_process.outputPosition;
    return view != nullptr && g_process.running && out != nullptr && view->buffer == out->buffer
               ? 1
               : 0;
}

}  // namespace desktop
