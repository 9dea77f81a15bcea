/*
 * Manages the session's atom table and clipboard, both held in the Session that S() returns. Atoms
 * are positions in a list, offset by kFirstAtom. The clipboard maps a format to its bytes and is
 * edited between OpenClipboard and CloseClipboard: opening pulls in another program's text, edits
 * mark the content changed, and closing tells the backend about changed content.
 */
#include "winsys/clipboard.h"

#include "common/chars.h"
#include "winsys/session.h"
#include "winsys/window.h"

namespace pm {

namespace {

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (UpperByte(uint8_t(a[i])) != UpperByte(uint8_t(b[i]))) return false;
    return true;
}

// What the clipboard's text is, without the NUL a writer may have added.
std::string_view TextOf(const std::vector<uint8_t>& block) {
    std::string_view t(reinterpret_cast<const char*>(block.data()), block.size());
    size_t nul = t.find('\0');
    return nul == std::string_view::npos ? t : t.substr(0, nul);
}

// Another program's text, when the shared clipboard holds some, replaces ours.
void TakeForeignText(Session& s) {
    std::string foreign;
    if (!s.backend->ForeignClipboardText(&foreign)) return;
    // Our other formats go too, so foreign text is not paired with older data.
    s.clipboard.clear();
    s.clipboard[CF_TEXT].assign(foreign.begin(), foreign.end());
}

}  // namespace

uint32_t FindAtom(std::string_view name) {
    const auto& atoms = S().atoms;
    // The number comes from the position, so reordering or removing entries would rename atoms
    // already handed out.
    for (size_t i = 0; i < atoms.size(); ++i)
        if (SameName(atoms[i], name)) return kFirstAtom + uint32_t(i);
    return 0;
}

uint32_t AddAtom(std::string_view name) {
    if (name.empty() || name.size() > kMaxAtomName) return 0;
    if (uint32_t found = FindAtom(name)) return found;
    auto& atoms = S().atoms;
    // Keeps the highest atom at 0xFFFE.
    if (atoms.size() >= 0xFFFF - kFirstAtom) return 0;
    atoms.emplace_back(name);
    return kFirstAtom + uint32_t(atoms.size() - 1);
}

std::string QueryAtomName(uint32_t atom) {
    const auto& atoms = S().atoms;
    // The lower bound is tested first because the unsigned subtraction would wrap for atoms below
    // kFirstAtom.
    if (atom < kFirstAtom || atom - kFirstAtom >= atoms.size()) return {};
    return atoms[atom - kFirstAtom];
}

bool OpenClipboard(Hwnd owner) {
    Session& s = S();
    if (s.clipboardOpen) return false;
    s.clipboardOpen = true;
    s.clipboardOwner = owner;
    // Taking foreign text leaves this false, so closing without an edit does not publish that text
    // back.
    s.clipboardChanged = false;
    TakeForeignText(s);
    return true;
}

bool CloseClipboard() {
    Session& s = S();
    if (!s.clipboardOpen) return false;
    s.clipboardOpen = false;
    s.clipboardOwner = 0;
    if (s.clipboardChanged) {
        // Just CF_TEXT is shared: a change that leaves other formats alone ends in
        // ClipboardWithdrawn.
        auto it = s.clipboard.find(CF_TEXT);
        if (it != s.clipboard.end())
            s.backend->ClipboardPublished(TextOf(it->second));
        else
            s.backend->ClipboardWithdrawn();
    }
    s.clipboardChanged = false;
    return true;
}

bool IsClipboardOpen() {
    return S().clipboardOpen;
}

bool EmptyClipboard() {
    Session& s = S();
    if (!s.clipboardOpen) return false;
    s.clipboard.clear();
    s.clipboardChanged = true;
    return true;
}

bool SetClipboardData(uint32_t format, const void* data, size_t size) {
    Session& s = S();
    // Format 0 is refused because EnumClipboardFormats uses 0 as both start and end. Null data
    // with size 0 stores an empty block.
    if (!s.clipboardOpen || format == 0 || (!data && size)) return false;
    auto* p = static_cast<const uint8_t*>(data);
    s.clipboard[format].assign(p, p + size);
    s.clipboardChanged = true;
    return true;
}

// Hands out a pointer into the stored block, not a copy; replacing or emptying that format ends
// its validity.
bool QueryClipboardData(uint32_t format, const uint8_t** data, size_t* size) {
    Session& s = S();
    if (!s.clipboardOpen) return false;
    auto it = s.clipboard.find(format);
    if (it == s.clipboard.end()) return false;
    *data = it->second.data();
    *size = it->second.size();
    return true;
}

bool QueryClipboardFormatInfo(uint32_t format) {
    Session& s = S();
    // While the clipboard is open its content is left as it is, so a query cannot discard the
    // opener's edits.
    if (!s.clipboardOpen) TakeForeignText(s);
    return s.clipboard.count(format) > 0;
}

uint32_t EnumClipboardFormats(uint32_t previous) {
    const auto& c = S().clipboard;
    // Finds the first format above `previous`, so passing each result back walks the formats in
    // ascending order until 0.
    auto it = c.upper_bound(previous);
    return it == c.end() ? 0 : it->first;
}

}  // namespace pm
