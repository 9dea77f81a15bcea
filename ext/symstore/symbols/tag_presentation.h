// How tags appear in the editor's tree and list controls: the kind of a type word, the picture
// type and access level that choose a tag's bitmap, the member filter of the symbol browser,
// the caption, the packed location a tree node keeps (user info), and the composed string
// that names a tag in one text.
//
// Picture types 0 to 49 index the bitmap table with the access level 0 to 3; types below 30
// are leaves, 30 and above can hold members. The bitmap table is the library's one copy of
// the macros' icons array, loaded when an expansion is prepared with another array.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace symstore {

inline constexpr int kAccessLevels = 4;
inline constexpr int kPictureTypes = 50;
inline constexpr int kFirstContainerPicture = 30;
// The picture of a type the callback "cb_select_icon" does not choose.
inline constexpr int kDefaultPicture = 29;
// Longest caption, composed tag and formatted argument list (with the terminator).
inline constexpr size_t kCaptionSize = 1024;

// Tag flag of a member declared inside its class or module.
inline constexpr uint32_t kFlagDeclaredInClass = 0x1000;

// A missing or empty word, "proc", "procproto", "proto", "func", "constr", "destr".
bool TypeIsFunction(std::string_view type_name);
// "class", "interface", "struct", "task", "union".
bool TypeIsClass(std::string_view type_name);
// "lib", "package", "prog".
bool TypeIsPackage(std::string_view type_name);

// Access level of the tag flags (0xC field): 0, 4, 8, 12 give 0 to 3.
inline int AccessLevel(uint32_t tag_flags) {
    return int((tag_flags & 0xC) >> 2);
}

// The member filter's answer and its picture type and access level. `type_name` null: no type
// name given (the access level is then 0 and the in-class rules do not apply).
struct MemberClassification {
    bool passes = false;
    int access = 0;
    int picture = 0;
};
MemberClassification FilterMember(uint32_t filter_flags_1, uint32_t filter_flags_2,
                                  const char* type_name, bool in_class, uint32_t tag_flags);

// The caption of a member in the tree or a list (at most 1023 characters).
std::string MakeCaption(std::string_view member, std::string_view type_name,
                        std::string_view class_name, uint32_t flags, std::string_view arguments,
                        bool include_tab);

// The signature's argument list as shown (empty for none, or one starting with 0x01).
std::string FormatArguments(std::string_view signature);

// The location a tree node keeps: tag file id * 2^36 + (file id mod 2^16) * 2^20 + (line mod
// 2^20), signs kept. Integer cell when tag file id is 0 and the file id is below 2048, else
// the decimal text of the value.
int64_t PackUserInfo(int tag_file_id, int file_id, int line);
bool UserInfoIsInteger(int tag_file_id, int file_id);
// Allocates a value cell holding the packed location and hands it to the tree node.
void SetTreeUserInfo(int tree_wid, int tree_index, int tag_file_id, int file_id, int line);

// The composed string: name "(" [class ":"] type ")" [flags] ["(" signature ")"] [extra], at
// most 1023 characters, each part cut to what still fits.
std::string ComposeTag(std::string_view name, std::string_view class_name,
                       std::string_view type_name, const int* flags,
                       const std::string* signature, const std::string* extra);
struct DecomposedTag {
    std::string name;
    std::string class_name;
    std::string type_name;
    int flags = 0;
    // Set only when the text has an opening "(".
    bool has_opening = false;
    std::string signature;
    std::string rest;
};
DecomposedTag DecomposeTag(std::string_view text);

// The bitmap table (access level by picture type) and the icons array it was loaded from.
class BitmapTable {
  public:
    // Loads every entry from icons[access][picture] unless `icons` is the array loaded last.
    void Load(int icons);
    // The table entry, or for levels or pictures outside it the icons array's element.
    int Bitmap(int access, int picture) const;

  private:
    int icons_ = 0;
    std::array<std::array<int, kPictureTypes>, kAccessLevels> bitmaps_{};
};

BitmapTable& TheBitmapTable();

// One node added under a tree node: the caption, the bitmap (both pictures), the show-children
// state (-1 leaf, 0 collapsed, 1 expanded) and the node flags. The node index or the tree's
// error.
int AddTreeNode(int tree_wid, int tree_index, const std::string& caption, int bitmap,
                int show_children, int node_flags);
// Widens column 0 of the window to the width of the name and "()" plus 200 when narrower.
void WidenNameColumn(int wid, std::string_view name);

// A tag as TAG_TREE_INSERT_TAG inserts it (the node index, 0 when nothing is inserted).
struct TreeTag {
    std::string_view name;
    std::string_view type_name;
    std::string_view file_name;
    int line = 0;
    std::string_view class_name;
    uint32_t flags = 0;
    std::string_view signature;
};
int InsertTreeTag(int tree_wid, int tree_index, bool include_tab, int force_leaf,
                  int tree_flags, const TreeTag& tag);

}  // namespace symstore
