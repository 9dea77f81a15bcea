/*
 * Handles both sides of the CLIPBOARD selection for one window. Giving: Publish stores the content
 * and claims the selection, then HandleEvent answers requests from that copy, sending large data
 * in chunks tracked in outgoing_. Taking: Fetch asks the owner for its targets, then has the
 * wanted ones written to property_ on the window and reads them there. Await does the waiting and
 * passes other selection events to HandleEvent meanwhile. Since answers share property_, one fetch
 * must end before the next begins, and the window must have PropertyChangeMask selected for
 * incremental answers to be noticed.
 */
#include "winsys/x11/selection.h"

#include <X11/Xatom.h>
#include <poll.h>

#include <algorithm>

#include "common/chars.h"
#include "common/utf8.h"
#include "winsys/x11/latin1.h"

using namespace ::common;
using namespace ::platform;

namespace winsys {

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kLargestChunk = 64 * 1024;
constexpr std::string_view kPrivateTargetPrefix = "NORVEX_FORMAT:";

struct Traffic {
    const X11Selection* self;
    bool (*isOurs)(const XEvent&, const X11Selection&);
};

// Called by Xlib from inside its queue search, so the test must not call Xlib itself.
Bool IsTraffic(Display*, XEvent* event, XPointer arg) {
    const auto* t = reinterpret_cast<const Traffic*>(arg);
    return t->isOurs(*event, *t->self) ? True : False;
}

}  // namespace

X11Selection::X11Selection(Display* display, Window window)
    : display_(display),
      window_(window),
      clipboard_(XInternAtom(display, "CLIPBOARD", False)),
      targets_(XInternAtom(display, "TARGETS", False)),
      utf8_(XInternAtom(display, "UTF8_STRING", False)),
      text_(XInternAtom(display, "TEXT", False)),
      plain_utf8_(XInternAtom(display, "text/plain;charset=utf-8", False)),
      incr_(XInternAtom(display, "INCR", False)),
      property_(XInternAtom(display, "NORVEX_CLIPBOARD", False)) {
    // XMaxRequestSize counts 4-byte units. A limit of 65535 gives 262140 bytes, 261116 after the
    // room left for the rest of the request, and chunk_ is then capped at 65536.
    size_t most = size_t(XMaxRequestSize(display)) * 4;
    chunk_ = std::min(kLargestChunk, most > 1024 ? most - 1024 : most / 2);
}

// The name is upper-cased first, so "rtf" and "RTF" share one atom. Names seen before come from
// the map, without another round trip to the server.
Atom X11Selection::PrivateTarget(std::string_view name) {
    std::string upper(name);
    for (char& c : upper) c = char(UpperByte(uint8_t(c)));
    auto it = private_targets_.find(upper);
    if (it != private_targets_.end()) return it->second;
    Atom target = XInternAtom(display_, (std::string(kPrivateTargetPrefix) + upper).c_str(), False);
    private_targets_.emplace(std::move(upper), target);
    return target;
}

void X11Selection::Publish(const SharedClipboard& content, Time time) {
    has_text_ = content.has_text;
    text_bytes_.assign(content.has_text ? content.text : std::string());
    private_.clear();
    for (const auto& [name, bytes] : content.private_formats)
        private_.emplace_back(PrivateTarget(name), bytes);
    XSetSelectionOwner(display_, clipboard_, window_, time);
    // XSetSelectionOwner returns no verdict, and the server ignores a time older than the last
    // change, so ownership is read back.
    owned_ = XGetSelectionOwner(display_, clipboard_) == window_;
}

void X11Selection::Withdraw() {
    has_text_ = false;
    text_bytes_.clear();
    private_.clear();
    // Clearing with CurrentTime would take the selection from whoever holds it, so another
    // client's ownership is ruled out first.
    if (owned_ && XGetSelectionOwner(display_, clipboard_) == window_)
        XSetSelectionOwner(display_, clipboard_, None, CurrentTime);
    owned_ = false;
}

bool X11Selection::IsPrivateTarget(Atom target, const std::string** bytes) const {
    for (const auto& [atom, data] : private_) {
        if (atom == target) {
            *bytes = &data;
            return true;
        }
    }
    return false;
}

bool X11Selection::Convert(Atom target, Atom* type, std::string* data) const {
    // Private formats are looked up before has_text_ is tested, so they can be served without any
    // text.
    if (const std::string* bytes = nullptr; IsPrivateTarget(target, &bytes)) {
        *type = target;
        *data = *bytes;
        return true;
    }
    if (!has_text_) return false;
    if (target == utf8_ || target == text_ || target == plain_utf8_) {
        *type = target == plain_utf8_ ? plain_utf8_ : utf8_;
        *data = Utf8WithReplacement(text_bytes_);
        return true;
    }
    if (target == XA_STRING) {
        *type = XA_STRING;
        *data = Utf8ToLatin1(text_bytes_, '?');
        return true;
    }
    return false;
}

// A reply goes out in every case; its property stays None unless data was stored, which tells the
// requestor it was refused.
void X11Selection::Answer(const XSelectionRequestEvent& request) {
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = display_;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    reply.property = None;
    // Clients from before the property was required name none; the target serves.
    Atom property = request.property == None ? request.target : request.property;
    Atom type = None;
    std::string data;
    if (!owned_ || request.selection != clipboard_ || request.owner != window_) {
        // not ours: refused
    } else if (request.target == targets_) {
        // Atom is an unsigned long, the item size Xlib expects for format 32, so the vector can be
        // passed as it is.
        std::vector<Atom> offered = {targets_};
        if (has_text_) offered.insert(offered.end(), {utf8_, plain_utf8_, XA_STRING, text_});
        for (const auto& entry : private_) offered.push_back(entry.first);
        XChangeProperty(display_, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(offered.data()), int(offered.size()));
        reply.property = property;
    } else if (Convert(request.target, &type, &data)) {
        if (data.size() <= chunk_) {
            XChangeProperty(display_, request.requestor, property, type, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(data.data()), int(data.size()));
        } else {
            // The requestor's deletion of the INCR property asks for the first chunk.
            XSelectInput(display_, request.requestor, PropertyChangeMask);
            long size = long(data.size());
            XChangeProperty(display_, request.requestor, property, incr_, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(&size), 1);
            // No data is sent yet. With a chunk_ of 65536, 200000 bytes go out as three full
            // chunks, one of 3392 and an empty one.
            outgoing_.push_back(
                {request.requestor, property, type, std::move(data), 0, Clock::now()});
        }
        reply.property = property;
    }
    XSendEvent(display_, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    XFlush(display_);
}

void X11Selection::SendNextChunk(Outgoing& out) {
    size_t n = std::min(chunk_, out.data.size() - out.sent);
    XChangeProperty(display_, out.requestor, out.property, out.type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(out.data.data() + out.sent), int(n));
    out.sent += n;
    out.last = Clock::now();
    XFlush(display_);
}

bool X11Selection::HandleEvent(const XEvent& event) {
    auto now = Clock::now();
    // Each chunk renews last, so a transfer is dropped for its requestor's silence, not for its
    // total length. This runs as events come in.
    std::erase_if(outgoing_, [&](const Outgoing& o) { return now - o.last > kPatience; });
    switch (event.type) {
        case SelectionRequest:
            Answer(event.xselectionrequest);
            return true;
        case SelectionClear:
            if (event.xselectionclear.selection == clipboard_) owned_ = false;
            return true;
        case SelectionNotify:
            return event.xselection.requestor == window_;  // a late answer: dropped
        case PropertyNotify: {
            const XPropertyEvent& p = event.xproperty;
            if (p.window == window_) return true;
            auto it = std::find_if(outgoing_.begin(), outgoing_.end(), [&](const Outgoing& o) {
                return o.requestor == p.window && o.property == p.atom;
            });
            if (it == outgoing_.end()) return false;
            // Our own writes to the property are reported here too, as PropertyNewValue; only a
            // deletion asks for more.
            if (p.state != PropertyDelete) return true;
            // Must be read before SendNextChunk moves sent: otherwise the transfer would be erased
            // after its last data, without the empty chunk.
            bool finished = it->sent == it->data.size();
            SendNextChunk(*it);  // the last one is empty and ends the transfer
            if (finished) {
                XSelectInput(display_, it->requestor, NoEventMask);
                outgoing_.erase(it);
            }
            return true;
        }
        default:
            return false;
    }
}

// A single deadline covers the whole wait, however much other traffic arrives. Events that are not
// selection traffic, such as keys, stay in the queue for whoever reads it next.
bool X11Selection::Await(bool (*wanted)(const XEvent&, const X11Selection&), XEvent* out) {
    auto deadline = Clock::now() + kPatience;
    Traffic traffic{this, [](const XEvent& e, const X11Selection& self) {
                        switch (e.type) {
                            case SelectionRequest:
                            case SelectionClear:
                                return true;
                            case SelectionNotify:
                                return e.xselection.requestor == self.window_;
                            case PropertyNotify:
                                // Property changes on requestors' windows are let through so that
                                // outgoing transfers move on during the wait.
                                return e.xproperty.window == self.window_ ||
                                       std::any_of(self.outgoing_.begin(), self.outgoing_.end(),
                                                   [&](const Outgoing& o) {
                                                       return o.requestor == e.xproperty.window;
                                                   });
                            default:
                                return false;
                        }
                    }};
    while (true) {
        XEvent event;
        while (XCheckIfEvent(display_, &event, IsTraffic, reinterpret_cast<XPointer>(&traffic))) {
            if (wanted(event, *this)) {
                *out = event;
                return true;
            }
            // Without this, two programs fetching from each other would each wait for the other's
            // answer until time ran out.
            HandleEvent(event);
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        // XCheckIfEvent has read what had arrived into the queue, so sleeping on the connection
        // misses nothing already received. The result of poll does not matter: the loop looks at
        // the queue and the clock again.
        pollfd fd{ConnectionNumber(display_), POLLIN, 0};
        poll(&fd, 1, int(left.count()));
    }
}

bool X11Selection::ReadProperty(std::string* data, Atom* type) {
    data->clear();
    long offset = 0;  // in 32-bit units, as the protocol counts
    while (true) {
        Atom actual = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* bytes = nullptr;
        // Read without deleting, since an incremental sender takes the deletion as the sign to
        // write its next chunk; that waits until the whole value is here.
        if (XGetWindowProperty(display_, window_, property_, offset, long(chunk_ / 4), False,
                               AnyPropertyType, &actual, &format, &items, &after,
                               &bytes) != Success)
            return false;
        *type = actual;
        size_t n = items * size_t(format / 8);
        if (bytes) data->append(reinterpret_cast<const char*>(bytes), n);
        XFree(bytes);
        if (actual == None) return false;
        if (after == 0) break;
        // While data remains, a read returns the full chunk_ / 4 units, so n divides by 4 evenly.
        // For a chunk_ of 65536 the next offset is 16384.
        offset += long(n / 4);
    }
    XDeleteProperty(display_, window_, property_);
    XFlush(display_);
    return true;
}

bool X11Selection::ReadIncrementally(std::string* data) {
    // Throws away what the caller read first, the size announced in the INCR property.
    data->clear();
    auto newValue = [](const XEvent& e, const X11Selection& self) {
        return e.type == PropertyNotify && e.xproperty.window == self.window_ &&
               e.xproperty.atom == self.property_ && e.xproperty.state == PropertyNewValue;
    };
    while (true) {
        XEvent event;
        // Each chunk gets a fresh kPatience, so a slow but steady owner can take longer in total.
        if (!Await(newValue, &event)) return false;
        std::string chunk;
        Atom type = None;
        if (!ReadProperty(&chunk, &type)) return false;
        if (chunk.empty()) return true;
        data->append(chunk);
    }
}

// False means no answer came in time; true with *answered None means the owner refused the target.
bool X11Selection::Request(Atom target, Time time, Atom* answered) {
    // An old value left here could otherwise pass for the new answer.
    XDeleteProperty(display_, window_, property_);
    XConvertSelection(display_, clipboard_, target, property_, window_, time);
    XFlush(display_);
    XEvent event;
    auto answer = [](const XEvent& e, const X11Selection& self) {
        return e.type == SelectionNotify && e.xselection.requestor == self.window_;
    };
    if (!Await(answer, &event)) return false;
    *answered = event.xselection.property;
    return true;
}

bool X11Selection::FetchText(std::string* utf8, Time time) {
    for (Atom target : {utf8_, plain_utf8_, Atom(XA_STRING)}) {
        Atom answered = None;
        // Silence ends the whole attempt, where a refusal moves on to the next target, so a dead
        // owner costs one wait and not three.
        if (!Request(target, time, &answered)) return false;
        if (answered == None) continue;  // the owner cannot give this target
        std::string data;
        Atom type = None;
        if (!ReadProperty(&data, &type)) continue;
        if (type == incr_ && !ReadIncrementally(&data)) return false;
        *utf8 = target == XA_STRING ? Latin1ToUtf8(data) : data;
        return true;
    }
    return false;
}

bool X11Selection::FetchTargets(Time time, std::vector<Atom>* targets) {
    targets->clear();
    Atom answered = None;
    if (!Request(targets_, time, &answered) || answered == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* bytes = nullptr;
    // A list of atoms is small; what does not fit in one read is not asked for.
    const int status = XGetWindowProperty(display_, window_, property_, 0, 4096, True, XA_ATOM,
                                          &type, &format, &items, &after, &bytes);
    if (status == Success && type == XA_ATOM && format == 32 && bytes != nullptr) {
        // Xlib hands 32-bit items over as longs.
        const auto* atoms = reinterpret_cast<const unsigned long*>(bytes);
        targets->assign(atoms, atoms + items);
    }
    XFree(bytes);
    XFlush(display_);
    // An empty list counts as failure, which sends Fetch to its text-only path.
    return !targets->empty();
}

bool X11Selection::Fetch(const std::vector<std::string>& private_names, SharedClipboard* content,
                         Time time) {
    *content = SharedClipboard();
    Window owner = XGetSelectionOwner(display_, clipboard_);
    if (owner == None || owner == window_) return false;
    std::vector<Atom> targets;
    if (!FetchTargets(time, &targets)) {
        // An owner that lists no targets may still give text.
        content->has_text = FetchText(&content->text, time);
        return content->has_text;
    }
    auto offers = [&](Atom a) { return std::find(targets.begin(), targets.end(), a) != targets.end(); };
    if (offers(utf8_) || offers(plain_utf8_) || offers(XA_STRING) || offers(text_))
        content->has_text = FetchText(&content->text, time);
    // The result keeps the caller's spelling of the name, while the atom uses the upper-cased one.
    // A format that fails is skipped and the others still count.
    for (const std::string& name : private_names) {
        const Atom target = PrivateTarget(name);
        std::string bytes;
        if (offers(target) && FetchTarget(clipboard_, target, time, &bytes))
            content->private_formats.emplace_back(name, std::move(bytes));
    }
    return content->has_text || !content->private_formats.empty();
}

// Takes any selection, not just the clipboard, and receives the reply in the same property_. The
// owner is checked again on each call, as it may have changed since the targets were listed.
bool X11Selection::FetchTarget(Atom selection, Atom target, Time time, std::string* data) {
    Window owner = XGetSelectionOwner(display_, selection);
    if (owner == None || owner == window_) return false;
    XDeleteProperty(display_, window_, property_);
    XConvertSelection(display_, selection, target, property_, window_, time);
    XFlush(display_);
    XEvent event;
    auto answer = [](const XEvent& e, const X11Selection& self) {
        return e.type == SelectionNotify && e.xselection.requestor == self.window_;
    };
    if (!Await(answer, &event) || event.xselection.property == None) return false;
    Atom type = None;
    if (!ReadProperty(data, &type)) return false;
    return type != incr_ || ReadIncrementally(data);
}

}  // namespace winsys
