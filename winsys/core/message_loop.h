// Messages and timers of the stand-in.
//
// Sending calls the receiver's procedure at once and answers its result. Posting appends to
// the one message queue (first in, first out). A fetch takes, in this order: the oldest posted
// message; else a WM_PAINT for a visible window with a non-empty update region (parents before
// children, topmost first); else a WM_TIMER for the timer that is due longest. When none is
// there a blocking fetch first asks the idle hook, then waits for input or the next timer.
// Any procedure may run a loop of its own (a modal loop); it fetches from the same queue.
#pragma once

#include <cstdint>
#include <functional>

#include "winsys/base/types.h"

namespace winsys {

MResult SendMsg(Hwnd hwnd, uint32_t msg, MParam mp1, MParam mp2);
// hwnd 0 posts a message for the queue itself (WM_QUIT is posted that way). Fails when the
// window does not exist or the queue is full.
bool PostMsg(Hwnd hwnd, uint32_t msg, MParam mp1, MParam mp2);
// Posts a command that the user's input chose (a menu item, a push button): the keys and pointer
// messages already queued, typed after the choice, wait until the command has been taken, so they
// reach what it opens (a form, a question, another window) in the order they were typed. Messages
// programs posted keep their order with the command.
bool PostChosenCommand(Hwnd hwnd, uint32_t msg, MParam mp1, MParam mp2);
// Fetches the next message for `filter` (0: any; else the window and its descendants) whose
// number lies in [first, last] (both 0: any). Answers false for WM_QUIT.
bool GetMsg(QueueMessage* out, Hwnd filter, uint32_t first, uint32_t last);
// The same without waiting; `remove` false leaves a posted message in the queue. Answers
// false when nothing matches.
bool PeekMsg(QueueMessage* out, Hwnd filter, uint32_t first, uint32_t last, bool remove);
MResult DispatchMsg(const QueueMessage& msg);
// Time and pointer position of the message fetched last.
uint32_t QueryMsgTime();
Point QueryMsgPos();
// Milliseconds of the window system's clock.
uint32_t GetCurrentTime();
// Number of posted messages waiting.
size_t QueuedMessageCount();

// Shows everything painted so far at once, without waiting for the loop to go idle (progress
// painted during long work).
void PresentNow();
// Lets the display backend inject the input that has arrived, without waiting (so a poll for
// the break key during long work sees the keys). Answers whether any arrived.
bool PumpInput();

// Other descriptors join the wait of every blocking fetch: when `fd` turns ready for `events`
// (POLLIN, ...) the handler runs with what poll() reported, from inside the fetch; it may post
// messages and may stop watching. Watching a descriptor again replaces its handler. Waits with a
// manual clock only look at the descriptors; they never block on them.
using FdHandler = std::function<void(int fd, short revents)>;
bool WatchFd(int fd, short events, FdHandler handler);
bool UnwatchFd(int fd);

// Timers: WM_TIMER (mp1 = id) goes to the window each time `periodMs` has passed; a timer
// does not queue up more than one tick. Starting an existing (window, id) restarts it.
// Answers the id, or 0 when the window does not exist or the id is 0.
uint32_t StartTimer(Hwnd hwnd, uint32_t id, uint32_t periodMs);
bool StopTimer(Hwnd hwnd, uint32_t id);

}  // namespace winsys
