// The name queries as the editor's macros make them: TAG_FIND_EQUAL / TAG_NEXT_EQUAL and
// TAG_FIND_PREFIX / TAG_NEXT_PREFIX, with TAG_GET_INFO of every tag found, against a model of
// the tags put in with TAG_INSERT_SIMPLE: each query gives every tag whose name equals or starts
// with the text without regard to case, with its name, type name, file name, line, class name
// and flags, in the database as made and after it is closed and read again.
#include <algorithm>
#include <cctype>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "common/error_codes.h"
#include "common/tag_types.h"
#include "ext/symstore/tests/tag_library_fixture.h"

using namespace ::common;
using namespace ::platform;

namespace symstore {
namespace {

struct ModelTag {
    std::string name, type, file;
    int line;
    std::string klass;
    int flags;
    bool operator<(const ModelTag& o) const {
        return std::tie(name, type, file, line, klass, flags) <
               std::tie(o.name, o.type, o.file, o.line, o.klass, o.flags);
    }
    bool operator==(const ModelTag& o) const = default;
};

std::string Folded(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

class TagInfoExports : public TagLibraryTest {
  protected:
    // Random tags: names that share prefixes and differ in case, a few files and classes, lines
    // ascending in each file. Kinds with no partner, so the flags stay as given.
    void Fill() {
        std::mt19937 random(17);
        const char* stems[] = {"get", "Get", "GET_", "getBuffer", "set", "setup", "x"};
        const char* files[] = {"/src/a.c", "/src/b.h", "/usr/include/c.h"};
        const char* classes[] = {"", "", "Shape", "ns/Node"};
        const int kinds[] = {3, 4, 6, 8, 16};  // macro, typedef, struct, enum, member
        for (size_t f = 0; f < std::size(files); ++f) {
            int line = 0;
            for (int t = 0; t < 60; ++t) {
                ModelTag tag;
                tag.name = std::string(stems[random() % std::size(stems)]) +
                           (random() % 2 ? std::to_string(random() % 5) : "");
                const int kind = kinds[random() % std::size(kinds)];
                tag.type = BuiltinTypeName(kind);
                tag.file = files[f];
                tag.line = line += 1 + int(random() % 9);
                tag.klass = kind == 16 ? classes[random() % std::size(classes)] : "";
                tag.flags = int(random() % 2) * 0x10;
                ASSERT_EQ(TAG_INSERT_SIMPLE(Arg(tag.name), kind, Arg(tag.file), tag.line,
                                            Arg(tag.klass), tag.flags, nullptr),
                          0);
                model.push_back(tag);
            }
        }
    }
    static char* Arg(const std::string& text) { return const_cast<char*>(text.c_str()); }

    // Every tag the exports give for `text`, each as TAG_GET_INFO puts it into six variables.
    std::vector<ModelTag> Query(const std::string& text, bool exact) {
        const int name = editor.Text(""), type = editor.Text(""), file = editor.Text("");
        const int line = editor.Int(0), klass = editor.Text(""), flags = editor.Int(0);
        std::vector<ModelTag> found;
        editor.arguments = {editor.Text(text)};
        int rc = exact ? TAG_FIND_EQUAL(Arg(text)) : TAG_FIND_PREFIX(Arg(text));
        while (rc == 0) {
            editor.arguments.assign(6, 0);
            TAG_GET_INFO(name, type, file, line, klass, flags);
            found.push_back({editor.TextOf(name), editor.TextOf(type), editor.TextOf(file),
                             editor.IntOf(line), editor.TextOf(klass), editor.IntOf(flags)});
            if (exact) {
                editor.arguments.clear();
                rc = TAG_NEXT_EQUAL();
            } else {
                editor.arguments = {editor.Text(text)};
                rc = TAG_NEXT_PREFIX(Arg(text));
            }
        }
        EXPECT_EQ(rc, kErrDbRecordNotFound) << text;
        std::sort(found.begin(), found.end());
        return found;
    }

    std::vector<ModelTag> Expected(const std::string& text, bool exact) const {
        std::vector<ModelTag> expected;
        const std::string key = Folded(text);
        for (const ModelTag& tag : model) {
            const std::string name = Folded(tag.name);
            if (exact ? name == key : name.starts_with(key)) expected.push_back(tag);
        }
        std::sort(expected.begin(), expected.end());
        return expected;
    }

    void ExpectEveryQueryAgrees() {
        for (const char* text : {"get", "GET", "getbuffer", "GetBuffer3", "set", "se", "G", "x",
                                 "x4", "none", "getB"}) {
            SCOPED_TRACE(text);
            EXPECT_EQ(Query(text, true), Expected(text, true));
            EXPECT_EQ(Query(text, false), Expected(text, false));
        }
    }

    // Tags of `file` put in with TAG_INSERT_SIMPLE and into the model.
    void AddFileTags(const std::string& file, const std::vector<std::string>& classes) {
        int line = 0;
        for (const std::string& klass : classes) {
            const ModelTag tag{"getFresh", BuiltinTypeName(16), file, line += 3, klass, 0};
            ASSERT_EQ(TAG_INSERT_SIMPLE(Arg(tag.name), 16, Arg(tag.file), tag.line,
                                        Arg(tag.klass), 0, nullptr),
                      0);
            model.push_back(tag);
        }
    }

    void RemoveFileWithRecord(const std::string& file) {
        editor.arguments = {editor.Text(file), editor.Int(1)};
        ASSERT_EQ(TAG_REMOVE_FROM_FILE(Arg(file)), 0);
        std::erase_if(model, [&](const ModelTag& tag) { return tag.file == file; });
    }

    // Each tag of the prefix with the positions of its file's and its class's records that
    // TAG_GET_INFO leaves as the tables' current records (details 15 and 16).
    std::vector<std::tuple<std::string, int, int, int>> RecordPositions(const std::string& text) {
        const int name = editor.Text(""), type = editor.Text(""), file = editor.Text("");
        const int line = editor.Int(0), klass = editor.Text(""), flags = editor.Int(0);
        const int file_position = editor.Int(0), class_position = editor.Int(0);
        std::vector<std::tuple<std::string, int, int, int>> found;
        editor.arguments = {editor.Text(text)};
        for (int rc = TAG_FIND_PREFIX(Arg(text)); rc == 0; rc = TAG_NEXT_PREFIX(Arg(text))) {
            editor.arguments.assign(6, 0);
            TAG_GET_INFO(name, type, file, line, klass, flags);
            editor.arguments.assign(2, 0);
            TAG_GET_DETAIL(15, file_position);
            TAG_GET_DETAIL(16, class_position);
            found.emplace_back(editor.TextOf(file), editor.IntOf(line),
                               editor.IntOf(file_position), editor.IntOf(class_position));
            editor.arguments = {editor.Text(text)};
        }
        std::sort(found.begin(), found.end());
        return found;
    }

    std::vector<ModelTag> model;
};

// Variables that hold something, then TAG_GET_INFO: what it left in each.
std::vector<std::string> InfoOverOldValues(stand_in::Editor& editor) {
    std::vector<int> variables;
    for (int i = 0; i < 6; ++i)
        variables.push_back(i == 3 || i == 5 ? editor.Int(9) : editor.Text("old"));
    editor.arguments.assign(6, 0);
    TAG_GET_INFO(variables[0], variables[1], variables[2], variables[3], variables[4],
                 variables[5]);
    std::vector<std::string> left;
    for (int variable : variables) left.push_back(editor.TextOf(variable));
    return left;
}

TEST_F(TagInfoExports, NameQueriesGiveEveryTagWithItsFields) {
    const std::string path = Database("info.vtg");
    Fill();
    ExpectEveryQueryAgrees();
    editor.arguments.clear();
    ASSERT_EQ(TAG_CLOSE_DB(), 0);
    // Without a database every field is cleared.
    EXPECT_EQ(InfoOverOldValues(editor),
              (std::vector<std::string>{"", "", "", "0", "", "0"}));
    editor.arguments = {editor.Text(path)};
    ASSERT_EQ(TAG_READ_DB(Arg(path)), 0);
    ExpectEveryQueryAgrees();
}

// The file and class names TAG_GET_INFO gives (kept once read) follow every change of the files
// and classes: a file removed with its record whose id a new file takes, the removed file added
// again under another id, new classes, and a class record that grows (and so moves) when its
// parents are set; and so do the records left current, as a database read afresh gives them.
TEST_F(TagInfoExports, NamesFollowChangesOfFilesAndClasses) {
    const std::string path = Database("changes.vtg");
    Fill();
    ExpectEveryQueryAgrees();
    RemoveFileWithRecord("/usr/include/c.h");
    ExpectEveryQueryAgrees();
    AddFileTags("/src/new.c", {"Shape", "Fresh", ""});  // the removed file's id
    AddFileTags("/usr/include/c.h", {"ns/Node", "Fresh"});  // another id
    const auto set_parents = [&](const std::string& klass, const std::string& parents) {
        editor.arguments = {editor.Text(klass), editor.Text(parents)};
        ASSERT_EQ(TAG_SET_INHERITANCE(Arg(klass), Arg(parents)), 0) << klass;
    };
    // Classes with long parents fill the block, so that Shape's record, grown by its own
    // parents, finds no room where it was; its name and position were read before.
    for (const char* filler : {"F1", "F2", "F3", "F4"})
        set_parents(filler, std::string(1900, 'f'));
    ExpectEveryQueryAgrees();
    const auto shape_before = RecordPositions("getFresh");
    set_parents("Shape", std::string(2000, 'p'));
    EXPECT_NE(RecordPositions("getFresh"), shape_before)
        << "Shape's record did not move, or its tags give where it lay before";
    ExpectEveryQueryAgrees();
    std::vector<std::vector<std::tuple<std::string, int, int, int>>> positions;
    for (const char* text : {"get", "s", "x"}) positions.push_back(RecordPositions(text));

    editor.arguments.clear();
    ASSERT_EQ(TAG_CLOSE_DB(), 0);
    editor.arguments = {editor.Text(path)};
    ASSERT_EQ(TAG_READ_DB(Arg(path)), 0);
    ExpectEveryQueryAgrees();
    size_t i = 0;
    for (const char* text : {"get", "s", "x"}) EXPECT_EQ(RecordPositions(text), positions[i++]);
}

}  // namespace
}  // namespace symstore
