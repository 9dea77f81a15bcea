// The stack trace names an event handler's frame "table.key" and a frame whose procedure the
// module does not list "Unknown?(".
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "common/error_codes.h"
#include "common/tests/temp_dir.h"
#include "engine/macro/modules/event_table.h"
#include "machine.h"

using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

// Answers "A" only for code 65 in style 'S', so the name "keys.A" in a trace shows that both were
// passed correctly.
struct NamingHost : ScriptedMacroHost {
    std::string EventName(int32_t code, char style) override {
        return code == 'A' && style == 'S' ? "A" : "?";
    }
};

// Points TMPDIR at a directory of its own, so that the trace read back is the one this test
// caused.
class EventHandlerTrace : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(dir_.path().empty());
        const char* old = std::getenv("TMPDIR");
        had_ = old != nullptr;
        // The text is copied before setenv runs, because changing the environment may invalidate
        // the pointer from getenv. had_ keeps an unset variable apart from an empty one.
        old_ = old ? old : "";
        setenv("TMPDIR", dir_.path().c_str(), 1);
        m_.in.host = &host_;
    }
    void TearDown() override {
        if (had_)
            setenv("TMPDIR", old_.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    // Returns the whole trace file, or empty text if there is none, so that a check on a missing
    // trace fails in the comparison.
    std::string Trace() const {
        std::ifstream f(dir_.File("norvex-" + std::to_string(getuid()) + "/nxstack"));
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }

    TempDir dir_{"nxtw-trace-"};
    bool had_ = false;
    std::string old_;
    NamingHost host_;
    Machine m_;
};

// on_a stops at illegal_73, and the label right after it gives the tests the position that the
// trace reports. bind_a ties code 65 in the table keys to symbol 4, the symbol of on_a.
constexpr const char* kHandler = R"(
listing 1
proc main
    return
endproc
proc on_a static
    illegal_73
failed:
    return
endproc
symbol bind_a 44 name:keys 65 4
)";

TEST_F(EventHandlerTrace, AnErrorInAHandlerIsNamedByTableAndKey) {
    ASSERT_TRUE(m_.Load(kHandler));
    const int32_t keys = FindNameBytes(&m_.memory.names, "keys", 4, kNameEventTable);
    ASSERT_GT(keys, 0);
    // A binding packs the module number into the high 16 bits and the handler's symbol index into
    // the low ones.
    EXPECT_EQ(NXEVENTTABINDEX(&m_.memory.names, keys, keys, 65, false), m_.module << 16 | 4);
    EXPECT_EQ(m_.Run("on_a"), kErrIllegalOpcode);
    EXPECT_NE(Trace().find("\nm " + std::to_string(m_.Label("on_a.failed")) + " keys.A()\n"),
              std::string::npos)
        << Trace();
    // Unloading takes the binding back.
    ASSERT_EQ(UnloadModule(m_.in, m_.module), 0);
    EXPECT_EQ(NXEVENTTABINDEX(&m_.memory.names, keys, keys, 65, false), 0);
}

TEST_F(EventHandlerTrace, AProcedureTheModuleDoesNotListIsUnknown) {
    ASSERT_TRUE(m_.Load(kHandler));
    // The handler's symbol made into one the trace does not consider.
    ModuleImage* image = m_.in.ModuleData(m_.module);
    // The 16-bit value two bytes into a symbol is its kind. It is changed in the loaded image
    // itself, so the next run's trace sees it without a reload.
    PutU16(image->SymbolAt(4) + 2, 43);
    PutU16(image->SymbolAt(5) + 2, 43);
    EXPECT_EQ(m_.Run("on_a"), kErrIllegalOpcode);
    // main's head (offset 28) lies below the failing code, so main is named.
    EXPECT_NE(Trace().find(" main()\n"), std::string::npos) << Trace();
    // Symbol 3 is main, the last one the trace could still choose; with it gone no name is left.
    PutU16(image->SymbolAt(3) + 2, 43);
    EXPECT_EQ(m_.Run("on_a"), kErrIllegalOpcode);
    EXPECT_NE(Trace().find(" Unknown?()\n"), std::string::npos) << Trace();
}

TEST_F(EventHandlerTrace, TheErrorBoxStopsTheTimerAndTheCaptureOrYieldsToTheMessageLine) {
    ASSERT_TRUE(m_.Load(kHandler));
    EXPECT_EQ(m_.Run("on_a"), kErrIllegalOpcode);
    EXPECT_EQ(host_.boxes.size(), 1u);
    EXPECT_EQ(host_.timer_kills, 1);
    EXPECT_EQ(host_.capture_releases, 1);
    // While the mouse is captured for an object the text goes to the message line.
    host_.capture_state = kMouseCapturedForObject;
    // Cleared so that the text checked below can come only from the second run.
    host_.message_lines.clear();
    EXPECT_EQ(m_.Run("on_a"), kErrIllegalOpcode);
    // Still one box, as after the first run; the timer count at the end likewise stays at 1.
    EXPECT_EQ(host_.boxes.size(), 1u);
    ASSERT_FALSE(host_.message_lines.empty());
    EXPECT_EQ(host_.message_lines.back(), "Illegal opcode");
    EXPECT_EQ(host_.timer_kills, 1);
}

}  // namespace
