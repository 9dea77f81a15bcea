// A test with text storage over a private directory, one editor window showing a scratch
// buffer, and the scripted user interface, macro services and window host installed: what a
// test of loading or saving files needs. TearDown frees every window and buffer made since.
// The test runs with the private directory as its current directory, so a relative name (the
// scratch buffer's own among them) never reaches a file outside it.
#pragma once

#include <gtest/gtest.h>
#include <limits.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/tests/temp_dir.h"
#include "engine/editing/files/buffer_load.h"
#include "engine/editing/messages/message_line.h"
#include "engine/editing/position_updates.h"
#include "engine/editing/record_rings.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/settings/default_options.h"
#include "engine/editing/testing/default_options_testing.h"
#include "engine/editing/testing/scripted_macro_services.h"
#include "engine/editing/testing/scripted_user_interface.h"
#include "engine/editing/testing/scripted_window_host.h"
#include "engine/editing/windows/buffer_attach.h"
#include "engine/editing/windows/view_id.h"
#include "engine/storage/engine_namespace.h"
#include "engine/storage/line_numbers.h"
#include "engine/storage/text_storage.h"
#include "engine/storage/testing/text_storage_testing.h"
#include "engine/storage/text_store.h"
#include "fresh_record_tables.h"

namespace engine {

class EditWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(getcwd(start_dir_, sizeof start_dir_), nullptr);
        ASSERT_EQ(chdir(dir_.path().c_str()), 0);
        StartWithFreshRecordTables();
        ASSERT_EQ(InitTextStorage(512, dir_.path().c_str(), 0), 0);
        ResetDefaultOptions();
        // A test reads what its own commands said, never an earlier test's message.
        MessageLine() = MessageLineState{};
        BufferLoadSettings s;
        s.name = "scratch";
        ASSERT_EQ(CreateAndLoadBuffer(s, &scratch_), 0);
        window_ = AllocWindowRecord();
        window_->object_type = kTypeForm;
        window_->sibling_next = window_->sibling_prev = window_;
        SetCurrentWindow(window_);
        ASSERT_EQ(AttachBufferToWindow(HomePosition(scratch_), scratch_, nullptr, 0, false), 0);
    }
    void TearDown() override {
        std::vector<BufferRecord*> buffers = Buffers();
        FindWindowInTableOrder([](WindowRecord* w) {
            while (w->current_view != nullptr) RemoveWindowCurrentView(w);
            UnlinkGlobalRingEntry(w);
            FreeWindowRecord(w);
            return false;
        });
        SetCurrentWindow(nullptr);
        for (BufferRecord* b : buffers) DestroyLoadedBuffer(b);
        ShutdownTextStorage();
        EXPECT_EQ(chdir(start_dir_), 0);
    }
    // Every buffer of the ring, the scratch buffer first.
    std::vector<BufferRecord*> Buffers() const {
        std::vector<BufferRecord*> all;
        BufferRecord* b = scratch_;
        do {
            all.push_back(b);
            b = b->ring_next;
        } while (b != scratch_);
        return all;
    }
    std::string Write(const std::string& name, const std::string& bytes) {
        return dir_.Write(name, bytes);
    }
    // The buffer's text as stored, line ends included.
    static std::string Text(BufferRecord* buffer) {
        std::string out(size_t(buffer->text->size), '\0');
        LinePosition home;
        EXPECT_EQ(GotoLine(TextCache(), 0, &home, *buffer->text), 0);
        EXPECT_EQ(ReadBytesAtOffset(TextCache(), reinterpret_cast<uint8_t*>(out.data()),
                                    int64_t(out.size()), 0, home, *buffer->text),
                  int64_t(out.size()));
        return out;
    }

    ScriptedUserInterface ui_;
    ScriptedMacroServices macros_;
    ScriptedWindowHost host_;
    ScopedUserInterface ui_scope_{&ui_};
    ScopedMacroServices macro_scope_{&macros_};
    ScopedWindowHost host_scope_{&host_};
    TempDir dir_;
    char start_dir_[PATH_MAX] = ".";
    BufferRecord* scratch_ = nullptr;
    WindowRecord* window_ = nullptr;
};

}  // namespace engine
