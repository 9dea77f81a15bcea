#include "winsys/core/message_loop.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "winsys/base/constants.h"
#include "winsys/core/session.h"
#include "winsys/core/window.h"

namespace winsys {

namespace {

bool InRange(uint32_t msg, uint32_t first, uint32_t last) {
    if (first == 0 && last == 0) return true;
    return msg >= first && msg <= last;
}

bool ForFilter(Hwnd hwnd, Hwnd filter) {
    return filter == 0 || hwnd == filter || IsChild(hwnd, filter);
}

// Parents before children, topmost child first.
Hwnd FindPaintWindow(Hwnd hwnd) {
    WindowRec* w = FindWindow(hwnd);
    if (!w || (hwnd != kDesktop && !(w->style & WS_VISIBLE))) return 0;
    if (!w->update.Empty()) return hwnd;
    for (Hwnd k : w->children)
        if (Hwnd found = FindPaintWindow(k)) return found;
    return 0;
}

void Stamp(QueueMessage* m, uint32_t time) {
    Session& s = S();
    m->time = time;
    m->pointer = s.pointer;
    s.msgTime = time;
    s.msgPos = s.pointer;
}

// The tickets of the chosen commands still queued that this fetch could take: the input that
// waits for one of them is passed over. A command the fetch cannot take holds nothing back, so
// a loop filtered to other windows still gets its keys.
std::vector<uint32_t> TicketsToWaitFor(Hwnd filter, uint32_t first, uint32_t last) {
    std::vector<uint32_t> tickets;
    for (const QueueMessage& m : S().queue)
        if (m.ticket && InRange(m.msg, first, last) && ForFilter(m.hwnd, filter))
            tickets.push_back(m.ticket);
    return tickets;
}

bool Waits(const QueueMessage& m, const std::vector<uint32_t>& tickets) {
    return m.waitsFor && std::find(tickets.begin(), tickets.end(), m.waitsFor) != tickets.end();
}

enum class Scan { kFound, kNone, kAgain };

// One pass over the posted messages for the fetch. Keys and pointer messages are aimed as they
// come up, in their order: a key at where the keys go now, a pointer message at the capture or
// the window under its point now. One nobody takes is dropped; a refused pointer message may
// send messages that change the queue, so the pass then starts again.
Scan ScanQueue(QueueMessage* out, Hwnd filter, uint32_t first, uint32_t last, bool remove) {
    Session& s = S();
    const std::vector<uint32_t> tickets = TicketsToWaitFor(filter, first, last);
    for (auto it = s.queue.begin(); it != s.queue.end(); ++it) {
        // A typed key goes where the keys go now; with nobody to take it, it is dropped.
        while (it != s.queue.end() && it->fromKeyboard && !Waits(*it, tickets) &&
               !(it->hwnd = KeyboardTarget()))
            it = s.queue.erase(it);
        if (it == s.queue.end()) break;
        if (Waits(*it, tickets)) continue;
        if (it->fromPointer && !AimPointerMessage(&*it)) {
            const QueueMessage refused = *it;
            s.queue.erase(it);
            RefusePointerMessage(refused);
            return Scan::kAgain;
        }
        bool quit = it->msg == WM_QUIT && it->hwnd == 0;
        if (!quit && (!InRange(it->msg, first, last) || !ForFilter(it->hwnd, filter))) continue;
        *out = *it;
        s.msgTime = out->time;
        s.msgPos = out->pointer;
        if (remove) s.queue.erase(it);
        return Scan::kFound;
    }
    return Scan::kNone;
}

// A posted message or a paint for the fetch; timers are left to TryFetchTimer.
bool TryFetch(QueueMessage* out, Hwnd filter, uint32_t first, uint32_t last, bool remove) {
    for (Scan scan; (scan = ScanQueue(out, filter, first, last, remove)) != Scan::kNone;)
        if (scan == Scan::kFound) return true;
    if (InRange(WM_PAINT, first, last)) {
        if (Hwnd h = FindPaintWindow(filter ? filter : kDesktop)) {
            *out = QueueMessage{h, WM_PAINT, 0, 0, 0, {}};
            Stamp(out, NowMessageTime());
            return true;
        }
    }
    return false;
}

// The timer for the fetch that is due longest.
bool TryFetchTimer(QueueMessage* out, Hwnd filter, uint32_t first, uint32_t last, bool remove) {
    Session& s = S();
    if (InRange(WM_TIMER, first, last)) {
        uint64_t now = s.clock->NowMs();
        TimerRec* best = nullptr;
        for (TimerRec& t : s.timers)
            if (t.due <= now && ForFilter(t.hwnd, filter) && (!best || t.due < best->due))
                best = &t;
        if (best) {
            *out = QueueMessage{best->hwnd, WM_TIMER, best->id, 0, 0, {}};
            Stamp(out, NowMessageTime());
            if (remove) {
                best->due += best->period;
                if (best->due <= now) best->due = now + best->period;
            }
            return true;
        }
    }
    return false;
}

// One poll() on the backend's descriptor and the watched ones, for at most `timeoutMs` (-1: no
// limit); with a manual clock it only looks. Answers true when it waited or something was ready.
bool PollDescriptors(int64_t timeoutMs) {
    Session& s = S();
    int input = s.backend->InputFd();
    if (input < 0 && s.fdWatches.empty()) return false;
    std::vector<pollfd> fds;
    if (input >= 0) fds.push_back({input, POLLIN, 0});
    for (const FdWatch& w : s.fdWatches) fds.push_back({w.fd, w.events, 0});
    bool blocks = s.clock->Runs();
    int wait = !blocks ? 0 : timeoutMs < 0 ? -1 : int(std::min<int64_t>(timeoutMs, 1 << 30));
    int n = poll(fds.data(), fds.size(), wait);
    if (n < 0) return errno == EINTR;
    size_t i = 0;
    if (input >= 0 && fds[i++].revents) s.backend->PumpInput();
    // A handler may stop watching any descriptor, so each is looked up again before its call.
    for (; i < fds.size(); ++i) {
        if (!fds[i].revents) continue;
        auto it = std::find_if(s.fdWatches.begin(), s.fdWatches.end(),
                               [&](const FdWatch& w) { return w.fd == fds[i].fd; });
        if (it == s.fdWatches.end()) continue;
        FdHandler handler = it->handler;
        handler(fds[i].fd, fds[i].revents);
    }
    return blocks || n > 0;
}

// Called when a blocking fetch for `filter` and [first, last] found nothing. The wait ends at
// the first timer that fetch could take: a timer the filter leaves out would end the wait at
// once without giving the fetch anything, so the loop would spin until that timer's window
// fetched it (never, under a modal loop filtered to another window).
void WaitForWork(Hwnd filter, uint32_t first, uint32_t last) {
    Session& s = S();
    if (s.idleHook && s.idleHook()) return;
    // Everything painted so far is shown before the wait.
    PresentNow();
    // Input the backend already holds would not wake a poll() on its descriptor.
    if (s.backend->PumpInput()) return;
    int64_t timeout = -1;
    uint64_t now = s.clock->NowMs();
    bool timers = InRange(WM_TIMER, first, last);
    for (const TimerRec& t : s.timers) {
        if (!timers || !ForFilter(t.hwnd, filter)) continue;
        int64_t left = t.due > now ? int64_t(t.due - now) : 0;
        if (timeout < 0 || left < timeout) timeout = left;
    }
    if (PollDescriptors(timeout)) return;
    if (s.backend->WaitForInput(timeout)) return;
    if (timeout < 0) {
        // Nothing can ever arrive: no input source, no timer, and no idle hook that acted.
        std::fprintf(stderr, "winsys: a message loop waits with nothing that could wake it\n");
        std::abort();
    }
    s.clock->Sleep(uint64_t(timeout));
}

// Shows everything painted so far and takes in the input and the watched descriptors that are
// ready now, without waiting.
void ServeWhatIsReady() {
    PresentNow();
    S().backend->PumpInput();
    PollDescriptors(0);
}

}  // namespace

MResult SendMsg(Hwnd hwnd, uint32_t msg, MParam mp1, MParam mp2) {
    if (!IsInitialized()) return 0;
    WindowRec* w = FindWindow(hwnd);
    if (!w || !w->proc) return 0;
    WindowProc proc = w->proc;
    return proc(hwnd, msg, mp1, mp2);
}

bool PostMsg(Hwnd hwnd, uint32_t msg, MParam mp1, MParam mp2) {
    if (!IsInitialized()) return false;
    Session& s = S();
    if (hwnd != 0 && !FindWindow(hwnd)) return false;
    if (s.queue.size() >= s.queueLimit) return false;
    s.queue.push_back(QueueMessage{hwnd, msg, mp1, mp2, NowMessageTime(), s.pointer});
    return true;
}

bool PostChosenCommand(Hwnd hwnd, uint32_t msg, MParam mp1, MParam mp2) {
    if (!PostMsg(hwnd, msg, mp1, mp2)) return false;
    Session& s = S();
    if (++s.lastTicket == 0) ++s.lastTicket;
    s.queue.back().ticket = s.lastTicket;
    // Everything the user's input still has queued came after the choice, also what waited
    // for an earlier command (which lies ahead of this one, if it is still queued).
    for (QueueMessage& m : s.queue)
        if (m.fromUser) m.waitsFor = s.lastTicket;
    return true;
}

bool PostUserInput(Hwnd hwnd, uint32_t msg, MParam mp1, MParam mp2, bool typed) {
    if (!PostMsg(hwnd, msg, mp1, mp2)) return false;
    QueueMessage& m = S().queue.back();
    m.fromUser = true;
    m.fromKeyboard = typed;
    return true;
}

bool GetMsg(QueueMessage* out, Hwnd filter, uint32_t first, uint32_t last) {
    for (;;) {
        if (TryFetch(out, filter, first, last, true)) break;
        if (TryFetchTimer(out, filter, first, last, false)) {
            // A timer comes after what is ready without a wait: the loop shows the screen and
            // reads input only when it would wait, and a timer whose handler outlasts its period
            // is due at every fetch, so it never would (nothing painted would reach the screen,
            // no key would be read). What is ready is served once per timer, so that a
            // descriptor that stays ready cannot hold the timers back either.
            ServeWhatIsReady();
            if (TryFetch(out, filter, first, last, true)) break;
            if (TryFetchTimer(out, filter, first, last, true)) break;
            continue;  // a handler stopped the timer
        }
        WaitForWork(filter, first, last);
    }
    return !(out->msg == WM_QUIT && out->hwnd == 0);
}

bool PeekMsg(QueueMessage* out, Hwnd filter, uint32_t first, uint32_t last, bool remove) {
    QueueMessage m;
    if (!TryFetch(&m, filter, first, last, remove) &&
        !TryFetchTimer(&m, filter, first, last, remove))
        return false;
    if (out) *out = m;
    return true;
}

MResult DispatchMsg(const QueueMessage& msg) {
    if (msg.hwnd == 0) return 0;
    return SendMsg(msg.hwnd, msg.msg, msg.mp1, msg.mp2);
}

uint32_t QueryMsgTime() {
    return S().msgTime;
}
Point QueryMsgPos() {
    return S().msgPos;
}
uint32_t GetCurrentTime() {
    return NowMessageTime();
}
size_t QueuedMessageCount() {
    return S().queue.size();
}

void PresentNow() {
    Session& s = S();
    if (s.dirty.Empty()) return;
    Rect dirty = s.dirty;
    s.dirty = {};
    DropStaleLayers();
    s.backend->Present(s.desktop, dirty);
}

bool PumpInput() {
    return IsInitialized() && S().backend->PumpInput();
}

bool WatchFd(int fd, short events, FdHandler handler) {
    if (fd < 0 || !handler) return false;
    Session& s = S();
    for (FdWatch& w : s.fdWatches)
        if (w.fd == fd) {
            w.events = events;
            w.handler = std::move(handler);
            return true;
        }
    s.fdWatches.push_back({fd, events, std::move(handler)});
    return true;
}

bool UnwatchFd(int fd) {
    return std::erase_if(S().fdWatches, [&](const FdWatch& w) { return w.fd == fd; }) > 0;
}

void SetIdleHook(std::function<bool()> hook) {
    S().idleHook = std::move(hook);
}

uint32_t StartTimer(Hwnd hwnd, uint32_t id, uint32_t periodMs) {
    if (id == 0 || !FindWindow(hwnd)) return 0;
    Session& s = S();
    if (periodMs == 0) periodMs = 1;
    uint64_t due = s.clock->NowMs() + periodMs;
    for (TimerRec& t : s.timers)
        if (t.hwnd == hwnd && t.id == id) {
            t.period = periodMs;
            t.due = due;
            return id;
        }
    s.timers.push_back({hwnd, id, periodMs, due});
    return id;
}

bool StopTimer(Hwnd hwnd, uint32_t id) {
    Session& s = S();
    size_t n =
        std::erase_if(s.timers, [&](const TimerRec& t) { return t.hwnd == hwnd && t.id == id; });
    return n > 0;
}

}  // namespace winsys
