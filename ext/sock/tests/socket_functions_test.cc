// The macro-callable socket functions over loopback connections, with macro variables, files and
// views of a small stand-in editor; and the deliverable loaded as the editor loads it.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "api/extension_entries.h"
#include "reset_peer.h"
#include "ext/sock/line_end_translation.h"
#include "ext/sock/nxsockapi_exports.h"
#include "ext/sock/socket_error.h"
#include "ext/sock/socket_layer.h"
#include "api/testing/stand_in_editor.h"

namespace nxsock {
namespace {

constexpr NXHREFVAR kServerVar = 1;
constexpr NXHREFVAR kClientVar = 2;
constexpr NXHREFVAR kTextVar = 3;

std::string ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
}

// A server variable holding a listening socket and a client variable connected to it.
class SocketFunctions : public ::testing::Test {
  protected:
    void SetUp() override {
        editor_ = &stand_in::Editor::Reset();
        editor_->AddViewWithId(-1, "", "");  // current
        editor_->AddViewWithId(-2, "", "");  // where a receive may insert
        NXSEXIT();
        NXSINIT(5);
        ASSERT_EQ(NXSSOCKETOPEN(const_cast<char*>("127.0.0.1"), const_cast<char*>("0"), kServerVar, 1), 0);
        ASSERT_EQ(NXSGETLOCALSOCKETINFO(editor_->cells[kServerVar].number, kTextVar, 4), 0);
        EXPECT_EQ(editor_->cells[kTextVar].text, "127.0.0.1");
        const std::string port = std::to_string(editor_->cells[4].number);
        ASSERT_EQ(NXSSOCKETOPEN(const_cast<char*>("127.0.0.1"), const_cast<char*>(port.c_str()), kClientVar, 0), 0);
        file_ = ::testing::TempDir() + "nxsock_test_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }
    void TearDown() override {
        NXSSOCKETCLOSE(editor_->cells[kServerVar].number);
        NXSSOCKETCLOSE(editor_->cells[kClientVar].number);
        std::remove(file_.c_str());
        NXSEXIT();
    }
    // Sends raw bytes from the client side.
    void ClientSends(const std::string& bytes) {
        int socket = editor_->cells[kClientVar].number;
        ASSERT_EQ(nxsockSocketSend(&socket, bytes.data(), static_cast<int>(bytes.size())), 0);
    }
    void ClientCloses() {
        NXSSOCKETCLOSE(editor_->cells[kClientVar].number);
        editor_->cells[kClientVar].number = -1;
    }
    // Everything the client gets until the server side closes.
    std::string ClientReceivesAll() {
        NXSSOCKETCLOSE(editor_->cells[kServerVar].number);
        editor_->cells[kServerVar].number = -1;
        std::string all;
        int socket = editor_->cells[kClientVar].number;
        char buffer[4096];
        int got = 0;
        while (nxsockSocketRecv(&socket, buffer, sizeof buffer, &got, 2, 0) == 0) all.append(buffer, got);
        return all;
    }
    stand_in::Editor* editor_ = nullptr;
    std::string file_;
};

TEST_F(SocketFunctions, ReceivingIntoAStringAcceptsTheConnectionAndKeepsDataBeforeTheClose) {
    const int listening = editor_->cells[kServerVar].number;
    ClientSends(std::string(kChunkBytes, 'a'));
    ClientCloses();
    EXPECT_EQ(NXSSOCKETRECVTOZSTR(kServerVar, kTextVar, 2, 0), 0);
    EXPECT_NE(editor_->cells[kServerVar].number, listening);  // the accepted connection
    EXPECT_EQ(editor_->cells[kTextVar].text, std::string(kChunkBytes, 'a'));
    // Nothing more: the peer has closed, the string is empty.
    editor_->cells[kTextVar].text = "old";
    EXPECT_EQ(NXSSOCKETRECVTOZSTR(kServerVar, kTextVar, 2, 0), 0);
    EXPECT_EQ(editor_->cells[kTextVar].text, "");
}

TEST_F(SocketFunctions, ReceivingIntoAStringGrowsWithTheDataAndPeeksWithoutTaking) {
    std::string data;
    for (int i = 0; i < 40000; ++i) data.push_back(static_cast<char>('a' + i % 26));
    ClientSends(data);
    // Give the loopback time to deliver it all.
    usleep(100000);
    EXPECT_EQ(NXSSOCKETRECVTOZSTR(kServerVar, kTextVar, 0, 1), 0);
    EXPECT_EQ(editor_->cells[kTextVar].text, data);
    EXPECT_EQ(NXSSOCKETRECVTOZSTR(kServerVar, kTextVar, 0, 0), 0);
    EXPECT_EQ(editor_->cells[kTextVar].text, data);
    // A wait that runs out with nothing received is an error and leaves the string alone.
    EXPECT_EQ(NXSSOCKETRECVTOZSTR(kServerVar, kTextVar, 1, 0), kTimedOut);
    EXPECT_EQ(editor_->cells[kTextVar].text, data);
}

// Exactly one chunk from a peer that stays connected: the receive that looks for more runs out
// of time, and the chunk already taken from the socket still reaches the string.
TEST_F(SocketFunctions, AWaitRunningOutAfterDataKeepsTheData) {
    ClientSends(std::string(kChunkBytes, 'b'));
    usleep(100000);
    EXPECT_EQ(NXSSOCKETRECVTOZSTR(kServerVar, kTextVar, 1, 0), 0);
    EXPECT_EQ(editor_->cells[kTextVar].text, std::string(kChunkBytes, 'b'));
}

// A peer that resets right after exactly one chunk: the chunk taken from the socket reaches the
// string, and the next receive reports the reset.
TEST_F(SocketFunctions, AResetAfterDataKeepsTheDataAndIsReportedNext) {
    ASSERT_EQ(NXSSOCKETACCEPTCONN(kServerVar), 0);
    ClientSends(std::string(kChunkBytes, 'r'));
    ASSERT_TRUE(test::ResetOnceArrived(editor_->cells[kClientVar].number,
                                       editor_->cells[kServerVar].number, kChunkBytes));
    editor_->cells[kClientVar].number = -1;
    EXPECT_EQ(NXSSOCKETRECVTOZSTR(kServerVar, kTextVar, 2, 0), 0);
    EXPECT_EQ(editor_->cells[kTextVar].text, std::string(kChunkBytes, 'r'));
    EXPECT_EQ(NXSSOCKETRECVTOZSTR(kServerVar, kTextVar, 2, 0), kConnectionReset);
    EXPECT_EQ(editor_->cells[kTextVar].text, std::string(kChunkBytes, 'r'));
}

TEST_F(SocketFunctions, SentFilesTranslateLineEndsAcrossChunks) {
    // The CR of a CR LF is the last byte of the first chunk.
    std::string file(kChunkBytes - 1, 'x');
    file += "\r\nlone\rcr\nend\r";
    WriteFile(file_, file);
    EXPECT_EQ(NXSSOCKETSENDFILE(kServerVar, const_cast<char*>(file_.c_str()), 2), 0);
    std::string expected(kChunkBytes - 1, 'x');
    expected += "\nlone\rcr\nend\r";
    EXPECT_EQ(ClientReceivesAll(), expected);
    EXPECT_EQ(NXSSOCKETSENDFILE(kServerVar, const_cast<char*>("/no/such/file"), 0), -2);
}

TEST_F(SocketFunctions, ReceivedFilesAndViewsTranslateLineEnds) {
    ClientSends("a\nb\r\nc\rd\r");
    ClientSends("\ne");
    ClientCloses();
    EXPECT_EQ(NXSSOCKETRECVTOFILE(kServerVar, const_cast<char*>(file_.c_str()), 2, 3), 0);
    EXPECT_EQ(ReadFile(file_), "a\r\nb\r\nc\rd\r\ne");
}

TEST_F(SocketFunctions, ReceivingIntoAViewInsertsThereAndRestoresTheCurrentView) {
    EXPECT_EQ(NXSSOCKETRECVTOVIEW(kServerVar, 5, 2, 0), kInvalidNumberArgument);
    EXPECT_EQ(editor_->ViewText(-1), "");
    ClientSends("one\r\ntwo");
    ClientCloses();
    EXPECT_EQ(NXSSOCKETRECVTOVIEW(kServerVar, -2, 2, 2), 0);
    EXPECT_EQ(editor_->ViewText(-2), "one\ntwo");
    EXPECT_EQ(editor_->current_, -1);
}

TEST_F(SocketFunctions, SendingStringsNeverReadsPastTheText) {
    EXPECT_EQ(NXSSOCKETSEND(kServerVar, const_cast<char*>("abc"), 100), 0);
    EXPECT_EQ(NXSSOCKETSENDZ(kServerVar, const_cast<char*>("def")), 0);
    EXPECT_EQ(ClientReceivesAll(), "abcdef");
}

TEST(SocketFunctionTexts, ErrorTextsAndScrambledStringsGoToTheMacro) {
    stand_in::Editor& editor = stand_in::Editor::Reset();
    EXPECT_STREQ(NXSERRORMSG(0), "");
    EXPECT_STREQ(NXSERRORMSG(7), "");
    EXPECT_STREQ(NXSERRORMSG(-5005), "Socket timed out");
    EXPECT_STREQ(NXSERRORMSG(-8), "Editor message -8");

    ASSERT_EQ(NXSENCRYPT(const_cast<char*>("a string"), kTextVar), 0);
    const std::string text = editor.cells[kTextVar].text;
    EXPECT_EQ(text.size(), 45u);
    EXPECT_EQ(NXSDECRYPT(const_cast<char*>(text.c_str()), 9), 0);
    EXPECT_EQ(editor.cells[9].text, "a string");
    const std::string long_text(256, 'z');
    EXPECT_EQ(NXSENCRYPT(const_cast<char*>(long_text.c_str()), 10), 1);
    EXPECT_EQ(NXSDECRYPT(const_cast<char*>("not scrambled"), 10), 1);
    EXPECT_EQ(editor.cells.count(10), 0u);

    NXSOCKAPI_VERSION();
    EXPECT_EQ(editor.messages, (std::vector<std::string>{"nxsockapi.dll Version 4.0 Revision 1"}));
}

TEST(LineEndTranslationTable, EachFlagWritesItsLineEnd) {
    struct Case {
        int flags;
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {0, "a\r\nb\nc\r", "a\r\nb\nc\r"}, {1, "a\r\nb\nc\rd", "a\r\nb\r\nc\rd"},
        {2, "a\r\nb\nc\rd", "a\nb\nc\rd"}, {3, "a\nb", "a\r\nb"},
        {4, "a\nb", "a\r\nb"},             {2, "\r\r\n\r", "\r\n\r"},
    };
    for (const Case& c : cases) {
        // Every split point of the input gives the same output.
        const std::string in = c.in;
        for (size_t split = 0; split <= in.size(); ++split) {
            LineEndTranslation translation(c.flags);
            std::string out;
            translation.Feed(in.data(), split, &out);
            translation.Feed(in.data() + split, in.size() - split, &out);
            translation.Finish(&out);
            EXPECT_EQ(out, c.out) << c.flags << " " << split;
        }
    }
}

TEST(SocketLibrary, RegistersItsFunctionsInOrder) {
    stand_in::Editor& editor = stand_in::Editor::Reset();
    void* library = dlopen(NX_SOCK_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto init = reinterpret_cast<LibraryInitEntry>(dlsym(library, kLibraryInitEntry));
    auto exit = reinterpret_cast<LibraryExitEntry>(dlsym(library, kLibraryExitEntry));
    ASSERT_NE(init, nullptr);
    ASSERT_NE(exit, nullptr);
    ASSERT_EQ(init(), 1);
    ASSERT_EQ(editor.registered.size(), std::size(kSocketPrototypes));
    for (size_t i = 0; i < editor.registered.size(); ++i) {
        EXPECT_EQ(editor.registered[i].prototype, kSocketPrototypes[i]);
        EXPECT_EQ(editor.registered[i].flags, i + 1 == editor.registered.size() ? 0x12 : 0);
    }
    EXPECT_EQ(editor.registered.back().prototype, "_command void nxsockapi_version()");
    // Each function binds to the export of its upper-cased name.
    for (const char* name : {"NXSINIT", "NXSSOCKETRECVTOVIEW", "NXSERRORMSG", "NXSOCKAPI_VERSION"})
        EXPECT_NE(dlsym(library, name), nullptr) << name;
    auto encrypt = reinterpret_cast<int (*)(char*, int)>(dlsym(library, "NXSENCRYPT"));
    ASSERT_EQ(encrypt(const_cast<char*>("x"), 1), 0);
    EXPECT_EQ(editor.cells[1].text.size(), 45u);
    EXPECT_EQ(exit(), 1);
    dlclose(library);
}

}  // namespace
}  // namespace nxsock
