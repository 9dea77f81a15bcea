// The concurrent process: one long-running shell whose terminal is connected to an edit
// buffer, the process buffer. Output is inserted at the output position as it arrives, a line
// the user types after the output and ends with Enter is sent to the shell, and a break can be
// sent.
//
// How it runs (process_host_protocol.h): the editor makes the input pipe, the output pipe and
// a control socket pair, all close-on-exec, and starts `prochost <shell> [arguments]` with them
// as the child's descriptors 0, 1-2 and 3; its own descriptors 0-2 are never touched. The host
// runs the shell on a pseudo-terminal without echo and reports the shell's end on the control
// socket only after all output is in the output pipe, which it then closes; the editor reads the
// output pipe to its end before it inserts "Exited", so no byte is lost.
//
// Output is read when the output pipe is ready: the message loop's waits watch it. A 100-ms
// timer on a hidden window of class "nx_process_timer" drives the poll on the user-interface
// thread: send a typed line, look for the end, and read output the watch has not taken yet
// (macros that wait for the process poll the same way without a message loop). Every wait is
// bounded: the start waits at most 15 s for the host to report, the end drain at most 2 s.
//
// States: idle (not running, no output position) -> running (StartConcurrentProcess succeeded;
// the caller makes the output position) -> exited (the end byte arrived) -> idle
// (EndConcurrentProcess: output drained, "Exited" inserted, everything closed, the output
// position freed).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

#include "common/lstr.h"
#include "desktop/frontend/desktop_namespace.h"
#include "winsys/base/types.h"

namespace engine { struct BufferRecord; }
namespace engine { struct PositionRecord; }

namespace desktop {

inline constexpr int32_t kProcessReadSize = 500;
inline constexpr uint32_t kProcessTimerId = 2;
inline constexpr uint32_t kProcessTimerPeriodMs = 100;

// The program-wide state of the one concurrent process.
struct ConcurrentProcess {
    bool running = false;    // set only at the very end of a successful start
    bool exited = false;     // the end byte arrived; the next input step ends the process
    bool inputSent = false;  // a typed line was sent; the next step starts a new output line
    bool pollGuard = false;  // a poll is in progress
    int inputWrite = -1;     // the editor's end of the shell's input pipe
    int outputRead = -1;     // the editor's end of the output pipe
    int control = -1;        // the editor's end of the control socket
    pid_t host = -1;         // the prochost process
    int32_t exitCode = 0;    // the shell's exit code, once it ended
    char readBuffer[kProcessReadSize];
    PositionRecord* outputPosition = nullptr;  // where output goes; its buffer is the process buffer
    bool overwritePending = false;  // a CR arrived while default option 18 was on
    bool followColumn = false;      // views following the output keep their distance from it
    std::string controlBytes;  // what the host reported and is not understood yet
    winsys::Hwnd timerWindow = 0;  // the hidden window the poll timer runs on, made on first use
    bool timerOn = false;
};

ConcurrentProcess& ProcessState();

// 0, or -2042 "Process already running", -2074 "Unable to create timer", -2043 "Can't find
// process init program 'prochost'", the shell search's error, -2087 "System call failed", or
// -2075 when the host does not report within 15 s. The command's first word (TakeFirstWord)
// names the shell, found along VURIZORAVA and PATH; the rest are its arguments. An empty
// command starts the user's shell. A failed start leaves nothing behind.
int StartConcurrentProcess(const lstr* command);

// The steps of a poll.
void ReadProcessOutput();
void SendProcessInput();
void HasProcessExited();
void EndConcurrentProcess();
// Unless a poll is in progress: (the first waits 200 ms) read output, send input, check the
// end.
void PollConcurrentProcess();
void PollConcurrentProcessOnTimer();
// While running: the break byte on the control socket.
void SendProcessBreak();
// The hidden window "nx_process_timer" the poll timer runs on: made at program start (and again
// should it have gone); 0 without a window system.
winsys::Hwnd ProcessTimerWindow();
// On: the 100-ms timer on the hidden timer window; 1 when it could not be started, else 0.
// Off: stops it; 0.
int SetProcessTimer(bool on);

// True while an output position exists and lies in the buffer.
bool IsProcessBuffer(const BufferRecord* buffer);
// Unlinks and frees the output position.
void FreeOutputPosition();

// The API functions.
int NXCONCURPROCESSQRUNNING();
int NXCONCURPROCESSQREADRUNNING();
int NXCONCURPROCESSQCOL(int window_id);
int NXCONCURPROCESSISTHISBUFFER(int window_id);

}  // namespace desktop
