/*
 * Turns a tag's type word, flags, name and signature into what a tree control shows and keeps.
 * FilterMember picks the picture and access level and tests the tag against the filters; the
 * bitmap table turns the first two into an icon, and MakeCaption builds the text. SetTreeUserInfo
 * attaches the packed location to a node. ComposeTag and DecomposeTag write and read a tag as one
 * text. The bitmap table is shared by the whole process and answers 0 until Load has run with an
 * icons array.
 */
#include "ext/symstore/symbols/tag_presentation.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "api/nxapi.h"
#include "common/tag_types.h"
#include "ext/symstore/tags/arg_list.h"

using namespace ::common;
using namespace ::platform;

namespace symstore {

namespace {

enum class MemberKind : uint8_t { kOther, kFunction, kData };

// The kind decides which rule groups FilterMember applies. Rows are found by type id alone, so
// they must stay in id order.
struct TypePicture {
    int8_t picture;
    MemberKind kind;
};

constexpr MemberKind F = MemberKind::kFunction;
constexpr MemberKind D = MemberKind::kData;
constexpr MemberKind O = MemberKind::kOther;

// By built-in type id 0 to 38.
constexpr std::array<TypePicture, kBuiltinTagTypeCount + 1> kTypePictures = {{
    {0, F},  {19, F}, {1, F},  {8, O},  {7, O},  {2, D},  {30, O}, {6, O},  {31, O}, {32, O},
    {36, O}, {11, O}, {32, O}, {4, F},  {5, F},  {35, O}, {2, D},  {2, D},  {10, D}, {0, F},
    {9, D},  {35, O}, {35, O}, {18, D}, {12, O}, {13, O}, {37, O}, {38, O}, {2, D},  {14, O},
    {38, O}, {15, F}, {39, O}, {17, O}, {16, O}, {40, O}, {20, F}, {41, O}, {21, O},
}};

constexpr int kVarTypeId = 16;
constexpr int kLocalVarTypeId = 17;
constexpr int kConstPicture = 10;
constexpr int kClassPicture = 32;
constexpr int kTemplateClassPicture = 33;

// Macro-procedure kind of NXFINDINDEX.
constexpr int kFindProcedure = 1;

// Picture of a type word the built-in table does not know: the callback's choice.
int CallbackPicture(const char* type_name, uint32_t tag_flags) {
    // Index 0 means no such macro procedure. That case and an answer outside 0 to 49 both give
    // picture 29, so the result always lies inside the bitmap table.
    const int index = NXFINDINDEX("cb_select_icon", kFindProcedure);
    if (index == 0) return kDefaultPicture;
    const NXCALLARG args[2] = {{3, 0, type_name ? type_name : ""}, {0, int32_t(tag_flags), nullptr}};
    const int picture = NXCALLINDEX(0, index, 2, args);
    return picture >= 0 && picture < kPictureTypes ? picture : kDefaultPicture;
}

void Append(std::string& out, std::string_view text) {
    out.append(text);
}

// The caption without a tab: [class "::"] ["operator "] name ["(" arguments ")"], each piece
// only while it fits.
void AppendFullCaption(std::string& out, std::string_view member, std::string_view class_name,
                       uint32_t flags, std::string_view arguments, bool show_arguments) {
    // Each limit leaves room for fixed text: 1021 characters plus "::" make exactly 1023. A piece
    // that does not fit is left out whole, so overlong arguments show as "()".
    if (!class_name.empty() && out.size() + class_name.size() < 1022) {
        Append(out, class_name);
        Append(out, "::");
    }
    if ((flags & 0x100) && out.size() < 1014) Append(out, "operator ");
    if (out.size() + member.size() < 1024) Append(out, member);
    if (show_arguments && out.size() < 1022) {
        const bool with_arguments = out.size() + arguments.size() < 1022;
        Append(out, "(");
        if (with_arguments) Append(out, arguments);
        Append(out, ")");
    }
}

}  // namespace

bool TypeIsFunction(std::string_view t) {
    return t.empty() || t == "proc" || t == "procproto" || t == "proto" || t == "func" ||
           t == "constr" || t == "destr";
}

bool TypeIsClass(std::string_view t) {
    return t == "class" || t == "interface" || t == "struct" || t == "task" || t == "union";
}

bool TypeIsPackage(std::string_view t) {
    return t == "lib" || t == "package" || t == "prog";
}

// Collects one required bit per property in `first` and `second`; the tag passes only when the
// filters hold all of them. A function with flag 0x40 needs 0x80 in the first filter, one without
// it needs 0x4000000, so a filter with both bits ignores that property.
MemberClassification FilterMember(uint32_t filter_flags_1, uint32_t filter_flags_2,
                                  const char* type_name, bool in_class, uint32_t f) {
    MemberClassification result;
    const std::string_view type = type_name ? type_name : "";
    const int id = BuiltinTypeId(type);
    MemberKind kind = MemberKind::kOther;
    if (id >= 0) {
        result.picture = kTypePictures[size_t(id)].picture;
        kind = kTypePictures[size_t(id)].kind;
        if ((id == kVarTypeId || id == kLocalVarTypeId) && (f & 0x20))
            result.picture = kConstPicture;
    } else {
        result.picture = CallbackPicture(type_name, f);
    }
    const bool function = kind == MemberKind::kFunction;
    const bool data = kind == MemberKind::kData;
    // A null type name is looked up as the empty word, but it switches these rules off and leaves
    // access at 0.
    const bool class_rules = in_class && type_name != nullptr;
    uint32_t first = 0, second = 0;
    if (function) {
        first |= 0x2000000;
        first |= (f & 0x1) ? 0x40 : (f & 0x2) ? 0x10 : 0x20;
        first |= (f & 0x40) ? 0x80 : 0x4000000;
        first |= (f & 0x80) ? 0x8 : 0x4;
        // The first flag in this order wins: 0x300 gives picture 4, not 3.
        if (f & 0x200) result.picture = 4;
        else if (f & 0x2000) result.picture = 5;
        else if (f & 0x100) result.picture = 3;
        if ((f & 0x2200) || type == "constr" || type == "destr") first |= 0x200;
        else if (f & 0x100) first |= 0x100;
        if (!(f & 0x2300)) first |= 0x8000000;
        second |= (f & 0x10000) ? 0x1 : 0x2;
    }
    if (data && in_class) {
        first |= 0x1000000 | ((f & 0x2) ? 0x1 : 0x2);
        first |= (f & 0x8000) ? 0x10000000 : 0x20000000;
    }
    // Tests the picture and not the type id, so a callback answer of 32 counts too. A class with
    // 0x800 leaves as 33, so code that looks for 32 afterwards passes it by.
    if (result.picture == kClassPicture) {
        if (f & 0x800) result.picture = kTemplateClassPicture;
        first |= (f & 0x800) ? 0x10000 : 0x20000;
    }
    if (class_rules) {
        result.access = AccessLevel(f);
        // Level 0 needs 0x200000 and each level above it the next lower bit: flags 0x8 mean level
        // 2, which needs 0x80000.
        first |= 0x200000u >> result.access;
        second |= (f & 0x40000) ? 0x4 : 0x8;
        second |= (f & 0x20000) ? 0x10 : 0x20;
    }
    if (function || data) {
        first |= (f & 0x10) ? 0x1000 : 0x2000;
        first |= (f & 0x20) ? 0x400 : 0x800;
        first |= (f & 0x400) ? 0x4000 : 0x8000;
        first |= (f & 0x4000) ? 0x40000000u : 0x80000000u;
    }
    second |= (f & 0x100000) ? 0x40 : 0x80;
    // A leaf without 0x1000 is refused whatever the filters hold, though picture and access are
    // already filled in for the caller.
    if (class_rules && result.picture < kFirstContainerPicture && !(f & kFlagDeclaredInClass))
        return result;
    result.passes = (filter_flags_1 & first) == first && (filter_flags_2 & 0xFF & second) == second;
    return result;
}

// With a tab and a class the text has two columns: function Add of List with "int x" gives
// "Add()", a tab and "List::Add(int x)". Without the tab it is only the second part. An empty
// member gives an empty caption.
std::string MakeCaption(std::string_view member, std::string_view type, std::string_view cls,
                        uint32_t flags, std::string_view arguments, bool include_tab) {
    std::string out;
    if (member.empty()) return out;
    if (!arguments.empty() && arguments.front() == '\x01') arguments = {};
    const bool show_arguments =
        TypeIsFunction(type) || ((type == "define" || type == "friend") && !arguments.empty()) ||
        ((type == "class" || type == "interface") && (flags & 0x800));
    if (include_tab && !cls.empty()) {
        if ((flags & 0x100) && out.size() < 1014) Append(out, "operator ");
        if (out.size() + member.size() < 1023) Append(out, member);
        if (show_arguments) Append(out, "()");
        // When the name, the class and the second name do not fit together, the two-column text is
        // dropped and the plain form is built without the class.
        if (out.size() + cls.size() + member.size() < 1021) {
            Append(out, "\t");
            AppendFullCaption(out, member, cls, flags, arguments, show_arguments);
            if (out.size() >= kCaptionSize) out.resize(kCaptionSize - 1);
            return out;
        }
        out.clear();
    }
    AppendFullCaption(out, member, include_tab ? std::string_view() : cls, flags, arguments,
                      show_arguments);
    if (out.size() >= kCaptionSize) out.resize(kCaptionSize - 1);
    return out;
}

std::string FormatArguments(std::string_view signature) {
    if (signature.empty()) return {};
    char buffer[kCaptionSize];
    const int32_t length =
        FormatSignatureArgs(signature.data(), int32_t(signature.size()), buffer, kCaptionSize);
    std::string_view text(buffer, size_t(std::min(length, int32_t(kCaptionSize) - 1)));
    if (!text.empty() && text.front() == '\x01') return {};
    return std::string(text);
}

int64_t PackUserInfo(int tag_file_id, int file_id, int line) {
    return int64_t(tag_file_id) * (int64_t(1) << 36) + int64_t(file_id % 65536) * (1 << 20) +
           int64_t(line % (1 << 20));
}

bool UserInfoIsInteger(int tag_file_id, int file_id) {
    return tag_file_id == 0 && file_id < 2048;
}

void SetTreeUserInfo(int tree_wid, int tree_index, int tag_file_id, int file_id, int line) {
    if (tree_wid < 1 || tree_index < 0) return;
    const int cell = NXHVARALLOC(0);
    if (cell == 0) return;
    const int64_t value = PackUserInfo(tag_file_id, file_id, line);
    if (UserInfoIsInteger(tag_file_id, file_id)) {
        NXHVARSETI(cell, int(value));
    } else {
        char digits[24];
        std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(value));
        NXHVARSETZ(cell, digits);
    }
    NXTREESETUSERINFO(tree_wid, tree_index, cell);
}

// Add of class List, type func, flags 8 and signature "int x" becomes "Add(List:func)8(int x)". A
// null pointer leaves its part out, while an empty signature still writes "()".
std::string ComposeTag(std::string_view name, std::string_view class_name,
                       std::string_view type_name, const int* flags,
                       const std::string* signature, const std::string* extra) {
    static constexpr size_t kMax = kCaptionSize - 1;
    std::string out;
    auto add = [&out](std::string_view part) {
        out.append(part.substr(0, kMax - std::min(kMax, out.size())));
    };
    add(name);
    add("(");
    if (!class_name.empty()) {
        add(class_name);
        add(":");
    }
    add(type_name);
    add(")");
    if (flags && out.size() < 1014) add(std::to_string(*flags));
    // A long signature is cut at the limit and loses its closing parenthesis; DecomposeTag accepts
    // that and takes everything to the end as the signature.
    if (signature && out.size() < 1021) {
        add("(");
        add(*signature);
        add(")");
    }
    if (extra) add(*extra);
    return out;
}

DecomposedTag DecomposeTag(std::string_view text) {
    DecomposedTag tag;
    size_t open = std::string_view::npos;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '(') continue;
        if (text.substr(i + 1, 2) == ")(") {
            i += 2;  // "operator()" keeps its parentheses: move on to the second "("
        }
        // A parenthesis at position 0 is passed over, since the name would be empty. For
        // "operator()(List:func)" the jump above lands on the second one, so the name is
        // "operator()".
        if (i > 0) {
            open = i;
            break;
        }
    }
    if (open == std::string_view::npos) {
        tag.name.assign(text);
        return tag;
    }
    tag.has_opening = true;
    tag.name.assign(text.substr(0, open));
    const size_t close = text.find(')', open + 1);
    const std::string_view inside =
        text.substr(open + 1, close == std::string_view::npos ? std::string_view::npos
                                                              : close - open - 1);
    // The last colon splits, so a class name may hold colons itself: "A:B:func" gives class "A:B"
    // and type "func".
    const size_t colon = inside.rfind(':');
    if (colon == std::string_view::npos) {
        tag.type_name.assign(inside);
    } else {
        tag.class_name.assign(inside.substr(0, colon));
        tag.type_name.assign(inside.substr(colon + 1));
    }
    if (close == std::string_view::npos) return tag;
    size_t pos = close + 1;
    int64_t flags = 0;
    // Capped after each digit, so a long run of digits ends at INT_MAX and the 64-bit product
    // cannot overflow.
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos)
        flags = std::min<int64_t>(flags * 10 + (text[pos] - '0'), INT_MAX);
    tag.flags = int(flags);
    const size_t sig_open = text.find('(', close + 1);
    if (sig_open == std::string_view::npos) return tag;
    // Depth keeps the parentheses inside a signature such as "void (*f)(int)" from ending it
    // early.
    int depth = 0;
    for (size_t i = sig_open; i < text.size(); ++i) {
        if (text[i] == '(') ++depth;
        else if (text[i] == ')' && --depth == 0) {
            tag.signature.assign(text.substr(sig_open + 1, i - sig_open - 1));
            tag.rest.assign(text.substr(i + 1));
            return tag;
        }
    }
    tag.signature.assign(text.substr(sig_open + 1));
    return tag;
}

void BitmapTable::Load(int icons) {
    if (icons == icons_) return;
    icons_ = icons;
    for (int a = 0; a < kAccessLevels; ++a) {
        const int level = icons ? NXHVARARRAYEL(icons, a) : 0;
        for (int j = 0; j < kPictureTypes; ++j)
            bitmaps_[size_t(a)][size_t(j)] = level ? NXHVARGETI(NXHVARARRAYEL(level, j)) : 0;
    }
}

int BitmapTable::Bitmap(int access, int picture) const {
    if (access >= 0 && access < kAccessLevels && picture >= 0 && picture < kPictureTypes)
        return bitmaps_[size_t(access)][size_t(picture)];
    if (icons_ == 0 || access < 0 || picture < 0) return 0;
    const int level = NXHVARARRAYEL(icons_, access);
    return level ? NXHVARGETI(NXHVARARRAYEL(level, picture)) : 0;
}

BitmapTable& TheBitmapTable() {
    static BitmapTable table;
    return table;
}

int AddTreeNode(int tree_wid, int tree_index, const std::string& caption, int bitmap,
                int show_children, int node_flags) {
    constexpr int kAsChild = 2;
    return NXTREEADDITEM(tree_wid, tree_index, caption.c_str(), kAsChild, bitmap, bitmap,
                         show_children, node_flags);
}

void WidenNameColumn(int wid, std::string_view name) {
    // The width of "()" in the window's font, measured once.
    static int parentheses_width = -1;
    if (parentheses_width < 0) parentheses_width = NXQTEXTWIDTH(wid, "()", -1);
    const std::string text(name);
    const int wanted = NXQTEXTWIDTH(wid, text.c_str(), -1) + parentheses_width + 200;
    int width = 0;
    NXCOLWIDTHGET(wid, 0, &width);
    // Only ever widens: a name of 500 and parentheses of 60 want 760, so a column of 900 stays.
    if (width < wanted) NXCOLWIDTHSET(wid, 0, wanted);
}

int InsertTreeTag(int tree_wid, int tree_index, bool include_tab, int force_leaf,
                  int tree_flags, const TreeTag& tag) {
    if (tree_wid == 0 || tree_index < 0) return 0;
    const std::string type(tag.type_name);
    // Called for the picture and access level only: with zero filters no tag passes, because 0x40
    // or 0x80 is always required of the second.
    const MemberClassification member = FilterMember(0, 0, type.c_str(), true, tag.flags);
    const int bitmap = TheBitmapTable().Bitmap(member.access, member.picture);
    const std::string caption = MakeCaption(tag.name, tag.type_name, tag.class_name, tag.flags,
                                            FormatArguments(tag.signature), include_tab);
    const bool leaf = member.picture < kFirstContainerPicture;
    // A leaf picture decides before force_leaf: picture 4 with force_leaf 1 still gives -1.
    const int show_children = (force_leaf < 0 || leaf) ? -1 : force_leaf > 0 ? 1 : 0;
    const int node = AddTreeNode(tree_wid, tree_index, caption, bitmap, show_children, tree_flags);
    if (include_tab && !tag.class_name.empty()) WidenNameColumn(tree_wid, tag.name);
    return node;
}

}  // namespace symstore
