/*
 * Keeps a table of format names and one byte block per clipboard format, both held in the Session
 * that S() returns. Opening the clipboard first imports what other programs offer; writes then
 * change the local map and set clipboardChanged. Closing hands the result to the backend only when
 * that flag is set, so merely reading does not send imported content back out. Atoms double as
 * format numbers, and private formats cross between processes by name because the numbers depend
 * on the order of registration.
 */
#include "winsys/core/clipboard.h"

#include "common/chars.h"
#include "winsys/base/display_backend.h"
#include "winsys/core/session.h"
#include "winsys/core/window.h"

using namespace ::common;
using namespace ::platform;

namespace winsys {

namespace {

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (UpperByte(uint8_t(a[i])) != UpperByte(uint8_t(b[i]))) return false;
    return true;
}

// What the clipboard's text is, without the NUL a writer may have added.
std::string_view TextOf(const std::vector<uint8_t>& block) {
    // The view points into the block, so the block must outlive it. Bytes "ab", NUL, "c" give
    // "ab".
    std::string_view t(reinterpret_cast<const char*>(block.data()), block.size());
    size_t nul = t.find('\0');
    return nul == std::string_view::npos ? t : t.substr(0, nul);
}

// The names of the formats this process registered: the private formats a foreign owner may
// offer (another editor process offers the same names).
std::vector<std::string> RegisteredNames(const Session& s) {
    return std::vector<std::string>(s.atoms.begin(), s.atoms.end());
}

// Another program's clipboard, when the shared clipboard holds something, replaces ours.
void TakeForeignClipboard(Session& s) {
    SharedClipboard foreign;
    if (!s.backend->ForeignClipboard(RegisteredNames(s), &foreign)) return;
    // Our formats go as a whole, even when the foreign content has no text, so blocks from two
    // owners are not mixed.
    s.clipboard.clear();
    if (foreign.has_text) s.clipboard[CF_TEXT].assign(foreign.text.begin(), foreign.text.end());
    for (const auto& [name, bytes] : foreign.private_formats) {
        // Turns the foreign name into this process's own number; a name not registered here gives
        // 0 and is skipped.
        if (uint32_t format = FindAtom(name)) s.clipboard[format].assign(bytes.begin(), bytes.end());
    }
}

// What our clipboard offers other programs: its text and every registered format.
SharedClipboard SharedContent(const Session& s) {
    SharedClipboard content;
    for (const auto& [format, block] : s.clipboard) {
        if (format == CF_TEXT) {
            content.has_text = true;
            content.text.assign(TextOf(block));
            continue;
        }
        // A number that is not a registered atom gives an empty name. It stays usable locally but
        // is not shared.
        std::string name = QueryAtomName(format);
        if (!name.empty())
            content.private_formats.emplace_back(std::move(name),
                                                 std::string(block.begin(), block.end()));
    }
    return content;
}

}  // namespace

uint32_t FindAtom(std::string_view name) {
    const auto& atoms = S().atoms;
    // The number is the position plus kFirstAtom, so the third name is 0xC002. Removing or
    // reordering entries would change the meaning of atoms already handed out.
    for (size_t i = 0; i < atoms.size(); ++i)
        if (SameName(atoms[i], name)) return kFirstAtom + uint32_t(i);
    return 0;
}

uint32_t AddAtom(std::string_view name) {
    if (name.empty() || name.size() > kMaxAtomName) return 0;
    if (uint32_t found = FindAtom(name)) return found;
    auto& atoms = S().atoms;
    // Allows 0x3FFF names, which makes 0xFFFE the highest atom.
    if (atoms.size() >= 0xFFFF - kFirstAtom) return 0;
    atoms.emplace_back(name);
    return kFirstAtom + uint32_t(atoms.size() - 1);
}

std::string QueryAtomName(uint32_t atom) {
    const auto& atoms = S().atoms;
    if (atom < kFirstAtom || atom - kFirstAtom >= atoms.size()) return {};
    return atoms[atom - kFirstAtom];
}

bool OpenClipboard(Hwnd owner) {
    Session& s = S();
    if (s.clipboardOpen) return false;
    s.clipboardOpen = true;
    s.clipboardOwner = owner;
    s.clipboardChanged = false;
    TakeForeignClipboard(s);
    return true;
}

bool CloseClipboard() {
    Session& s = S();
    if (!s.clipboardOpen) return false;
    s.clipboardOpen = false;
    s.clipboardOwner = 0;
    if (s.clipboardChanged) {
        SharedClipboard content = SharedContent(s);
        // A changed clipboard with nothing to share, whether emptied or holding only unnamed
        // formats, is withdrawn rather than published empty.
        if (content.has_text || !content.private_formats.empty())
            s.backend->ClipboardPublished(content);
        else
            s.backend->ClipboardWithdrawn();
    }
    s.clipboardChanged = false;
    return true;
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
    // Format 0 is refused because FindAtom and AddAtom use 0 for "no atom". Null data is accepted
    // with size 0 and stores an empty block, which still counts as present.
    if (!s.clipboardOpen || format == 0 || (!data && size)) return false;
    auto* p = static_cast<const uint8_t*>(data);
    s.clipboard[format].assign(p, p + size);
    s.clipboardChanged = true;
    return true;
}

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
    // While open, the import was already done by OpenClipboard; repeating it here could wipe out
    // blocks written since.
    if (!s.clipboardOpen) TakeForeignClipboard(s);
    return s.clipboard.count(format) > 0;
}

}  // namespace winsys
